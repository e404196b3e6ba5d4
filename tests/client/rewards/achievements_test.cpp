// The achievements list: bars and badge drawn from the counters the server sends, redeeming
// against the real game server in-process (paid once, however often the list is reopened),
// and the redeemed flags' answer read strictly (scripted answers).
#include "client/rewards/achiev_script.h"
#include "engine/net/scripted_transport.h"
#include "engine/ui/animation.h"
#include "tests/client/rewards/rewards_fixture.h"

namespace quorlin::testing {
namespace {

using Achievements = RewardsMeetServer;

// Path prefix of the entries; a test appends "ac_" and the entry's number, then the child it
// needs.
const std::string kList = "PanelAchiev/Panel/List/ScrollV/";

// Looks the component up again on every call, so a reopened lobby cannot leave a stale reference.
// The result is dereferenced unchecked: the lobby must be open.
AchievScript& list() {
  return *engine::scenes().find("ButtonAchiev")->getComponent<AchievScript>();
}

TEST_F(Achievements, BarsAndRedeemableEntriesFollowTheCounters) {
  const struct {
    const char* what;
    std::function<void(gameserver::Profile&)> edit;
    int entry;
    bool redeemable;
    // Read for entries that still show a bar; the zeros in the redeemable rows are not compared
    // with anything.
    int bar, max;
  } cases[] = {
      {"nine wins", [](gameserver::Profile& p) { p.totalWins = 9; }, 2, false, 9, 10},
      {"ten wins", [](gameserver::Profile& p) { p.totalWins = 10; }, 2, true, 0, 0},
      {"two epic cards", [](gameserver::Profile& p) { p.cardEpic = 2; }, 12, true, 0, 0},
      {"one epic card", [](gameserver::Profile& p) { p.cardEpic = 1; }, 12, false, 1, 2},
      {"only the foil 10001", [](gameserver::Profile& p) { p.collectionFoil = "0,1"; }, 30, true, 0,
       0},
      {"no golden chicken", [](gameserver::Profile& p) { p.collectionFoil = "0,0,0,1"; }, 30, false,
       0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stored profile outlives a case, so the counters edited by the rows are cleared first.
    // Otherwise the ten wins of the second row would still be there for the epic card rows. A row
    // that edits another counter needs it reset here too.
    change([](gameserver::Profile& p) {
      p.totalWins = p.cardEpic = 0;
      p.collectionFoil.clear();
    });
    change(c.edit);
    openLobby();
    click("ButtonAchiev");
    frames(2);
    const std::string entry = kList + "ac_" + std::to_string(c.entry);
    EXPECT_EQ(shown(entry + "/UNM_Button_01_B"), c.redeemable);
    EXPECT_EQ(shown(entry + "/Bar"), !c.redeemable);
    if (c.redeemable) {
      // Entries ready to redeem come first in the list, so the index must lie below their number.
      // A bound is used instead of a fixed place because several entries may be ready at once.
      EXPECT_LT(find(entry)->siblingIndex(), list().redeemable());
      EXPECT_TRUE(interactable(entry + "/UNM_Button_01_B"));
    } else {
      auto* bar = find(entry + "/Bar")->getComponent<engine::ui::Slider>();
      EXPECT_EQ(bar->value(), c.bar);
      EXPECT_EQ(bar->maxValue(), c.max);
      EXPECT_EQ(textOf(entry + "/Bar/Text"), std::to_string(c.bar));
    }
    click("PanelAchiev/Panel/ButtonClose");
  }
}

TEST_F(Achievements, ARedeemPaysOnceAndTheBadgeCountsDownAfterTheReload) {
  change([](gameserver::Profile& p) {
    p.totalWins = 1;  // "Rookie", 100 gold
    p.cardB = 1;      // "Poor", 100 gold
    p.cardRare = 1;   // "Rare Owner", 200 gold
  });
  openLobby();
  EXPECT_TRUE(shown("ButtonAchiev/NumberPanel"));
  EXPECT_EQ(textOf("ButtonAchiev/NumberPanel/NumberText"), "3");
  // Opened and closed again and again, then the redeem button pressed twice.
  for (int opening = 0; opening < 3; ++opening) {
    click("ButtonAchiev");
    frames(2);
    click("PanelAchiev/Panel/ButtonClose");
  }
  click("ButtonAchiev");
  frames(2);
  click(kList + "ac_5/UNM_Button_01_B");
  // Calls the handler directly, as a press would, before settle() lets the first save be answered.
  // The profile starts with 1000 gold and ac_5 pays 100, so 1100 proves a single payment; a second
  // one would give 1200.
  list().RedeemAchiev(*find(kList + "ac_5"));
  EXPECT_TRUE(shown("PanelLoading"));
  settle();
  EXPECT_EQ(pref("Gold"), 1100);
  EXPECT_EQ(stored().gold, 1100);
  EXPECT_FALSE(interactable(kList + "ac_5/UNM_Button_01_B"));
  EXPECT_EQ(spriteOf(kList + "ac_5/UNM_Button_01_B/Image"), "achiev_done");
  // Reopening the list before any reload must not bring the button back to life.
  click("PanelAchiev/Panel/ButtonClose");
  click("ButtonAchiev");
  frames(2);
  EXPECT_FALSE(interactable(kList + "ac_5/UNM_Button_01_B"));
  // Reloads the profile from the server. After that the flag is in the preferences, the badge
  // falls from 3 to 2 and the redeemed entry has moved to the last place among its siblings.
  lobby().UpdateEloFun();
  settle();
  EXPECT_EQ(pref("ac_5"), 1);
  EXPECT_EQ(textOf("ButtonAchiev/NumberPanel/NumberText"), "2");
  EXPECT_EQ(find(kList + "ac_5")->siblingIndex(),
            static_cast<int>(find(kList + "ac_5")->parent()->childCount()) - 1);
  EXPECT_EQ(stored().gold, 1100);
}

TEST_F(Achievements, NoBadgeWithoutACompleteEntry) {
  // The fixture's profile is left unedited here, and it completes no achievement.
  openLobby();
  EXPECT_FALSE(shown("ButtonAchiev/NumberPanel"));
  EXPECT_FALSE(list().Aviable->enabled());
}

// --- The redeemed flags' answer (scripted) -------------------------------------------------

const std::string B = "http://game.test/quorlin_php/";
constexpr const char* kDevice = "abcdefghij12345";

// Replaces the real server with scripted answers, so a test can send flag lists that are
// malformed. The constructor scripts the login; each test adds its achievement answer before it
// opens the lobby.
class AchievementAnswers : public LobbyFixture {
 protected:
  AchievementAnswers() : LobbyFixture(makeTransport()) {
    engine::prefs().setIntProtected("Id", 77);
    engine::prefs().setStringProtected("Id_Dev", kDevice);
    // The record carries the same device string as the stored "Id_Dev". The 5 in field 12 is the
    // win count that the bar of ac_3 shows later.
    net->on(B + "login.php?id=77", record(kDevice, {{12, "5"}}));
  }
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    // The raw pointer is taken before ownership leaves with the return, so that tests can still
    // add answers afterwards.
    net = scripted.get();
    return scripted;
  }
  void openLobby() {
    open();
    frames(6);
  }
  engine::ScriptedTransport* net;  // set while the base is built: no initialiser here
};

TEST_F(AchievementAnswers, TheFlagsAreWrittenFromFieldZeroOn) {
  net->on(B + "achiev_V2.php?id=77", "0/1/1/");
  openLobby();
  // The default of -5 tells a flag written as 0 from one that was never written; getInt with a
  // default of 0 could not.
  EXPECT_EQ(engine::prefs().getInt("ac_0", -5), 0);
  EXPECT_EQ(engine::prefs().getInt("ac_1"), 1);
  EXPECT_EQ(engine::prefs().getInt("ac_2"), 1);
  // The slash that ends "0/1/1/" must not count as a fourth, empty field.
  EXPECT_FALSE(engine::prefs().hasKey("ac_3"));
  for (const char* entry : {"ac_1", "ac_2"}) {
    EXPECT_FALSE(interactable(kList + entry + "/UNM_Button_01_B")) << entry;
    EXPECT_FALSE(shown(kList + entry + "/Bar")) << entry;
  }
  // 5 wins: "Beginner" is redeemed, "Expert" shows its bar.
  EXPECT_EQ(find(kList + "ac_3/Bar")->getComponent<engine::ui::Slider>()->value(), 5);
  EXPECT_EQ(scene(), "Lobby");
}

TEST_F(AchievementAnswers, AnUnreadableAnswerWritesNothingAndGoesToLogin) {
  // An answer with no list, an empty one, and lists whose second field is a letter, a fraction or
  // a number after a space. That second field would become ac_1, which is why this key is the one
  // checked.
  for (const char* answer : {"-1", "", "0/x/1/", "0/1.5/", "0/ 1/"}) {
    SCOPED_TRACE(answer);
    net->on(B + "achiev_V2.php?id=77", answer, 1);
    openLobby();
    EXPECT_FALSE(engine::prefs().hasKey("ac_1"));
    EXPECT_EQ(scene(), "Login");
  }
}

}  // namespace
}  // namespace quorlin::testing
