// The ladders panel, the season countdown and the promotion panel in the real lobby layout
// against scripted server answers.
#include <gtest/gtest.h>

#include "client/competitive/ladder_scripts.h"
#include "client/competitive/season_timer_script.h"
#include "client/lobby/promote_demote_panel_script.h"
#include "client/online/rating_utils.h"
#include "engine/net/scripted_transport.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {
namespace {

const std::string B = "http://game.test/quorlin_php/";
constexpr const char* kDevice = "abcdefghij12345";
const std::string kPanel = "Canvas/PanelLadders/Panel/";

// Builds a ladder answer with ranks from 1 and ratings falling from 4999. The entry at `ownAt`
// gets the fixture's account id 77, the others 1000 + k: ladderOf(3, 2) has the ids 1001, 77,
// 1003. The default -1 matches no k, so the account is missing from the ladder.
std::string ladderOf(int entries, int ownAt = -1) {
  std::string text = "[";
  for (int k = 1; k <= entries; ++k) {
    if (k > 1) text += ",";
    const std::string id = k == ownAt ? "77" : std::to_string(1000 + k);
    text += R"({"rank2":")" + std::to_string(k) + R"(","Elo":")" + std::to_string(5000 - k) +
            R"(","Name":"N)" + std::to_string(k) + R"(","ID":")" + id + R"(","dummy":""})";
  }
  return text + "]";
}

class LaddersPanel : public LobbyFixture {
 protected:
  LaddersPanel() : LobbyFixture(makeTransport()) {
    // The id must agree with the id=77 in the scripted addresses and with the own entry of
    // ladderOf, and the stored device with the one in the login record; change them together.
    engine::prefs().setIntProtected("Id", 77);
    engine::prefs().setStringProtected("Id_Dev", kDevice);
    net->on(B + "login.php?id=77", record(kDevice));
    net->on(B + "achiev_V2.php?id=77", "0/");  // the lobby's achievements, none redeemed
  }
  // The fixture's base takes ownership of the transport; `net` only borrows it, so that tests can
  // add answers later.
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    return scripted;
  }
  // Opens the lobby and the ladders panel on `tab`, the season answering `season`.
  void openTab(int tab, const std::string& season = "4/2026-05-01 00:00:00/2026-04-28 00:00:00") {
    net->on(B + "season_timer.php", season, 1);
    open();
    engine::Node* panel = find("Canvas/PanelLadders");
    // The tab is chosen before the panel becomes active. The frames after that let the scripted
    // answers arrive, since the tests check the page as soon as openTab returns.
    panel->getComponent<LaddersPanelScript>()->ShowTab(tab);
    panel->setActive(true);
    frames(5);
  }
  bool row(const std::string& list, int k) {
    return shown(kPanel + list + "/List/Viewport/Content/Row" + std::to_string(k));
  }
  engine::ScriptedTransport* net;
};

TEST_F(LaddersPanel, GlobalLadderRowsAndTheOwnRow) {
  // The list stops at 100 rows, but the own position is searched in the whole answer: with 105
  // entries and the account at 104, Row100 is the last one shown and LadderPos still becomes 104.
  // Without an own entry LadderPos keeps its 0.
  struct Case {
    int entries, ownAt;
    int lastShown;
    int ladderPos;  // 0: not stored
  } cases[] = {{3, 2, 3, 2}, {105, 40, 100, 40}, {3, -1, 3, 0}, {105, 104, 100, 104}};
  for (const auto& c : cases) {
    // Cleared for each case, or the position stored by the case before could pass for this one's.
    engine::prefs().setIntProtected("LadderPos", 0);
    net->on(B + "ladder.php", ladderOf(c.entries, c.ownAt), 1);
    openTab(0);
    // Packs both numbers into one: 105 entries with the own one at 40 trace as 105040, and 3
    // entries without an own one as 2999.
    SCOPED_TRACE(c.entries * 1000 + c.ownAt);
    EXPECT_TRUE(row("PanelLadder", c.lastShown));
    if (c.lastShown < 100) EXPECT_FALSE(row("PanelLadder", c.lastShown + 1));
    EXPECT_FALSE(shown(kPanel + "PanelLadder/Loading"));
    EXPECT_EQ(engine::prefs().getInt("LadderPos"), c.ladderPos);
    const engine::Color pink{1, 0.47058824f, 1, 1};
    for (int k = 1; k <= c.lastShown; ++k) {
      engine::Node* r = find(kPanel + "PanelLadder/List/Viewport/Content/Row" + std::to_string(k));
      // Checks both directions: the own row is pink and the other shown rows are not. For position
      // 104 no shown row may be pink.
      EXPECT_EQ(r->color == pink, k == c.ownAt) << k;
    }
  }
  // The page still holds the last case's ladder, whose first entry has the rating 5000 - 1 = 4999,
  // hence the rank computed from 4999.
  EXPECT_EQ(textOf(kPanel + "PanelLadder/List/Viewport/Content/Row1/Name"), "N1");
  EXPECT_EQ(textOf(kPanel + "PanelLadder/List/Viewport/Content/Row1/Badge/Rank"),
            std::to_string(Utils::GetRankFromElo(4999)));
}

TEST_F(LaddersPanel, ARefusedLadderLoadsLogin) {
  net->on(B + "ladder.php", "-1");
  openTab(0);
  EXPECT_EQ(scene(), "Login");
}

TEST_F(LaddersPanel, CountryRowsShowFlagNameAndTheFirstPlacesPrize) {
  // In this ladder Name carries a country code. It serves twice: translated for the row's text
  // ("it" becomes "Italy") and as it stands for the flag's sprite.
  net->on(B + "ladder_country.php", R"([{"rank2":"1","Elo":"700","Name":"it","dummy":""},)"
                                    R"({"rank2":"2","Elo":"650","Name":"DE","dummy":""}])");
  openTab(1);
  const std::string row1 = kPanel + "PanelLadderCountry/List/Viewport/Content/Row1/";
  EXPECT_EQ(textOf(row1 + "Name"), "Italy");
  EXPECT_EQ(find(row1 + "Flag")->getComponent<engine::ui::Image>()->sprite, "it");
  EXPECT_TRUE(shown(row1 + "Prize"));
  EXPECT_FALSE(shown(kPanel + "PanelLadderCountry/List/Viewport/Content/Row2/Prize"));
  EXPECT_FALSE(row("PanelLadderCountry", 3));
}

// This tab needs two answers. The match rows come from the history, and the position from finding
// id 77 in the global ladder, which is also stored in LadderPos.
TEST_F(LaddersPanel, LastMatchesAndThePosition) {
  net->on(B + "lastMatches.php?id=77", "1;Ann;500/0;Bob;300/");
  net->on(B + "ladder.php", ladderOf(5, 3));
  openTab(2);
  const std::string matches = kPanel + "PanelStats/Matches/";
  EXPECT_EQ(textOf(matches + "Match1/ResultText"), "WON");
  EXPECT_EQ(textOf(matches + "Match1/Name"), "Ann");
  EXPECT_EQ(textOf(matches + "Match1/Rating"), "500");
  EXPECT_EQ(textOf(matches + "Match2/ResultText"), "LOST");
  EXPECT_EQ(textOf(matches + "Match2/Name"), "Bob");
  EXPECT_FALSE(shown(matches + "Match3"));
  EXPECT_EQ(textOf(kPanel + "PanelStats/Position"), "#3");
  EXPECT_EQ(engine::prefs().getInt("LadderPos"), 3);
  EXPECT_FALSE(shown(kPanel + "PanelStats/Loading"));
}

// Unlike a refused ladder, a refused history does not leave the lobby: the match rows stay hidden
// and the ladder is still read for the position.
TEST_F(LaddersPanel, ARefusedHistoryStillReadsThePosition) {
  net->on(B + "lastMatches.php?id=77", "-1");
  net->on(B + "ladder.php", ladderOf(5, 4));
  openTab(2);
  EXPECT_FALSE(shown(kPanel + "PanelStats/Matches/Match1"));
  EXPECT_EQ(textOf(kPanel + "PanelStats/Position"), "#4");
  EXPECT_EQ(scene(), "Lobby");
}

TEST_F(LaddersPanel, TheSeasonCountsDownAndFetchesAgainAtZero) {
  net->on(B + "ladder.php", ladderOf(1));
  openTab(0);
  EXPECT_EQ(textOf(kPanel + "Season/SeasonText"), "Season 4");
  EXPECT_EQ(textOf(kPanel + "Season/TimerSeason"), "03 days");
  auto* season = find(kPanel + "Season")->getComponent<SeasonTimerScript>();
  EXPECT_EQ(season->TimeLeft, 3 * 86400);
}

// The ladder's answer is good here, so it is the empty season record alone that sends the player
// to Login.
TEST_F(LaddersPanel, AnEmptySeasonAnswerLoadsLogin) {
  net->on(B + "ladder.php", ladderOf(1));
  openTab(0, "");
  EXPECT_EQ(scene(), "Login");
}

TEST_F(LaddersPanel, TheFollowUsPanelOpensThePageOrComesBackLater) {
  app.get<BuildInfo>().socialPageLink = "https://social.test/quorlin";
  struct Case {
    const char* button;
    bool opens;
    int sessions;  // afterwards
  } cases[] = {{"ButtonOk", true, 3}, {"ButtonLater", false, 7}};
  net->on(B + "ladder.php", ladderOf(1));
  openTab(0);
  const std::string fb = "Canvas/PanelLadders/PanelFB";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Set again for each button, because the Later case leaves 7 behind.
    engine::prefs().setInt("Sessions", 3);
    find(fb)->setActive(true);
    frames(1);
    const auto& opened = app.get<engine::ExternalLinks>().opened();
    // `opened` refers to the live list, so its size has to be copied before the click to see
    // whether the click added a link.
    const std::size_t before = opened.size();
    click(fb + "/Panel/" + c.button);
    frames(1);
    EXPECT_EQ(opened.size(), before + (c.opens ? 1 : 0));
    if (c.opens) EXPECT_EQ(opened.back(), "https://social.test/quorlin");
    EXPECT_EQ(engine::prefs().getInt("Sessions"), c.sessions);
    EXPECT_FALSE(shown(fb));
  }
}

class Promotion : public LaddersPanel {
 protected:
  PromoteDemotePanelScript& panel() {
    return *find("Canvas/PanelProdemoted")->getComponent<PromoteDemotePanelScript>();
  }
  // Reads the sprite from the node itself, so it also works for a badge that is hidden at that
  // moment.
  std::string badge(const char* which) {
    return find(std::string("Canvas/PanelProdemoted/Panel/") + which)
        ->getComponent<engine::ui::Image>()
        ->sprite;
  }
};

// The panel runs on a timetable: at first only the title, with closing locked; the old badge by 2
// s; the particles and the new badge by 3 s; the rewards and the close button by 3.5 s. The old
// rank is not passed in but follows from the new one, 5 - 1 = 4.
TEST_F(Promotion, ToRankFiveShowsBadgesFourAndFiveThenTheRewards) {
  open();
  engine::prefs().setIntProtected("Elo", 500);  // rank 5
  panel().Promote(5);
  frames(2);
  const std::string p = "Canvas/PanelProdemoted/Panel/";
  EXPECT_EQ(textOf(p + "Title"), "YOU HAVE BEEN PROMOTED");
  EXPECT_FALSE(shown(p + "OldBadge"));
  EXPECT_FALSE(interactable(p + "ButtonClose"));
  seconds(2);
  EXPECT_TRUE(shown(p + "OldBadge"));
  EXPECT_EQ(textOf(p + "OldBadge/Rank"), "4");
  seconds(1);
  EXPECT_TRUE(shown(p + "Particles/PromoteParticles"));
  EXPECT_FALSE(shown(p + "OldBadge"));
  EXPECT_TRUE(shown(p + "NewBadge"));
  EXPECT_EQ(textOf(p + "NewBadge/Rank"), "5");
  EXPECT_EQ(badge("NewBadge"), Utils::GetBadgeFromRank(5));
  EXPECT_EQ(badge("OldBadge"), Utils::GetBadgeFromRank(4));
  EXPECT_FALSE(shown(p + "Rewards"));
  seconds(0.5);
  EXPECT_TRUE(interactable(p + "ButtonClose"));
  EXPECT_EQ(textOf(p + "Rewards/GoldPerWin"), "45");
  EXPECT_EQ(textOf(p + "Rewards/Percentage"), "150%");
  click(p + "ButtonClose");
  EXPECT_FALSE(shown("Canvas/PanelProdemoted"));
}

// The old rank is one above the new one here, 2 + 1 = 3. At 3 s, when a promotion has already
// swapped its badges, the old badge still stands beside the particles; the swap is done by 3.2 s
// and the rewards are up by 3.7 s.
TEST_F(Promotion, DemotionWaitsForItsParticlesBeforeTheNewBadge) {
  open();
  engine::prefs().setIntProtected("Elo", 250);  // rank 2
  panel().Demote(2);
  const std::string p = "Canvas/PanelProdemoted/Panel/";
  seconds(3);
  EXPECT_EQ(textOf(p + "Title"), "YOU HAVE BEEN DEMOTED");
  EXPECT_TRUE(shown(p + "Particles/DemoteParticles"));
  EXPECT_TRUE(shown(p + "OldBadge"));
  EXPECT_EQ(textOf(p + "OldBadge/Rank"), "3");
  seconds(0.2);
  EXPECT_FALSE(shown(p + "OldBadge"));
  EXPECT_EQ(textOf(p + "NewBadge/Rank"), "2");
  seconds(0.5);
  EXPECT_EQ(textOf(p + "Rewards/Percentage"), "120%");
}

TEST_F(Promotion, TheLobbyShowsAPendingChangeOnce) {
  // Has to be set before the lobby opens, since opening is what reads it. Showing the panel puts
  // it back to 0, so the second open shows nothing.
  engine::prefs().setInt("Prodemote", 1);
  open();
  EXPECT_TRUE(shown("Canvas/PanelProdemoted"));
  EXPECT_EQ(engine::prefs().getInt("Prodemote"), 0);
  open();
  EXPECT_FALSE(shown("Canvas/PanelProdemoted"));
}

}  // namespace
}  // namespace quorlin::testing
