// The match screen as a player sees it: a training match in progress drawn offscreen, saved
// as match_screen.png in the build folder, with the owner colours and zones where they
// belong.
#include <gtest/gtest.h>

#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/match/hand_script.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/scene/node.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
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
}

bool bluish(Rgb c) { return c.b > c.r + 80 && c.b > c.g; }
bool reddish(Rgb c) { return c.r > c.b + 80 && c.r > c.g + 40; }

// Pixels of the node's rect (canvas units, shrunk by `inset` on every side) that `pick`
// accepts.
template <class Pick>
int countPixels(const engine::OffscreenRenderer& out, engine::Node& node, Pick pick,
                float inset = 0) {
  const engine::Vec2 c = node.worldPosition(), half = node.size() * (node.worldScale().x / 2);
  int n = 0;
  for (float y = c.y - half.y + inset; y <= c.y + half.y - inset; y += 2)
    for (float x = c.x - half.x + inset; x <= c.x + half.x - inset; x += 2)
      n += pick(rgb(out.canvasPixel({x, y})));
  return n;
}

// Whose card it is reads on the card: an opponent's rare card whose picture is red and a
// player's rare card whose picture is blue each wear their owner's band, and the rare frame
// itself is neither blue nor red.
TEST(MatchScreenLook, EveryBoardCardWearsItsOwnersBand) {
  testing::BoardFixture f;
  std::int32_t rareId = 0;
  while (XmlReaderScript::getCardFromID(rareId)->rarity != kRarityRare) ++rareId;
  auto rare = [&] { return *XmlReaderScript::getCardFromID(rareId); };
  CardScript& enemy = f.put(1, rare(), false);
  CardScript& mine = f.put(2, rare(), true);
  f.game->slot(1)->color = kEnemyColor;
  f.game->slot(2)->color = kPlayerColor;
  f.game->canvas->findDeep("WaitingPanel")->setActive(false);  // the idle online match's
  // Pictures in the owners' colours: the worst case for telling them apart.
  enemy.node().find("Front/Image")->color = engine::Color::rgb(255, 40, 30);
  mine.node().find("Front/Image")->color = engine::Color::rgb(30, 110, 255);
  f.app.runFrame();
  engine::OffscreenRenderer out(540, 960);
  out.render(&f.scenes);
  ASSERT_TRUE(out.savePng(std::string(QUORLIN_BINARY_DIR) + "/match_owners.png"));

  struct Case {
    CardScript* card;
    bool (*owner)(Rgb);
    bool (*other)(Rgb);
  } cases[] = {{&enemy, reddish, bluish}, {&mine, bluish, reddish}};
  for (const Case& c : cases) {
    ASSERT_NE(c.card->node().find("Front/OwnerBand"), nullptr);
    engine::Node& band = *c.card->node().find("Front/OwnerBand");
    ASSERT_TRUE(band.activeInHierarchy());
    const engine::Vec2 at = band.worldPosition();
    const engine::Vec2 half = band.size() * (band.worldScale().x / 2);
    // The middle of the band's four sides, outside the card's own frame.
    for (engine::Vec2 edge : {engine::Vec2{0, half.y - 9}, engine::Vec2{0, -half.y + 9},
                              engine::Vec2{half.x - 9, 0}, engine::Vec2{-half.x + 9, 0}}) {
      Rgb p = rgb(out.canvasPixel(at + edge));
      EXPECT_TRUE(c.owner(p)) << "slot " << c.card->position << " at " << edge.x << "," << edge.y
                              << ": " << p.r << " " << p.g << " " << p.b;
    }
    // The rails of the card's own (rare) frame carry neither owner's colour.
    for (engine::Vec2 rail :
         {engine::Vec2{-113, 60}, engine::Vec2{113, -60}, engine::Vec2{60, 146}}) {
      Rgb p = rgb(out.canvasPixel(c.card->node().worldPosition() + rail * band.worldScale().x));
      EXPECT_FALSE(bluish(p) || reddish(p))
          << "frame of slot " << c.card->position << " at " << rail.x << "," << rail.y << ": "
          << p.r << " " << p.g << " " << p.b;
    }
  }
  // Off the board (in a hand, a reading copy) a card wears no band.
  engine::Node& inHand = engine::instantiate("CardPrefab", *f.game->PlayerHand);
  f.app.runFrame();
  EXPECT_FALSE(inHand.find("Front/OwnerBand")->activeInHierarchy());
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

bool yellowish(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 120; }
bool greyish(Rgb c) {
  return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 30 && c.r > 40 && c.r < 160;
}
bool purplish(Rgb c) { return c.b > c.g + 60 && c.r > c.g + 30; }

// The result screen: the final counts in the owners' colours, a banner of its own for each
// result, and the retry button only where the match offers a retry.
TEST(MatchScreenLook, TheResultScreenShowsCountsBannerAndOnlyOfferedButtons) {
  struct Case {
    const char* what;
    int mode;  // training difficulty, -1 the tutorial
    int player, enemy;
    bool (*banner)(Rgb);
    bool retry;
  } cases[] = {
      {"training victory", 1, 7, 2, yellowish, false},
      {"training defeat", 1, 3, 6, greyish, true},
      {"training draw", 1, 4, 4, purplish, true},
      {"tutorial defeat", -1, 2, 5, greyish, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchFixture f;
    GameScript& game = f.openTraining(c.mode);
    ASSERT_TRUE(f.runUntil([&] { return game.turnPhase >= 1; }));
    game.matchEnded = true;  // nothing else moves
    game.points_Player = c.player;
    game.points_Enemy = c.enemy;
    if (c.player > c.enemy)
      game.Victory();
    else if (c.player < c.enemy)
      game.Lost();
    else
      game.Draw();
    engine::Node& panel = *game.GameOverPanelSP;
    // The turn in progress keeps recounting the (nearly empty) board: the counts are held.
    ASSERT_TRUE(f.runUntil([&] {
      game.points_Player = c.player;
      game.points_Enemy = c.enemy;
      return panel.activeSelf();
    }));
    f.app.advance(1.5);
    engine::OffscreenRenderer out(540, 960);
    out.render(&f.scenes);
    out.savePng(std::string(QUORLIN_BINARY_DIR) + "/match_result_" + std::to_string(c.player) +
                std::to_string(c.enemy) + ".png");

    engine::Node& banner = *panel.find("CenterPanel/Banner");
    Rgb plate = rgb(out.canvasPixel(banner.worldPosition() + engine::Vec2{-300, 0}));
    EXPECT_TRUE(c.banner(plate)) << plate.r << " " << plate.g << " " << plate.b;
    engine::Node* mine = panel.find("CenterPanel/FinalScore/ScorePlayer");
    engine::Node* theirs = panel.find("CenterPanel/FinalScore/ScoreEnemy");
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->getComponent<engine::ui::Text>()->text, std::to_string(c.player));
    EXPECT_EQ(theirs->getComponent<engine::ui::Text>()->text, std::to_string(c.enemy));
    EXPECT_GT(countPixels(out, *mine, bluish), 10) << "the player's count is drawn in blue";
    EXPECT_GT(countPixels(out, *theirs, reddish), 10) << "the opponent's count in red";
    EXPECT_EQ(panel.find("CenterPanel/ButtonRetry")->activeInHierarchy(), c.retry);
    EXPECT_TRUE(panel.find("CenterPanel/ButtonBackToLobby")->activeInHierarchy());
  }
}

// The settings panel's switches show on and off by the knob's side and a word, and a tap
// flips them.
TEST(MatchScreenLook, SettingsSwitchesShowTheirState) {
  MatchFixture f;
  f.prefs.setInt("SFX", 0);
  GameScript& game = f.openTraining(1);
  engine::Node& panel = *game.canvas->findDeep("PanelSettings");
  panel.setActive(true);
  f.app.runFrame();
  engine::OffscreenRenderer out(540, 960);
  out.render(&f.scenes);
  ASSERT_TRUE(out.savePng(std::string(QUORLIN_BINARY_DIR) + "/match_settings.png"));
  struct Case {
    const char* path;
    bool on;
  } cases[] = {{"MusicSlider", true}, {"SFXSlider", false}, {"VibrationSlider", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::Node& toggle = *panel.find(c.path);
    engine::Node* knob = toggle.find("Knob");
    ASSERT_NE(knob, nullptr);
    const float end = toggle.size().x / 2 - knob->size().x / 2;
    const engine::Vec2 centre = toggle.worldPosition();
    // The knob (white) sits at the "on" end or the "off" end; the other end shows the track.
    Rgb right = rgb(out.canvasPixel(centre + engine::Vec2{end, 0}));
    Rgb left = rgb(out.canvasPixel(centre + engine::Vec2{-end, 0}));
    auto white = [](Rgb p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    EXPECT_EQ(white(right), c.on) << right.r << " " << right.g << " " << right.b;
    EXPECT_EQ(white(left), !c.on) << left.r << " " << left.g << " " << left.b;
    EXPECT_EQ(toggle.find("State")->getComponent<engine::ui::Text>()->text, c.on ? "ON" : "OFF");
  }
  // A tap flips a switch, and the preference follows.
  engine::Node& music = *panel.find("MusicSlider");
  auto* slider = music.getComponent<engine::ui::Slider>();
  slider->onPointerDown({});
  EXPECT_EQ(f.prefs.getInt("Music", 1), 0);
  EXPECT_EQ(music.find("State")->getComponent<engine::ui::Text>()->text, "OFF");
  // The panel says it pauses nothing.
  EXPECT_NE(panel.find("Note")->getComponent<engine::ui::Text>()->text.find("go on"),
            std::string::npos);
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
  // The tutorial has no turn timer, so no clock stands on its screen.
  EXPECT_FALSE(game.canvas->findDeep("TimerBox")->activeInHierarchy());
  EXPECT_FALSE(game.canvas->findDeep("ButtonEmote")->activeInHierarchy());

  // At the player's first turn a gold arrow points down at the one slot that takes the card.
  ASSERT_TRUE(f.runUntil([&] {
    game.ClickedTutorialPanel();
    return game.isLocalTurn() && game.turnPhase == 1 && !game.PanelTutorial->activeSelf();
  }));
  f.app.advance(0.5);
  renderer.render(&f.scenes);
  ASSERT_TRUE(renderer.savePng(std::string(QUORLIN_BINARY_DIR) + "/match_tutorial_pointer.png"));
  engine::Node& arrow = *game.ClickSlot->find("Arrow");
  EXPECT_GT(countPixels(renderer, arrow, yellowish), 20);
  // It pulses: the ring's scale changes from one moment to the next.
  engine::Node& ring = *game.ClickSlot->find("Ring");
  const float before = ring.rect().scale.x;
  f.app.advance(0.25);
  EXPECT_NE(ring.rect().scale.x, before);
}

}  // namespace
}  // namespace quorlin
