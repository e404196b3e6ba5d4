// The arena page against the real game server in-process: a player joins, the operator
// closes the tournament, the player collects the prize (GET PRIZE, then hidden) and the
// server stores what the page reported.
#include <gtest/gtest.h>

#include "client/competitive/arena_script.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {
namespace {

const std::string kPage = "Canvas/Menu/ArenaS/GameObject/";

class ArenaOnServer : public InProcessServer, public LobbyFixture {
 protected:
  ArenaOnServer()
      : InProcessServer("arena", gameserver::systemSeconds, false), LobbyFixture(transport()) {
    bool ok = false;
    other = std::stoi(engine::text::split(gameserver::createPlayer(*server, "Quinn", ok), ' ')[1]);
    id = signUp("Dara");
    tournament = *server->startTournament(0);
  }
  void joinAs(std::int32_t account) {
    server->storage().write([&](gameserver::StorageSession& s) {
      s.putEntry(gameserver::TournamentEntry{tournament, account, "", 1000,
                                             "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42", 0, 0});
      return true;
    });
  }
  void openArena() {
    open();
    click("ButtonArenaPage");
    frames(5);
  }
  std::int32_t id = 0, other = 0, tournament = 0;
};

TEST_F(ArenaOnServer, JoinFightCloseAndCollectOnce) {
  joinAs(other);
  openArena();
  ASSERT_EQ(textOf(kPage + "ButtonTournament/Label"), "JOIN");
  click(kPage + "ButtonTournament");
  frames(20);
  EXPECT_EQ(textOf(kPage + "ButtonTournament/Label"), "FIGHT");
  EXPECT_TRUE(shown(kPage + "OwnRow"));
  bool ok = false;
  gameserver::closeTournamentCommand(*server, tournament, ok);
  ASSERT_TRUE(ok);
  // A best position better than this one: the page reports 9999 and keeps the best.
  changeProfile(id, [](gameserver::Profile& p) { p.arenaBestPos = 1; });
  engine::prefs().setIntProtected("ArenaBestPos", 1);
  click(kPage + "ButtonRefresh");  // still shown from the open phase
  frames(10);
  ASSERT_EQ(textOf(kPage + "ButtonTournament/Label"), "GET PRIZE");
  const int gems = engine::prefs().getInt("Gem");
  click(kPage + "ButtonTournament");
  frames(20);
  EXPECT_FALSE(shown(kPage + "ButtonTournament"));
  EXPECT_TRUE(shown("Canvas/Menu/ArenaS/PanelPrize"));
  EXPECT_EQ(textOf("Canvas/Menu/ArenaS/PanelPrize/Panel/PrizeValue"), "300");  // second place
  EXPECT_EQ(engine::prefs().getInt("Gem"), gems + 300);
  EXPECT_EQ(engine::prefs().getInt("Arenas"), 1);
  EXPECT_EQ(engine::prefs().getInt("ArenaBestPos"), 1);
  auto stored = profile(id);
  EXPECT_EQ(stored.arenas, 1);
  EXPECT_EQ(stored.gem, gems + 300);
  EXPECT_EQ(stored.arenaBestPos, 1);
  // One particle effect of the prize card's rarity plays.
  auto* arena = find("Canvas/Menu/ArenaS")->getComponent<ArenaScript>();
  ASSERT_TRUE(arena->carta);
  int playing = 0;
  for (const char* base : {"Particle_comm", "Particle_rare", "Particle_epic"})
    for (const std::string& name : {std::string(base), std::string(base) + "_gold"})
      playing += shown("Canvas/Menu/ArenaS/PanelPrize/Panel/Particles/" + name);
  EXPECT_EQ(playing, 1);
  EXPECT_EQ(arena->carta->rarity, 2);
  // The first arena prize: "Fresh Meat".
  EXPECT_NE(find("PanelAchievPop"), nullptr);
}

}  // namespace
}  // namespace quorlin::testing
