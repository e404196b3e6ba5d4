// The match screen as a player sees it: a training match in progress drawn offscreen, saved
// as match_screen.png in the build folder, with the owner colours and zones where they
// belong.
#include <gtest/gtest.h>

#include "client/match/card_script.h"
#include "client/match/hand_script.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/scene/node.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::MatchFixture;

struct Rgb {
  int r, g, b;
};
Rgb rgb(std::uint32_t p) { return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)}; }

// The local side plays its first hand card on the first free slot of a fixed order.
void playFirstFreeSlots(GameScript& game) {
  game.onLocalTurnStarted = [&game] {
    auto cards = game.playerHandScript->cards();
    for (int p : {5, 1, 9, 3, 7, 2, 4, 6, 8})
      if (!game.cardOnSlot(p) && !cards.empty()) {
        game.placeHandCard(*cards.front(), p);
        return;
      }
  };
}

TEST(MatchScreenLook, ATrainingMatchShowsOwnersHandsAndScore) {
  MatchFixture f;
  GameScript& game = f.openTraining(1);
  playFirstFreeSlots(game);
  // Three placements in, between turns.
  ASSERT_TRUE(f.runUntil([&] { return game.IDMove >= 3 && !game.resolving; }));
  f.app.advance(1.5);  // colour fades and effects settle
  engine::OffscreenRenderer renderer(540, 960);
  renderer.render(&f.scenes);
  ASSERT_TRUE(renderer.savePng(std::string(QUORLIN_BINARY_DIR) + "/match_screen.png"));

  int checked = 0;
  for (int p = 1; p <= 9; ++p) {
    CardScript* card = game.cardOnSlot(p);
    if (!card) continue;
    // The slot's frame, just inside its edge, shows the owner's colour.
    engine::Node* slot = game.slot(p);
    engine::Vec2 edge = slot->worldPosition() + engine::Vec2{0, slot->size().y / 2 - 6};
    Rgb c = rgb(renderer.canvasPixel(edge));
    if (card->isPlayer) {
      EXPECT_GT(c.b, c.r + 60) << "slot " << p;
    } else {
      EXPECT_GT(c.r, c.b + 60) << "slot " << p;
    }
    ++checked;
  }
  EXPECT_GE(checked, 3);

  // The result screen covers the board once the match is decided.
  ASSERT_TRUE(f.runUntil([&] { return game.GameOverPanelSP->activeSelf(); }));
  f.app.advance(1.5);
  renderer.render(&f.scenes);
  ASSERT_TRUE(renderer.savePng(std::string(QUORLIN_BINARY_DIR) + "/match_result.png"));
  Rgb banner = rgb(renderer.canvasPixel(
      game.GameOverPanelSP->find("CenterPanel/Banner")->worldPosition() + engine::Vec2{-300, 0}));
  EXPECT_GT(banner.r + banner.g, 300);  // the yellow banner
}

int differingPixels(const engine::OffscreenRenderer& a, const engine::OffscreenRenderer& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

// The window draws only what changed since the last frame. Through a whole training match
// (cards drawn, dragged, flipped, panels opened and closed, the result screen) at the sizes
// whose scale is not a whole number, a frame drawn after those partial redraws is the one a
// whole redraw of the same state gives, pixel for pixel: no seams along the edges of
// redrawn areas, nothing left over from what moved.
TEST(MatchScreenLook, APartialRedrawEqualsAWholeRedraw) {
  for (auto [w, h] : {std::pair{1000, 600}, std::pair{540, 960}}) {
    MatchFixture f;
    GameScript& game = f.openTraining(1);
    playFirstFreeSlots(game);
    engine::OffscreenRenderer window(w, h);
    engine::Node* settings = game.canvas->findDeep("PanelSettings");
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        f.app.step(1.0 / 30);
        window.render(&f.scenes, true);
      }
    };
    auto compare = [&](const char* when) {
      // Another frame of the same state: what was drawn while it moved is drawn as it stands.
      window.render(&f.scenes, true);
      // The window's own whole redraw (its first frame, or after an uncover).
      engine::OffscreenRenderer whole(w, h);
      whole.render(&f.scenes, true);
      EXPECT_EQ(differingPixels(window, whole), 0) << w << "x" << h << ", " << when;
    };
    while (game.IDMove < 2) frames(15);
    compare("after two placements");
    settings->setActive(true);
    frames(3);
    settings->setActive(false);
    compare("after the settings panel closed");
    while (!game.GameOverPanelSP->activeSelf()) frames(30);
    frames(45);
    compare("on the result screen");
  }
}

TEST(MatchScreenLook, TheTutorialOpensWithItsFirstPanel) {
  MatchFixture f;
  GameScript& game = f.openTraining(-1);
  ASSERT_TRUE(f.runUntil([&] { return game.PanelTutorial->activeSelf(); }));
  f.app.advance(1);
  engine::OffscreenRenderer renderer(540, 960);
  renderer.render(&f.scenes);
  ASSERT_TRUE(renderer.savePng(std::string(QUORLIN_BINARY_DIR) + "/match_tutorial.png"));
  EXPECT_TRUE(game.PanelTutorial->find("Panel0")->activeSelf());
}

}  // namespace
}  // namespace quorlin
