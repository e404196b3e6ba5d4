// The real window under a private Xvfb display: the demo screen is drawn and its screenshot
// written; the picture is kept in the build folder as window_demo.png.
#include "engine/render/sdl/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "client/assets/game_sprites.h"
#include "engine/render/sdl/canvas_renderer.h"
#include "engine/services/audio.h"
#include "engine/services/preference_store.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/window/png_image.h"
#include "tests/window/xvfb_display.h"

namespace engine {
namespace {

struct WindowTest : ::testing::Test {
  testing::XvfbDisplay display;
  void SetUp() override {
    ASSERT_TRUE(display.ok()) << display.error();
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

AppOptions realTime() {
  AppOptions options;
  options.virtualTime = false;
  options.seed = 1;
  return options;
}

nlohmann::json demoLayout() {
  std::ifstream in(QUORLIN_SOURCE_DIR "/tests/window/layouts/demo.json");
  return nlohmann::json::parse(in);
}

TEST_F(WindowTest, DrawsTheDemoScreenAndWritesItsScreenshot) {
  App app(realTime());
  app.provide(std::make_unique<ComponentRegistry>());
  auto& layouts = app.provide(std::make_unique<LayoutLibrary>("/nonexistent"));
  auto& scenes = app.provide(std::make_unique<SceneManager>());
  app.provide(std::make_unique<PreferenceStore>());
  auto& audio = app.provide(std::make_unique<Audio>());
  quorlin::assets::provideGameSprites(app);
  ui::install(app);
  layouts.addLayout("Demo", demoLayout());
  scenes.loadNow("Demo");
  audio.playMusic("lobby");

  const std::filesystem::path shot = QUORLIN_BINARY_DIR "/window_demo.png";
  std::filesystem::remove(shot);
  WindowOptions options;
  options.screenshot = shot;
  options.screenshotAfter = 1.0;
  Window window;
  ASSERT_TRUE(window.open(app, options));
  EXPECT_EQ(window.run(), 0);
  EXPECT_GT(window.canvas()->counts().images, 80);
  EXPECT_GT(window.canvas()->counts().texts, 30);

  testing::PngImage png(shot);
  ASSERT_TRUE(png.ok()) << shot;
  EXPECT_EQ(png.width(), 540);
  EXPECT_EQ(png.height(), 960);
  EXPECT_GT(png.sampledColours(), 40);
  // The PLAY button (canvas -170, -800 lies on it) is green.
  std::uint32_t play = png.pixel(270 - 85, 480 + 400);
  int r = play >> 24, g = play >> 16 & 0xff, b = play >> 8 & 0xff;
  EXPECT_GT(g, r + 40) << std::hex << play;
  EXPECT_GT(g, b + 40) << std::hex << play;
  std::cout << "demo screenshot: " << shot << '\n';
}

TEST_F(WindowTest, TakesTheScreenshotEvenWhileMinimised) {
  App app(realTime());
  const std::filesystem::path shot = QUORLIN_BINARY_DIR "/window_paused.png";
  std::filesystem::remove(shot);
  WindowOptions options;
  options.sound = false;
  options.screenshot = shot;
  options.screenshotAfter = 0.2;
  Window window;
  ASSERT_TRUE(window.open(app, options));
  app.setPaused(true);
  // Without the shot the run would go on for ever; a stuck run fails instead of hanging.
  app.onFrame(FramePhase::endOfFrame, [&](double) {
    if (app.time() > 5) app.quit();
  });
  EXPECT_EQ(window.run(), 0);
  EXPECT_LT(app.time(), 5);
  EXPECT_TRUE(testing::PngImage(shot).ok());
}

TEST_F(WindowTest, FollowsTheScreenAwakeRequest) {
  App app(realTime());
  Window window;
  WindowOptions options;
  options.sound = false;
  ASSERT_TRUE(window.open(app, options));
  app.setKeepScreenAwake(true);
  app.runFrame();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  app.setKeepScreenAwake(false);
  app.runFrame();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowTest, RunsAtTheTargetFrameRate) {
  for (int fps : {30, 60}) {
    SCOPED_TRACE(fps);
    App app(realTime());
    Window window;
    WindowOptions options;
    options.sound = false;
    ASSERT_TRUE(window.open(app, options));
    app.setTargetFrameRate(fps);
    app.runFrame();
    const double start = app.time();
    const auto startFrame = app.frameCount();
    app.onFrame(FramePhase::endOfFrame, [&](double) {
      if (app.time() - start >= 1.0) app.quit();
    });
    window.run();
    const double rate = (app.frameCount() - startFrame) / (app.time() - start);
    // A busy machine may miss any number of real frames, so only "never ahead" is certain
    // here; the schedule itself is checked exactly on a simulated clock (frame_pacer_test).
    EXPECT_GT(rate, 1);
    EXPECT_LT(rate, fps * 1.1);
  }
}

}  // namespace
}  // namespace engine
