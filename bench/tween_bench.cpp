// Tween stepping, the cost of starting tweens and pointer hit tests on a screen-sized tree.
#include <benchmark/benchmark.h>

#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/tweener.h"
#include "engine/ui/ui_components.h"

namespace {

using engine::Node;
using engine::Vec2;

// Builds the small app that the benchmarks below share: a scene whose only node from a layout is
// the Canvas, to which each benchmark adds its own nodes. The layout has to be added before
// loadNow names it. The seed is fixed.
struct Screen {
  engine::App app{engine::AppOptions{.seed = 1}};
  Screen() {
    app.provide(std::make_unique<engine::ComponentRegistry>());
    // The folder is a dummy, as the one layout used here is added from code below.
    auto& layouts = app.provide(std::make_unique<engine::LayoutLibrary>("/nonexistent"));
    auto& scenes = app.provide(std::make_unique<engine::SceneManager>());
    engine::ui::install(app);
    layouts.addLayout("Bench", {{"name", "Canvas"}});
    scenes.loadNow("Bench");
  }
  Node& canvas() { return *app.get<engine::SceneManager>().find("Canvas"); }
  // `panels` panels of `perPanel` images each, laid out in a grid.
  void fill(int panels, int perPanel) {
    for (int p = 0; p < panels; ++p) {
      Node& panel = canvas().createChild("Panel" + std::to_string(p));
      panel.rect().size = {1080, 1920};
      for (int i = 0; i < perPanel; ++i) {
        Node& n = panel.createChild("Item" + std::to_string(i));
        // Ten items to a row at steps of 100, so 90-unit items leave gaps of 10. Item 37 lands at
        // x = 7 * 100 - 450 = 250 and y = 3 * 100 - 450 = -150. Panels are all set up alike, so
        // their grids stack on top of each other.
        n.rect().position = {float(i % 10) * 100 - 450, float(i / 10) * 100 - 450};
        n.rect().size = {90, 90};
        n.addComponent<engine::ui::Image>();
      }
    }
  }
};

void BM_TweenFrame(benchmark::State& state) {
  Screen s;
  auto& tw = engine::ui::tweens();
  for (int i = 0; i < state.range(0); ++i) {
    Node& n = s.canvas().createChild("T" + std::to_string(i));
    // The yoyo loop keeps the one-second tweens running however many iterations are timed; without
    // it they would be over after about 60 steps.
    tw.localMoveTo(
        n, {100, 100},
        {.duration = 1, .ease = engine::ui::Ease::inOutQuad, .loop = engine::ui::Loop::yoyo});
  }
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 60;
    // step takes the running total of time, not the length of the frame.
    tw.step(t);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

void BM_StartAndFinishTween(benchmark::State& state) {
  Screen s;
  auto& tw = engine::ui::tweens();
  Node& n = s.canvas().createChild("T");
  double t = 0;
  for (auto _ : state) {
    tw.scaleTo(n, {2, 2}, {.duration = 0});
    tw.step(t += 0.01);
  }
}
BENCHMARK(BM_StartAndFinishTween);

void BM_HitTest2000Nodes(benchmark::State& state) {
  Screen s;
  s.fill(20, 100);
  auto& events = engine::ui::events();
  int i = 0;
  for (auto _ : state) {
    // x moves by 1 and y by 7 per iteration, both wrapping within -500..499, so the points spread
    // over the grid and repeat after 1000 iterations. For i = 150 the point is (-350, -450).
    Vec2 p{float(i % 1000) - 500, float((i * 7) % 1000) - 500};
    benchmark::DoNotOptimize(events.hitTest(p));
    ++i;
  }
}
BENCHMARK(BM_HitTest2000Nodes);

}  // namespace
