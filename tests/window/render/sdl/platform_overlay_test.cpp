// The platform's overlay: the simulated rewarded video with its close button, and banners of
// due local notifications.
#include "engine/render/sdl/platform_overlay.h"

#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/scene/node.h"
#include "engine/services/rewarded_video.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Builds a left click from a canvas point, so tests can name positions in layout units. The event
// carries whole window pixels, so the fraction is cut off and the point may shift by less than one
// pixel.
SDL_Event press(const CanvasView& view, Vec2 canvas) {
  Vec2 s = view.toScreen(canvas);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(s.x);
  e.button.y = static_cast<int>(s.y);
  return e;
}

// The path must lead to a node that has a Text component.
std::string shownText(Node& root, const char* path) {
  return root.find(path)->getComponent<ui::Text>()->text;
}

TEST(PlatformOverlay, RewardedVideoCoversTheGameAndItsCloseButtonEndsIt) {
  App app;
  // The video lasts 5 seconds. After the step of 1.2 there are 3.8 left, which the panel shows as
  // the whole number 4.
  auto& video = app.provide(std::make_unique<RewardedVideo>(5));
  PlatformOverlay overlay;
  OffscreenRenderer out(540, 960);
  const CanvasView& view = out.canvas().view();
  EXPECT_EQ(overlay.prepare(app), nullptr) << "nothing shows";
  // With nothing showing, the overlay must report the press as not handled, so that it can still
  // reach the game.
  EXPECT_FALSE(overlay.handleEvent(app, press(view, {0, 0}), view, 1));

  ASSERT_TRUE(video.show());
  app.step(1.2);
  Node* root = overlay.prepare(app);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(shownText(*root, "Video/Panel/Seconds"), "4");
  out.renderTree(*root);
  // The game under the video is dimmed; the panel shows in the middle.
  EXPECT_LT(out.canvasPixel({0, -800}) >> 24, 40u);
  // A tap beside the close button is swallowed; the close button ends the video unrewarded.
  EXPECT_TRUE(overlay.handleEvent(app, press(view, {0, 0}), view, 1));
  EXPECT_TRUE(video.playing());
  // The point has to lie on the close button of the overlay's own layout, so moving that button
  // means changing it here.
  EXPECT_TRUE(overlay.handleEvent(app, press(view, {370, 220}), view, 1));
  EXPECT_FALSE(video.playing());
  EXPECT_EQ(video.finishedCount(), 0);
  EXPECT_EQ(overlay.prepare(app), nullptr);
}

TEST(PlatformOverlay, DueNotificationsShowAsBannersOneAfterTheOther) {
  App app;
  // The notification clock stays at 1000 throughout. The first two notices are due at once and the
  // third, at 5000, is not. Only app.step() moves the banners on.
  std::int64_t now = 1000;
  auto& notices = app.provide(std::make_unique<LocalNotifications>([&] { return now; }));
  notices.registerChannel({"QN", "Default Channel", "Generic notifications"});
  notices.schedule({3, "Quorlin", "Chest unlocked!", "QN", 1000});
  notices.schedule({4, "Quorlin", "Your daily reward is waiting", "QN", 1000});
  notices.schedule({5, "Quorlin", "Later", "QN", 5000});
  PlatformOverlay overlay;
  Node* root = overlay.prepare(app);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(shownText(*root, "Banner/Text"), "Chest unlocked!");
  // A step of 4.1 seconds is enough for a banner to give way to the next one.
  app.step(4.1);
  EXPECT_EQ(shownText(*overlay.prepare(app), "Banner/Text"), "Your daily reward is waiting");
  app.step(4.1);
  EXPECT_EQ(overlay.prepare(app), nullptr) << "the third is not due yet";
  // The two notices shown have left the schedule; the one for 5000 is still waiting.
  EXPECT_EQ(notices.scheduled().size(), 1u);
}

}  // namespace
}  // namespace engine
