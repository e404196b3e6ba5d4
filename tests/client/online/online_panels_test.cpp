// The panels of an online match as a player sees them: searching, the opponent paused, the
// connection lost, and the result screens of both sides with their rating changes. The
// pictures are written to the build folder (online_*.png) for a look.
#include <gtest/gtest.h>

#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/ui/text.h"
#include "online_fixture.h"

namespace quorlin {
namespace {

using testing::OnlineClient;
using testing::OnlineWorld;

// Renders the client's scene offscreen in a portrait and a landscape size; "searching" becomes
// online_searching_540x960.png and online_searching_1000x600.png. The test checks only that each
// file could be saved, so what the pictures show is left to the eye.
void picture(OnlineClient& c, const std::string& name) {
  c.app().makeCurrent();
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1000, 600}}) {
    engine::OffscreenRenderer renderer(w, h);
    renderer.render(&c.scenes());
    EXPECT_TRUE(renderer.savePng(std::string(QUORLIN_BINARY_DIR) + "/online_" + name + "_" +
                                 std::to_string(w) + "x" + std::to_string(h) + ".png"));
  }
}

std::string text(GameScript& g, std::string_view path) {
  engine::Node* n = g.canvas->find(path);
  auto* t = n ? n->getComponent<engine::ui::Text>() : nullptr;
  return t ? t->text : "<none>";
}

TEST(OnlinePanels, SearchingPausedDisconnectedAndBothResults) {
  OnlineWorld world;
  OnlineClient& a = world.add({11, "Alice", 1500});
  OnlineClient& b = world.add({22, "Bob", 1520});
  for (OnlineClient* c : {&a, &b}) {
    c->http->onPrefix("http://game.test/quorlin_php/crypt_key", "4711");
    c->http->onPrefix("http://game.test/quorlin_php/updateElo.php", "OK");
  }
  a.open();
  // Alice's searches must run out before Bob opens his screen, so that she creates the room and is
  // still waiting in it when the picture is taken.
  world.run(2.5);
  EXPECT_TRUE(a.game()->WaitingPanel->activeSelf());
  picture(a, "searching");
  b.open();
  ASSERT_TRUE(
      world.runUntil([&] { return a.game()->turnPhase >= 0 && b.game()->turnPhase >= 0; }, 30));
  world.run(6);  // the names and ranks are revealed
  EXPECT_EQ(text(*a.game(), "EnemyBar/EnemyName"), "BOB");

  // The a.game() call above left Alice's App current, so Bob's has to be made current before he is
  // paused.
  b.app().makeCurrent();
  b.app().setPaused(true);
  world.run(3);
  EXPECT_TRUE(a.game()->PausePanel->activeSelf());
  picture(a, "paused");
  EXPECT_TRUE(b.game()->DisconnectionPanel->activeSelf());
  picture(b, "away");
  b.app().makeCurrent();
  b.app().setPaused(false);
  world.run(1);

  a.autoPlay(0.5);
  b.autoPlay(0.5);
  ASSERT_TRUE(world.runUntil([&] { return a.game()->iWin >= 0 && b.game()->iWin >= 0; }, 600));
  world.run(8);
  for (OnlineClient* c : {&a, &b}) {
    GameScript& g = *c->game();
    ASSERT_TRUE(g.GameOverPanel->activeSelf());
    const std::string diff = text(g, "GameOverPanel/CenterPanel/Elo/EloDiffText");
    // The sign is written apart from the number, so each side subtracts in the order that gives a
    // positive difference: 1500 to 1512 must read "+12", 1520 to 1508 "-12".
    if (g.iWin == 0) EXPECT_EQ(diff, "+" + std::to_string(g.myElo - g.myOldElo));
    if (g.iWin == 1) EXPECT_EQ(diff, "-" + std::to_string(g.myOldElo - g.myElo));
    EXPECT_EQ(text(g, "GameOverPanel/CenterPanel/Elo/EloText"), std::to_string(g.myElo));
    picture(*c, std::string("result_") + (g.iWin == 0 ? "won" : g.iWin == 1 ? "lost" : "draw"));
  }
}

}  // namespace
}  // namespace quorlin
