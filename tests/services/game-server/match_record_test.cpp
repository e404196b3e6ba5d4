// Match reports checked against the room service's records: honest victories (by the board,
// surrender, departure, a lost connection, the pause budget) are taken once with the server's
// ratings; forged ones are refused with "-1", change nothing and are audit-logged.
#include <gtest/gtest.h>

#include <functional>

#include "protocol/rating.h"
#include "services/game-server/admin.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

using matchrecord::EndReason;
using matchrecord::Happening;
using matchrecord::RoomRecord;

constexpr const char* kStarterDeck = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";

// Gives each test a fresh server and three accounts. A test builds a RoomRecord with boardMatch or
// cutShort, puts it on the server with storeRecord, and then claims the victory through report, so
// the record has to be stored before the report is sent.
class Reports : public ::testing::Test {
 public:
  void SetUp() override {
    creator = t.registerPlayer("Creator");
    joiner = t.registerPlayer("Joiner");
    stranger = t.registerPlayer("Stranger");
    // The stored ratings are set to the 1000 that the records carry for both players.
    for (auto id : {creator, joiner}) {
      auto p = t.profile(id);
      p.elo = 1000;
      t.putProfile(p);
    }
  }
  // A whole match on the fixture catalogue (every side 1: nothing is ever taken): the creator
  // begins and fills slots 1, 3, 5, 7, 9 with its deck's cards, the joiner 2, 4, 6, 8; the
  // creator wins 5 to 4 and claims it.
  RoomRecord boardMatch() const {
    RoomRecord r;
    r.id = "board";
    r.room = std::to_string(creator) + "-12";
    // The order here fixes the sides: side 0 is the creator and side 1 the joiner. Placements,
    // happenings, starting and winner all refer to players by these indexes.
    r.players = {matchrecord::RecordPlayer{creator, "Creator", 1000},
                 matchrecord::RecordPlayer{joiner, "Joiner", 1000}};
    r.zones = {3, 7, 1, 9};
    r.starting = 0;
    // Move 1 is side 0 putting card 0 on slot 1 at 1000 ms, move 2 is side 1 putting card 3 on
    // slot 2, and move 9 is side 0 putting card 24 on slot 9 at 9000 ms. Odd moves thus belong to
    // the creator, who gets five slots to four.
    for (int move = 1; move <= 9; ++move)
      r.placements.push_back({(move - 1) % 2, 3 * (move - 1), move, false, move, 1000 * move});
    r.happenings = {{Happening::claimedWin, 0, 9500}};
    r.winner = 0;
    r.endedMs = 9500;
    return r;
  }
  // The first `n` placements, then the creator's claim at `claimAt` with `happenings` before.
  RoomRecord cutShort(std::size_t n, std::vector<matchrecord::RecordHappening> happenings,
                      EndReason end, std::int64_t claimAt = 6000) const {
    // Starting from the full match keeps the players, the toss and winner 0, so the creator is the
    // victor here too. n must not exceed 9, or resize would add empty placements.
    RoomRecord r = boardMatch();
    r.placements.resize(n);
    // The claim is appended last and replaces the one at 9500, so the happenings passed in should
    // all be earlier than claimAt.
    happenings.push_back({Happening::claimedWin, 0, claimAt});
    r.happenings = happenings;
    r.end = end;
    r.endedMs = claimAt;
    return r;
  }
  // Sends the report with the winner's key. The ratings of 5000 are deliberately far from the
  // stored ones, so a server that believed them would fail the rating checks.
  std::string report(std::int32_t winner, std::int32_t loser) {
    return t.keyed(winner, "/quorlin_php/updateElo.php?idw=" + std::to_string(winner) +
                               "&elow=5000&idl=" + std::to_string(loser) +
                               "&elol=5000&goldw=500&wheelwins=0");
  }
  std::string auditOf(std::int32_t id) {
    bool ok = false;
    return showAudit(t.server(), id, ok);
  }

  TestServer t;
  std::int32_t creator = 0, joiner = 0, stranger = 0;
};

TEST_F(Reports, HonestVictoriesAreTakenOnceWithTheServersRatings) {
  struct Case {
    const char* name;
    std::function<RoomRecord(const Reports&)> record;
  };
  const Case cases[] = {
      {"the board", [](const Reports& f) { return f.boardMatch(); }},
      {"a surrender",
       [](const Reports& f) {
         // Three placements end at 3000 ms, the joiner surrenders at 5000 and the claim follows at
         // the default 6000.
         return f.cutShort(3, {{Happening::surrender, 1, 5000}}, EndReason::surrender);
       }},
      {"a departure",
       [](const Reports& f) {
         return f.cutShort(4, {{Happening::left, 1, 4500}, {Happening::gone, 1, 4600}},
                           EndReason::departure);
       }},
      {"a lost connection",
       [](const Reports& f) {
         // The connection drops at 4500 and the player is gone 20000 ms later; the claim comes
         // another 10000 ms after that.
         return f.cutShort(4, {{Happening::dropped, 1, 4500}, {Happening::gone, 1, 24500}},
                           EndReason::rejoinBudget, 34500);
       }},
      {"the pause budget",
       [](const Reports& f) {
         // Two pauses add up: 4500 to 24500 is 20000 ms, and 26000 to the claim at 56500 is 30500
         // ms, 50500 ms in all. The second pause is still open when the victory is claimed.
         return f.cutShort(4,
                           {{Happening::paused, 1, 4500},
                            {Happening::resumed, 1, 24500},
                            {Happening::paused, 1, 26000}},
                           EndReason::pauseBudget, 56500);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomRecord r = c.record(*this);
    // The cases share one server and the same two accounts, so each record gets an id of its own.
    r.id = "honest-" + std::to_string(++n);
    t.storeRecord(r);
    // Ratings and wins move with each case, so the expected values start from the profiles just
    // before the report, not from 1000.
    const auto w = t.profile(creator), l = t.profile(joiner);
    ASSERT_EQ(report(creator, joiner), "OK");
    EXPECT_EQ(t.profile(creator).elo, Utils::GetEloAfterVictory(w.elo, l.elo, 0));
    EXPECT_EQ(t.profile(joiner).elo, Utils::GetEloAfterLose(w.elo, l.elo, 0));
    EXPECT_EQ(t.profile(creator).totalWins, w.totalWins + 1);
    EXPECT_EQ(report(creator, joiner), "-1") << "a second report of the same match";
  }
  // The loser's history starts with "0;" for a defeat, and an entry ends with the room's name and
  // a slash.
  EXPECT_EQ(t.get("/quorlin_php/lastMatches.php?id=" + std::to_string(joiner)).substr(0, 2), "0;");
  EXPECT_NE(t.get("/quorlin_php/lastMatches.php?id=" + std::to_string(joiner))
                .find(";" + std::to_string(creator) + "-12/"),
            std::string::npos);
}

// Each case spoils one thing, either in the record or in who reports. A refusal must answer "-1",
// leave the reporter's rating and gold as they were, raise the refusal counter by one and leave
// the reason in the audit log.
TEST_F(Reports, ForgedVictoriesAreRefusedAndAuditLogged) {
  struct Case {
    const char* name;
    // When null, the record stays honest and it is the reporter who has no right to the victory.
    std::function<void(RoomRecord&)> change;  // on the honest board match
    bool byLoser;                             // the joiner reports a victory over the creator
    bool byStranger;  // an account that did not play reports a victory over the joiner
    const char* why;
  };
  const Case cases[] = {
      {"the loser claims the board", nullptr, true, false, "won by the other player"},
      {"a room never shared", [&](RoomRecord& r) { r.players[1].account = stranger; }, false, false,
       "no record of a match of the two"},
      {"a report by someone not in it", nullptr, false, true, "no record of a match of the two"},
      {"a card the placer does not own", [](RoomRecord& r) { r.placements[2].card = 300; }, false,
       false, "card 300 placed by account"},
      {"more copies than the deck holds", [](RoomRecord& r) { r.placements[2].card = 0; }, false,
       false, "card 0 placed by account"},
      {"a placement on a taken slot", [](RoomRecord& r) { r.placements[3].slot = 1; }, false, false,
       "on a taken slot"},
      {"a placement out of turn", [](RoomRecord& r) { r.placements[1].side = 0; }, false, false,
       "out of turn"},
      {"a last card before the hand is empty",
       [](RoomRecord& r) { r.placements[1].lastCard = true; }, false, false, "a last card"},
      {"a card of no catalogue", [](RoomRecord& r) { r.placements[0].card = 5000; }, false, false,
       "card 5000"},
      {"a match not over and nobody gone",
       [](RoomRecord& r) {
         // Five of nine placements leave the board unfinished, and no end reason accounts for it.
         r.placements.resize(5);
         r.end = EndReason::none;
       },
       false, false, "not over"},
      {"a pause shorter than the budget",
       [](RoomRecord& r) {
         // This pause lasts 10000 ms, from 5500 to 15500, against 50500 ms in the honest case.
         r.placements.resize(5);
         r.happenings = {{Happening::paused, 1, 5500}, {Happening::claimedWin, 0, 15500}};
         r.end = EndReason::pauseBudget;
         r.endedMs = 15500;
       },
       false, false, "pause budget was not used up"},
      {"a claim by the other player",
       [](RoomRecord& r) {
         // The record names side 1 as claimant and winner, yet the creator sends the report, so
         // the reporter has no claim of its own in the record.
         r.placements.resize(5);
         r.happenings = {{Happening::surrender, 1, 5500}, {Happening::claimedWin, 1, 5600}};
         r.end = EndReason::surrender;
         r.winner = 1;
       },
       false, false, "claimed no victory"},
      {"no toss", [](RoomRecord& r) { r.starting = -1; }, false, false, "never started"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Accounts of their own, so that no earlier case's record is found.
    ++n;
    creator = t.registerPlayer("Creator" + std::to_string(n));
    joiner = t.registerPlayer("Joiner" + std::to_string(n));
    // The case of the room never shared captures the fixture by reference and so picks up this new
    // id when its change runs below.
    stranger = t.registerPlayer("Stranger" + std::to_string(n));
    RoomRecord r = boardMatch();
    r.id = "forged-" + std::to_string(n);
    if (c.change) c.change(r);
    t.storeRecord(r);
    // With both flags false the creator reports. The stranger, like the creator, names the joiner
    // as the loser.
    const std::int32_t reporter = c.byLoser ? joiner : c.byStranger ? stranger : creator;
    const std::int32_t loser = c.byLoser ? creator : joiner;
    const auto before = t.profile(reporter);
    // The counter belongs to the server and keeps growing over the cases, so only its increase is
    // compared.
    const auto refusedBefore = t.server().refusedReports.load();
    EXPECT_EQ(report(reporter, loser), "-1");
    EXPECT_EQ(t.profile(reporter).elo, before.elo);
    EXPECT_EQ(t.profile(reporter).gold, before.gold);
    EXPECT_EQ(t.server().refusedReports.load(), refusedBefore + 1);
    // The reporter's account is new in each case, so a reason logged for an earlier case cannot
    // satisfy these searches.
    const std::string audit = auditOf(reporter);
    EXPECT_NE(audit.find("report"), std::string::npos) << audit;
    EXPECT_NE(audit.find(c.why), std::string::npos) << audit;
  }
}

// No record is stored here, so nothing backs the victory. In log mode it is still answered "OK"
// and counted, and only the audit line shows that the check failed.
TEST(ReportsLogged, AForgedVictoryIsStoredAndAuditLoggedUnderLog) {
  TestServer t([](ServerConfig& c) { c.reportCheck = RuleMode::log; });
  auto me = t.registerPlayer("Me"), them = t.registerPlayer("Them");
  EXPECT_EQ(t.keyed(me, "/quorlin_php/updateElo.php?idw=" + std::to_string(me) + "&elow=10&idl=" +
                            std::to_string(them) + "&elol=0&goldw=20&wheelwins=0"),
            "OK");
  EXPECT_EQ(t.profile(me).totalWins, 1);
  bool ok = false;
  EXPECT_NE(showAudit(t.server(), me, ok).find("logged victory over"), std::string::npos);
}

}  // namespace
}  // namespace gameserver::testing
