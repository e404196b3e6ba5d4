// The lobby's plain rules as tables: time-left texts, the rating prompt's counter, and the
// chest rules (kinds by count, first free slot, images, unlock hours, countdown, gem price).
#include "client/lobby/lobby_rules.h"

#include <gtest/gtest.h>

#include "client/profile/profile_keys.h"
#include "engine/core/app.h"
#include "engine/services/preference_store.h"

namespace quorlin {
namespace {

// Checks the lobby's rule functions by table: each row gives an input and the result expected,
// chosen at the edges where the result changes. Most rows need no services, as the functions work
// from their arguments alone. The free slot test is the exception: it builds an App with a
// preference store, because that rule reads the chest states from there.
TEST(LobbyRules, TimeLeftTexts) {
  // Hours appear only above 60 minutes, and a zero remainder is dropped: 60 stays "60 M", 61 is "1
  // H 1 M", 120 is "2 H".
  const std::pair<int, const char*> cases[] = {{0, "0 M"},       {1, "1 M"},        {60, "60 M"},
                                               {61, "1 H 1 M"},  {119, "1 H 59 M"}, {120, "2 H"},
                                               {125, "2 H 5 M"}, {1440, "24 H"}};
  for (auto [minutes, text] : cases) EXPECT_EQ(lobby::timeLeftText(minutes), text) << minutes;
}

TEST(LobbyRules, TheRatingPromptCounter) {
  // The prompt needs both a count of 5 and a store; without a store the count still moves to 6.
  // Counting ends at 11, and a larger value such as 40 is kept.
  struct Case {
    int sessions;
    bool store;
    bool prompt;
    int next;
  };
  for (const Case& c : {Case{0, true, false, 1}, Case{4, true, false, 5}, Case{5, true, true, 6},
                        Case{5, false, false, 6}, Case{10, true, false, 11},
                        Case{11, true, false, 11}, Case{40, true, false, 40}}) {
    lobby::SessionStep step = lobby::countSession(c.sessions, c.store);
    EXPECT_EQ(step.showPrompt, c.prompt) << c.sessions;
    EXPECT_EQ(step.next, c.next) << c.sessions;
  }
}

TEST(ChestRules, KindByChestCount) {
  const std::pair<int, int> cases[] = {{0, 3},   {1, 0},   {2, 0},   {3, 0},  {4, 1},
                                       {5, 0},   {8, 1},   {20, 2},  {40, 2}, {60, 3},
                                       {120, 3}, {100, 2}, {116, 1}, {119, 0}};
  for (auto [count, kind] : cases) EXPECT_EQ(Utils::GetChestTypeFromChestNumber(count), kind);
  // Of the counts 1 to 60, 15 divide by 4. Three of those (20, 40, 60) divide by 20, and 60 alone
  // gives kind 3, which leaves 12 of kind 1, 2 of kind 2 and 45 of kind 0.
  int perKind[4] = {};
  for (int n = 1; n <= 60; ++n) ++perKind[Utils::GetChestTypeFromChestNumber(n)];
  EXPECT_EQ(perKind[0], 45);
  EXPECT_EQ(perKind[1], 12);
  EXPECT_EQ(perKind[2], 2);
  EXPECT_EQ(perKind[3], 1);
}

TEST(ChestRules, ImagesAndHoursByKind) {
  // Kinds outside 0 to 2, even 7 and -1, take the last image and 24 hours.
  const std::tuple<int, const char*, int> cases[] = {
      {0, "common_chest", 3},  {1, "red_chest", 8},     {2, "nefrit_chest", 12},
      {3, "Spiked_chest", 24}, {7, "Spiked_chest", 24}, {-1, "Spiked_chest", 24}};
  for (auto [kind, image, hours] : cases) {
    EXPECT_EQ(Utils::GetChestImageFromType(kind), image) << kind;
    EXPECT_EQ(Utils::ChestUnlockHours(kind), hours) << kind;
  }
}

TEST(ChestRules, CountdownTextsAndGemPrices) {
  // Unlike timeLeftText, 60 minutes is "1H 0M" here. Only kind 0 offers the video.
  const std::tuple<int, int, const char*> texts[] = {{125, 1, "2H 5M"},
                                                     {60, 2, "1H 0M"},
                                                     {59, 1, "59M"},
                                                     {125, 0, "2H 5M or VIDEO"},
                                                     {1, 0, "1M or VIDEO"}};
  for (auto [minutes, kind, text] : texts)
    EXPECT_EQ(Utils::ChestCountdownText(minutes, kind), text) << minutes;
  // One gem per full six minutes: 125 / 6 gives 20, and 5 gives 0.
  const std::pair<int, int> prices[] = {{125, 20}, {120, 20}, {6, 1}, {5, 0}, {0, 0}, {-4, 0}};
  for (auto [minutes, gems] : prices) EXPECT_EQ(Utils::ChestGemPrice(minutes), gems) << minutes;
}

TEST(ChestRules, TheFirstFreeSlot) {
  engine::App app{engine::AppOptions{}};
  app.provide(std::make_unique<engine::PreferenceStore>());
  const std::pair<std::array<int, 4>, int> cases[] = {
      {{0, 0, 0, 0}, 0}, {{1, 2, 0, 0}, 2}, {{3, 0, 1, 0}, 1}, {{1, 1, 1, 1}, 4}};
  // Any state but 0 takes a slot. With none free the answer is 4, one past the last slot.
  for (const auto& [states, slot] : cases) {
    for (int n = 0; n < 4; ++n) profile::writeProtected(profile::keys::chestStatus(n), states[n]);
    EXPECT_EQ(Utils::GetFirstFreeChestSlot(), slot);
  }
}

}  // namespace
}  // namespace quorlin
