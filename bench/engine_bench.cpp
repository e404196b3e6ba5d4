// Frame loop, routines and virtual time of the engine core.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/app.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene_manager.h"

namespace {

using namespace engine;

class Spinner : public Behaviour {
 public:
  std::string typeName() const override { return "Spinner"; }
  void update() override { node().rect().rotation += 1.f; }
  // Never returns, so a started routine stays in the scheduler for as long as the scene lives. The
  // 0.5 threshold tells the two alpha values apart: 1 goes to 0.4, and 0.4 goes back to 1.
  Routine pulse(double period) {
    while (true) {
      co_await wait(period);
      node().color.a = node().color.a > 0.5f ? 0.4f : 1.f;
    }
  }
};

// 2,000 nodes in two levels (40 panels of 49 items); 200 items carry a behaviour with a
// live routine.
struct BusyScene {
  App app{AppOptions{.seed = 7}};
  BusyScene() {
    app.provide(std::make_unique<ComponentRegistry>());
    // The directory need not exist: the one layout used is added in memory below.
    auto& layouts = app.provide(std::make_unique<LayoutLibrary>("/nonexistent"));
    auto& scenes = app.provide(std::make_unique<SceneManager>());
    layouts.addLayout("Bench", {{"name", "Canvas"}});
    scenes.loadNow("Bench");
    Node& canvas = *scenes.find("Canvas");
    for (int panel = 0; panel < 40; ++panel) {
      Node& p = canvas.createChild("Panel" + std::to_string(panel));
      for (int i = 0; i < 49; ++i) {
        Node& n = p.createChild("Item" + std::to_string(i));
        if (i < 5) {
          auto& s = n.addComponent<Spinner>();
          // panel * 5 + i numbers the routines 0 to 199, and the remainder gives 37 periods from
          // 0.5 s to 9.5 s, so the wake-ups are spread over many frames. Routine 36 waits 9.5 s
          // and routine 37 is back at 0.5 s.
          s.startRoutine(s.pulse(0.5 + ((panel * 5 + i) % 37) * 0.25));
        }
      }
    }
    // The new nodes' first frame is run here, so that it stays out of the timed frames.
    app.runFrame();
  }
};

void BM_FrameOf2000NodesWith200Routines(benchmark::State& state) {
  BusyScene scene;
  for (auto _ : state) scene.app.runFrame();
  state.counters["routines"] = static_cast<double>(scene.app.routines().count());
  state.counters["live"] =
      static_cast<double>(scene.app.find<SceneManager>()->active()->liveCount());
}
BENCHMARK(BM_FrameOf2000NodesWith200Routines)->Unit(benchmark::kMicrosecond);

void BM_HourOfVirtualTimeWithJumps(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Held by pointer so that both building and destroying the scene can fall inside the paused
    // stretches.
    auto scene = std::make_unique<BusyScene>();
    state.ResumeTiming();
    scene->app.advance(3600);
    benchmark::DoNotOptimize(scene->app.frameCount());
    state.PauseTiming();
    state.counters["frames"] = static_cast<double>(scene->app.frameCount());
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HourOfVirtualTimeWithJumps)->Unit(benchmark::kMillisecond);

// Only its address is used, as the owner handed to the scheduler.
int kOwner;

Routine everyFrame(long* count) {
  while (true) {
    co_await nextFrame();
    ++*count;
  }
}

// One suspension and one resumption of a routine, through the scheduler's pass.
void BM_RoutineSuspendResume(benchmark::State& state) {
  App app;
  long count = 0;
  app.routines().start(everyFrame(&count), &kOwner);
  // Each resumption raises count by one, so the number passed also moves on by one: 1 while count
  // is 0, then 2. The routine thus finds a new frame on the next pass.
  for (auto _ : state) app.routines().resumeDue(0, static_cast<std::uint64_t>(count) + 1);
  benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_RoutineSuspendResume);

}  // namespace
