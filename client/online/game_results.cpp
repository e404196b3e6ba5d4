// GameScript: after an online or bot match. The winner reports both new ratings (a bot
// match's victory and draw carry "&offline=1": its defeat was charged when it began), a
// ranked victory pays its gold and asks for a chest when a slot is free, and the result
// screen "GameOverPanel" shows the rating change. The rewarded video pays 100 gold.
#include <string>

#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/online/rating_utils.h"
#include "client/profile/chest_slots.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "client/shell/notices.h"
#include "client/shell/running_text_script.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/services/rewarded_video.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "protocol/chest_rules.h"

namespace quorlin {

namespace {

engine::Node* part(engine::Node* panel, std::string_view path) {
  return panel ? panel->find(path) : nullptr;
}

// A missing panel or path is skipped, so a panel laid out without one of these parts still works.
void show(engine::Node* panel, std::string_view path, bool on) {
  if (engine::Node* n = part(panel, path)) n->setActive(on);
}

// Reaches just the Button on the node itself; buttons further down, such as the one back to the
// lobby, need their own call.
void setInteractable(engine::Node* n, bool on) {
  if (!n) return;
  if (auto* button = n->getComponent<engine::ui::Button>()) button->interactable = on;
}

void setText(engine::Node* panel, std::string_view path, std::string value) {
  if (auto* text =
          part(panel, path) ? part(panel, path)->getComponent<engine::ui::Text>() : nullptr)
    text->text = std::move(value);
}

// Without a RunningTextScript on the node the final number is written at once, so the text ends on
// `to` either way.
void countUp(engine::Node* panel, std::string_view path, std::int32_t from, std::int32_t to,
             std::int32_t after) {
  engine::Node* n = part(panel, path);
  if (auto* counter = n ? n->getComponent<RunningTextScript>() : nullptr) {
    counter->StartRun(from, to, 1, after);
  } else {
    setText(panel, path, std::to_string(to));
  }
}

bool wheelWin() { return profile::read(profile::keys::IsWheelAviable) == 1; }

}  // namespace

// --- Reports ----------------------------------------------------------------------------

engine::Routine GameScript::EditElo() {
  // A bot's id and rating live in GameModeScript; they replace the enemy fields before the copies
  // below are taken, so the report names the bot.
  if (searchBot) {
    enemyID = GameModeScript::cpuID;
    enemyElo = GameModeScript::cpuElo;
  }
  // The gold follows the rating held in myElo, by 5 * rank + 20: a rating of 50 is rank 0 and
  // gives 20, 40000 is rank 21 and gives 125. The same figure is reported, credited below and
  // counted up on the result screen.
  goldGained = Utils::GetWinGold(myElo);
  engine::log::info("Gold gained - {}", goldGained);
  // The request text is built when a key is handed in. Capturing these local copies instead of the
  // members fixes the report to the values of this moment, whatever happens to the object while
  // the routine is suspended.
  const std::int32_t id = myID, elo = myElo, enemy = enemyID, enemyRating = enemyElo,
                     gold = goldGained;
  const bool wheel = wheelWin(), offline = searchBot;
  server::KeyedRequest request{.build = [=](const std::string& key) {
    return server::texts::eloWin(key, id, elo, enemy, enemyRating, gold, wheel, offline);
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" follows
  engine::log::info("EditElo {}", result.answer);
  // Local gold grows after the server has answered; any other outcome has already returned,
  // leaving the balance and the result screen untouched.
  profile::writePlain(profile::keys::Gold, profile::read(profile::keys::Gold) + goldGained);
  engine::prefs().flush();
  startRoutine(ShowGameOverScreen());
}

engine::Routine GameScript::EditEloArena() {
  // Follows the same path as EditElo, but reports the arena's id in place of gold and credits
  // nothing to the profile.
  if (searchBot) {
    enemyID = GameModeScript::cpuID;
    enemyElo = GameModeScript::cpuElo;
  }
  const std::int32_t id = myID, elo = myElo, enemy = enemyID, enemyRating = enemyElo,
                     arena = GameModeScript::arenaId;
  const bool wheel = wheelWin(), offline = searchBot;
  server::KeyedRequest request{.build = [=](const std::string& key) {
    return server::texts::arenaWin(key, id, elo, arena, enemy, enemyRating, wheel, offline);
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;
  engine::log::info("EditEloArena {}", result.answer);
  startRoutine(ShowGameOverScreen());
}

engine::Routine GameScript::EditEloDraw() {
  // ShowGameOverScreen runs for draws too, so an amount left from earlier is cleared here.
  goldGained = 0;
  engine::log::info("Gold gained - {}", 0);
  const std::int32_t id = myID, elo = myElo;
  server::KeyedRequest request{
      .build = [=](const std::string& key) { return server::texts::eloDraw(key, id, elo); }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;
  startRoutine(ShowGameOverScreen());
}

engine::Routine GameScript::EditEloArenaDraw() {
  // goldGained needs no reset as in EditEloDraw: the arena layout hides the gold row.
  const std::int32_t id = myID, elo = myElo, arena = GameModeScript::arenaId;
  server::KeyedRequest request{.build = [=](const std::string& key) {
    return server::texts::arenaDraw(key, id, elo, arena);
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;
  startRoutine(ShowGameOverScreen());
}

// --- Result screen ----------------------------------------------------------------------

engine::Routine GameScript::ShowGameOverScreen() {
  co_await engine::wait(2.0);
  engine::Node* panel = GameOverPanel;
  if (panel) panel->setActive(true);
  // Locked until the end of this routine, so the screen can't be left while the counters and the
  // chest award are still running.
  setInteractable(panel, false);
  // iWin is 0 for victory, 1 for defeat and 2 for a draw. A draw takes the current rating as the
  // old one, so at 1200 the counter runs from 1200 to 1200 and the difference below is 0.
  const std::int32_t oldElo = iWin == 2 ? myElo : myOldElo;
  engine::log::info("myOldElo: {} myElo:{}", oldElo, myElo);
  countUp(panel, "CenterPanel/Elo/EloText", oldElo, myElo, 1);
  StopMusic();
  const bool arena = gameMode == kModeArena;
  // Shared by the victory and the defeat or draw branches: an arena match has no gold row, so the
  // rating moves into its place with the arena icon.
  auto arenaLayout = [&] {
    show(panel, "CenterPanel/Gold", false);
    if (engine::Node* elo = part(panel, "CenterPanel/Elo")) elo->setLocalPosition({0, -75});
    if (engine::Node* icon = part(panel, "CenterPanel/Elo/ImageElo"))
      if (auto* image = icon->getComponent<engine::ui::Image>()) image->sprite = ArenaRankIcon;
  };
  const char* words[] = {"VICTORY", "DEFEAT", "DRAW"};
  // An iWin outside 0..2 is shown as a defeat instead of reading past the array.
  setText(panel, "CenterPanel/Banner/Text",
          engine::localize(words[iWin >= 0 && iWin < 3 ? iWin : 1]));
  if (iWin != 0) {
    if (iWin == 1) show(panel, "LoseParticle", true);
    // Positive when rating was lost: 1200 to 1185 gives 15, shown as "-15". Zero is handled apart
    // so that a draw, or a defeat at rating 0, doesn't read "-0".
    const std::int32_t drop = oldElo - myElo;
    setText(panel, "CenterPanel/Elo/EloDiffText", drop == 0 ? "0" : "-" + std::to_string(drop));
    if (arena) {
      arenaLayout();
    } else {
      setText(panel, "CenterPanel/Gold/GoldText", "0");
    }
  } else {
    // The stored count doesn't include this victory yet, so each threshold is one below its text:
    // a stored 9 makes this the tenth win. Comparing for equality shows a banner at that one count
    // and not at every later win.
    const std::int32_t wins = profile::read(profile::keys::TotalWins);
    const std::pair<std::int32_t, std::pair<const char*, const char*>> banners[] = {
        {0, {"Rookie", "Win your first battle"}},
        {9, {"Beginner", "Win 10 battles"}},
        {99, {"Expert", "Win 100 battles"}},
        {999, {"Legend", "Win 1000 battles"}}};
    for (const auto& [count, texts] : banners)
      if (wins == count)
        Utils::ShowPopDown(engine::localize(texts.first), engine::localize(texts.second));
    show(panel, "WinParticle", true);
    setText(panel, "CenterPanel/Elo/EloDiffText", "+" + std::to_string(myElo - oldElo));
    if (arena) {
      arenaLayout();
    } else if (gameMode == kModeRanked) {
      countUp(panel, "CenterPanel/Gold/GoldText", 0, goldGained, 2);
      engine::Node* back = part(panel, "CenterPanel/ButtonBackToLobby");
      // With all four slots taken the search returns kChestSlotCount, so no chest is requested and
      // the player is told why.
      if (Utils::GetFirstFreeChestSlot() >= Utils::kChestSlotCount) {
        show(panel, "CenterPanel/PanelNoChest", true);
      } else {
        // Leaving now would cut the award short, so the way back stays locked until the chest
        // panel is up.
        setInteractable(back, false);
        // The picture is chosen from the same chest_count that GetNewChestCall reads for its
        // request, so both name the same kind. Change the two together.
        if (engine::Node* chest = part(panel, "CenterPanel/PanelChest/Chest"))
          if (auto* image = chest->getComponent<engine::ui::Image>())
            image->sprite = Utils::GetChestImageFromType(
                ::Utils::GetChestTypeFromChestNumber(profile::read(profile::keys::chest_count)));
        // Runs beside this routine: the chest panel appears after the fixed wait, not on the
        // server's answer.
        startRoutine(GetNewChestCall());
        co_await engine::wait(4.0);
        show(panel, "CenterPanel/PanelChest", true);
        setInteractable(back, true);
      }
    }
  }
  co_await engine::wait(1.0);
  // The panel's way back: every outcome leaves by it (a won chest held it until now).
  setInteractable(panel, true);
  // Needed for the outcomes that skipped the chest branch; after a chest it merely repeats the
  // unlock.
  setInteractable(part(panel, "CenterPanel/ButtonBackToLobby"), true);
  offerRewardVideo();
}

engine::Routine GameScript::GetNewChestCall() {
  // Looks the slot up again instead of taking it from the caller; 4 means that all are taken, and
  // then nothing is sent.
  const std::int32_t slot = Utils::GetFirstFreeChestSlot();
  if (slot > 3) co_return;
  const std::int32_t type =
      ::Utils::GetChestTypeFromChestNumber(profile::read(profile::keys::chest_count));
  // Differs from the other requests here: slot and kind travel in a form, and recoverOnKeyRefusal
  // is off. A failure just ends this routine, while the result screen carries on by itself.
  server::KeyedRequest request{
      .recoverOnKeyRefusal = false,
      .build =
          [](const std::string& key) { return server::texts::chestCall(key, "get_chest.php"); },
      .form = server::texts::getChestForm(slot, type)};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  engine::log::info("KeyID {}", result.key);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;
  engine::log::info("GetNewChestCall {}", result.answer);
  engine::log::info("Call: {}", result.text);
  // No chest slot or chest_count is written locally on any answer, "-3" included.
  if (result.answer == "-3") engine::log::warn("GetNewChestCall Error");
}

// --- Rewarded video ---------------------------------------------------------------------

// The result screen offers the video only when the build's ad network has one to show; a
// build without ads never shows the button.
void GameScript::offerRewardVideo() {
  if (!VideoRewordButton) return;
  auto* video = engine::app().find<engine::RewardedVideo>();
  // One flag drives both visibility and interactable, and WatchRewardVideo relies on the latter to
  // tell whether a video may start.
  const bool offered = video && video->available();
  VideoRewordButton->node().setActive(offered);
  VideoRewordButton->interactable = offered;
}

void GameScript::WatchRewardVideo() {
  auto* video = engine::app().find<engine::RewardedVideo>();
  if (!video || !VideoRewordButton || !VideoRewordButton->interactable) return;
  VideoRewordButton->interactable = false;  // one video per result screen
  // The video outlives no match screen: its report goes to the screen open when it ends.
  video->onFinished([] {
    // Captures no `this`: the instance is looked up when the video ends, so a screen destroyed
    // meanwhile isn't touched. With no match screen open, no prize is started.
    if (GameScript* game = GameScript::instance()) game->HandleRewardBasedVideoRewardedFromUtils();
  });
  // No video after all: nothing is paid (only a watched video is).
  if (!video->show()) engine::log::info("Rewarded video: none to show");
}

void GameScript::HandleRewardBasedVideoRewardedFromUtils() { startRoutine(RewardVideoPrize()); }

engine::Routine GameScript::RewardVideoPrize() {
  // The reverse of EditElo's order: the 100 gold is stored and flushed before the report, so 250
  // becomes 350 even if the request then fails.
  profile::writePlain(profile::keys::Gold, profile::read(profile::keys::Gold) + 100);
  engine::prefs().flush();
  engine::Node* back = part(GameOverPanel, "CenterPanel/ButtonBackToLobby");
  setInteractable(back, false);
  server::KeyedRequest request{
      .build = [](const std::string& key) { return server::texts::rewardVideoSave(key); }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  engine::log::info("RewardVideoPrize {}", result.answer);
  // The way back reopens on an accepted report alone. A refusal that was answered goes to
  // recover(); for other outcomes nothing more is done here.
  if (result.ok()) {
    setInteractable(back, true);
  } else if (result.outcome == server::KeyedResult::Outcome::answered) {
    server::serverSettings().recover();
  }
}

}  // namespace quorlin
