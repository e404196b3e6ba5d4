// The window's figures: painting the whole sprite set at start-up, what a cached sprite
// costs, one frame of a 300-node screen drawn offscreen, and the CPU share of that screen
// shown at 60 frames per second in a real window under Xvfb (software rendering).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "client/assets/game_sprites.h"
#include "engine/render/sdl/canvas_renderer.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/render/sdl/window.h"
#include "engine/render/sprite_painter.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_components.h"
#include "tests/window/xvfb_display.h"

namespace {

using nlohmann::json;

int countNodes(const json& n) {
  int count = 1;
  for (const json& c : n["children"]) count += countNodes(c);
  return count;
}

// The demo screen with a hand of small cards added until it holds 300 nodes.
json screen300() {
  std::ifstream in(QUORLIN_SOURCE_DIR "/tests/window/layouts/demo.json");
  json screen = json::parse(in);
  json card;
  for (const json& c : screen["children"])
    if (c["name"] == "CardEpicFoil") card = c;
  for (int i = 0; countNodes(screen) < 300; ++i) {
    json extra = card;
    extra["name"] = "Hand" + std::to_string(i);
    extra["rect"]["position"] = {-420 + (i % 8) * 120, -700 - (i / 8) * 40};
    extra["rect"]["scale"] = {0.35, 0.35};
    screen["children"].push_back(extra);
  }
  return screen;
}

struct Client {
  static engine::AppOptions options(bool virtualTime) {
    engine::AppOptions o;
    o.virtualTime = virtualTime;
    o.seed = 1;
    return o;
  }
  engine::App app;
  explicit Client(bool virtualTime) : app(options(virtualTime)) {
    quorlin::assets::provideGameSprites(app);
    app.provide(std::make_unique<engine::ComponentRegistry>());
    auto& layouts = app.provide(std::make_unique<engine::LayoutLibrary>("/nonexistent"));
    auto& scenes = app.provide(std::make_unique<engine::SceneManager>());
    engine::ui::install(app);
    layouts.addLayout("Screen", screen300());
    scenes.loadNow("Screen");
  }
};

void BM_PaintWholeSpriteSet(benchmark::State& state) {
  std::size_t count = 0;
  for (auto _ : state) {
    engine::SpritePainter painter;
    quorlin::assets::addGameSprites(painter);
    painter.paintAll();
    count = painter.cachedCount();
  }
  state.counters["sprites"] = static_cast<double>(count);
}
BENCHMARK(BM_PaintWholeSpriteSet)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CachedSpriteLookup(benchmark::State& state) {
  engine::SpritePainter painter;
  quorlin::assets::addGameSprites(painter);
  painter.paintAll();
  for (auto _ : state) benchmark::DoNotOptimize(&painter.sprite("border_epic_gold"));
}
BENCHMARK(BM_CachedSpriteLookup);

void BM_Offscreen300NodeFrame(benchmark::State& state) {
  Client client(true);
  engine::OffscreenRenderer out(540, 960);
  out.render(&client.app.get<engine::SceneManager>());
  for (auto _ : state) out.render(&client.app.get<engine::SceneManager>());
  state.counters["images"] = out.canvas().counts().images;
  state.counters["texts"] = out.canvas().counts().texts;
}
BENCHMARK(BM_Offscreen300NodeFrame)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double childCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  return (utime + stime) / sysconf(_SC_CLK_TCK);
}

// Runs the screen in a window for 4 s at 60 fps; CPU of this process (and of Xvfb) per
// second of wall time, in percent of one core. First arg: 0 the window's own choice (SDL's
// software renderer under Xvfb, where OpenGL is drawn by the CPU), 1 OpenGL forced (Mesa's
// llvmpipe under Xvfb). Second arg: 0 a still screen, 1 one card turning every frame.
void BM_Window300NodesAt60Fps(benchmark::State& state) {
  engine::testing::XvfbDisplay display(1080, 1920);
  if (!display.ok()) {
    state.SkipWithError(display.error().c_str());
    return;
  }
  setenv("DISPLAY", display.name().c_str(), 1);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, state.range(0) == 1 ? "opengl" : "");
  double cpu = 0, xvfb = 0, wall = 0, frames = 0;
  for (auto _ : state) {
    Client client(false);
    engine::Window window;
    engine::WindowOptions options;
    options.sound = false;
    if (!window.open(client.app, options)) {
      state.SkipWithError("no window");
      return;
    }
    client.app.setTargetFrameRate(60);
    for (int i = 0; i < 30; ++i) client.app.runFrame();  // warm the caches
    engine::Node* turning = client.app.get<engine::SceneManager>().find("Canvas/CardEpic");
    const bool animate = state.range(1) == 1;
    client.app.onFrame(engine::FramePhase::endOfFrame, [&](double dt) {
      if (animate) turning->rect().rotation += static_cast<float>(90 * dt);
      if (client.app.time() > 4.0) client.app.quit();
    });
    const double cpu0 = processCpuSeconds(), x0 = childCpuSeconds(display.pid());
    const auto t0 = std::chrono::steady_clock::now();
    const auto f0 = client.app.frameCount();
    window.run();
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = processCpuSeconds() - cpu0;
    xvfb = childCpuSeconds(display.pid()) - x0;
    frames = static_cast<double>(client.app.frameCount() - f0);
  }
  state.counters["cpu_percent"] = 100 * cpu / wall;
  state.counters["xvfb_percent"] = 100 * xvfb / wall;
  state.counters["fps"] = frames / wall;
}
BENCHMARK(BM_Window300NodesAt60Fps)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
