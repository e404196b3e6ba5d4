// Two match screens play whole ranked matches through the room service in-process, whose
// match recorder hands each record to the real game server (in-process as well): the server
// stores the record, takes the honest winner's report with its own ratings, and the record
// replayed through the rules core ends on the board both screens show.
#include <gtest/gtest.h>

#include "client/match/record_playback.h"
#include "client/match/room_record_replay.h"
#include "client/online/rating_utils.h"
#include "online_fixture.h"
#include "services/game-server/admin.h"
#include "services/game-server/match_check.h"
#include "services/room-service/match_recorder.h"
#include "tests/client/in_process_server.h"

namespace quorlin {
namespace {

using testing::OnlineClient;
using testing::Player;

// The server and the recorder outlive the room service and the clients (the world).
struct RecordedMatch {
  testing::InProcessServer server{"online-record"};
  roomservice::MatchRecorder recorder{
      [this](const matchrecord::RoomRecord& r) { server.server->roomRecords().keep(r); },
      [this] { return static_cast<std::int64_t>(world.net.time() * 1000); },
      [this] { return server.server->now(); }};
  testing::OnlineWorld world;
  OnlineClient* a = nullptr;
  OnlineClient* b = nullptr;

  RecordedMatch() {
    world.rooms.hub().observe(&recorder);
    a = &world.add(account("Alice", 1500), server.transport());
    b = &world.add(account("Bob", 1520), server.transport());
    for (OnlineClient* c : {a, b}) {
      c->prefs().setIntProtected("Id", c->prefs().getInt("Id"));
      c->prefs().setStringProtected("Id_Dev", devices[c == a ? 0 : 1]);
    }
    a->open();
    world.run(2.5);  // three searches of half a second find nothing: Alice creates
    b->open();
  }
  ~RecordedMatch() { world.rooms.hub().observe(nullptr); }

  // A server account with the fixture's deck and `elo`, as the client's profile holds it.
  Player account(const std::string& name, std::int32_t elo) {
    bool ok = false;
    std::string made = gameserver::createPlayer(*server.server, name, ok);
    EXPECT_TRUE(ok) << made;  // "player <id> device <device>"
    const std::int32_t id = std::stoi(made.substr(7));
    devices.push_back(made.substr(made.rfind(' ') + 1));
    server.server->storage().write([&](gameserver::StorageSession& s) {
      auto p = s.profile(id);
      p->elo = elo;
      p->deck0 = testing::kDeck;
      s.updateProfile(*p);
      return true;
    });
    return {id, name, elo};
  }
  gameserver::Profile profile(std::int32_t id) {
    std::optional<gameserver::Profile> p;
    server.server->storage().read([&](gameserver::StorageSession& s) { p = s.profile(id); });
    return *p;
  }
  std::optional<matchrecord::RoomRecord> record() {
    server.server->roomRecords().settle();
    std::optional<gameserver::StoredRoomRecord> stored;
    server.server->storage().read(
        [&](gameserver::StorageSession& s) { stored = s.roomRecord(a->game()->roomName); });
    if (!stored) return std::nullopt;
    return matchrecord::parseRecord(stored->body, nullptr);
  }
  bool started() {
    return a->game() && b->game() && a->game()->turnPhase >= 0 && b->game()->turnPhase >= 0;
  }
  bool bothEnded() { return a->game()->iWin >= 0 && b->game()->iWin >= 0; }

  std::vector<std::string> devices;
};

TEST(OnlineRecord, AWholeMatchIsRecordedReplayedAndItsHonestReportTaken) {
  RecordedMatch m;
  ASSERT_TRUE(m.world.runUntil([&] { return m.started(); }, 30));
  m.a->autoPlay();
  m.b->autoPlay();
  ASSERT_TRUE(m.world.runUntil([&] { return m.bothEnded(); }, 600));
  m.world.run(10);  // the report, the chest, both leaving
  GameScript& a = *m.a->game();
  GameScript& b = *m.b->game();

  auto record = m.record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->room, a.roomName);
  EXPECT_EQ(record->players[0].account, a.myID);
  EXPECT_EQ(record->players[1].account, b.myID);
  EXPECT_EQ(record->zones,
            (std::array<std::int32_t, 4>{a.waterZone, a.fireZone, a.waterZone1, a.fireZone1}));
  EXPECT_EQ(record->starting, a.startingplayer);
  EXPECT_EQ(static_cast<std::int32_t>(record->placements.size()), a.IDMove);

  // The core replays the record to the board both screens show (the creator is `player`).
  auto verdict = gameserver::replayRoomRecord(*record, m.server.server->catalogue());
  EXPECT_EQ(verdict.fault, "");
  EXPECT_TRUE(verdict.over);
  EXPECT_EQ(verdict.creatorCount, a.points_Player);
  EXPECT_EQ(verdict.joinerCount, b.points_Player);
  for (std::int32_t p = 1; p <= 9; ++p) {
    const rules::BoardCard* core = verdict.board.at(p);
    CardScript* shown = a.cardOnSlot(p);
    ASSERT_EQ(core != nullptr, shown != nullptr) << "slot " << p;
    if (!core) continue;
    EXPECT_EQ(core->card.id, shown->card.id) << "slot " << p;
    EXPECT_EQ(core->owner == rules::Side::player, shown->isPlayer) << "slot " << p;
    EXPECT_EQ(core->card.stats, shown->card.stats) << "slot " << p;
  }

  // The operator's export reads back as the same record, and the client's replay of the
  // file (quorlin-sim replay, quorlin --replay) agrees with the record's end and claim.
  const auto file = m.server.dir / "exported.json";
  bool ok = false;
  EXPECT_EQ(gameserver::exportMatch(*m.server.server, a.roomName, file.string(), ok).substr(0, 5),
            "wrote");
  EXPECT_TRUE(ok);
  std::string error;
  auto exported = readRoomRecord(file, &error);
  ASSERT_TRUE(exported) << error;
  EXPECT_EQ(*exported, *record);
  const auto again = replayWithCatalogue(*exported);
  EXPECT_EQ(again.events, verdict.events);
  EXPECT_EQ(divergence(*exported, again), "");

  // The winner's report was taken, with the ratings the server computed; nobody was sent
  // back to the login screen.
  EXPECT_EQ(m.a->recovered + m.b->recovered, 0);
  const auto aAfter = m.profile(a.myID), bAfter = m.profile(b.myID);
  if (a.iWin == 2) {
    EXPECT_EQ(aAfter.elo, 1500);
    EXPECT_EQ(bAfter.elo, 1520);
    return;
  }
  const bool aWon = a.iWin == 0;
  EXPECT_EQ(verdict.winner(), aWon ? rules::Side::player : rules::Side::enemy);
  EXPECT_EQ(aAfter.elo, aWon ? Utils::GetEloAfterVictory(1500, 1520, 0)
                             : Utils::GetEloAfterLose(1520, 1500, 0));
  EXPECT_EQ(bAfter.elo, aWon ? Utils::GetEloAfterLose(1500, 1520, 0)
                             : Utils::GetEloAfterVictory(1520, 1500, 0));
  EXPECT_EQ((aWon ? aAfter : bAfter).totalWins, 1);
  EXPECT_EQ(m.server.server->refusedReports.load(), 0);

  // The match screen plays the exported record again (quorlin --replay) to the same board.
  struct Shown {
    std::int32_t id;
    bool mine;
    std::array<std::int32_t, 4> stats;
  };
  std::vector<std::optional<Shown>> board;
  for (std::int32_t p = 1; p <= 9; ++p) {
    CardScript* c = a.cardOnSlot(p);
    board.push_back(c ? std::optional<Shown>{{c->card.id, c->isPlayer, c->card.stats}}
                      : std::nullopt);
  }
  const std::int32_t creatorPoints = a.points_Player, joinerPoints = a.points_Enemy;
  RecordPlayback::set(*exported, RecordPlayback::kFastPause, false);
  m.a->open();
  ASSERT_TRUE(m.world.runUntil([&] { return m.a->game() && m.a->game()->matchEnded; }, 120));
  GameScript& replay = *m.a->game();
  EXPECT_TRUE(replay.replaying);
  for (std::int32_t p = 1; p <= 9; ++p) {
    CardScript* c = replay.cardOnSlot(p);
    ASSERT_EQ(c != nullptr, board[p - 1].has_value()) << "slot " << p;
    if (!c) continue;
    EXPECT_EQ(c->card.id, board[p - 1]->id) << "slot " << p;
    EXPECT_EQ(c->isPlayer, board[p - 1]->mine) << "slot " << p;
    EXPECT_EQ(c->card.stats, board[p - 1]->stats) << "slot " << p;
  }
  EXPECT_EQ(replay.points_Player, creatorPoints);
  EXPECT_EQ(replay.points_Enemy, joinerPoints);
  m.world.run(3);
  ASSERT_NE(replay.GameOverPanelSP, nullptr);
  EXPECT_TRUE(replay.GameOverPanelSP->activeSelf());
}

// A match the joiner gives up after its first card: the creator's victory by surrender is
// recorded and taken.
TEST(OnlineRecord, ASurrenderIsRecordedAndTheVictoryTaken) {
  RecordedMatch m;
  ASSERT_TRUE(m.world.runUntil([&] { return m.started(); }, 30));
  m.a->autoPlay();
  m.b->autoPlay();
  ASSERT_TRUE(m.world.runUntil([&] { return m.a->game()->IDMove >= 2; }, 120));
  m.b->game()->SendSurrenderFunc();
  ASSERT_TRUE(m.world.runUntil([&] { return m.bothEnded(); }, 60));
  m.world.run(10);
  EXPECT_EQ(m.a->game()->iWin, 0);
  auto record = m.record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->end, matchrecord::EndReason::surrender);
  EXPECT_EQ(record->winner, 0);
  EXPECT_EQ(m.profile(m.a->game()->myID).elo, Utils::GetEloAfterVictory(1500, 1520, 0));
  EXPECT_EQ(m.profile(m.b->game()->myID).elo, Utils::GetEloAfterLose(1500, 1520, 0));
  EXPECT_EQ(m.a->recovered, 0);
}

}  // namespace
}  // namespace quorlin
