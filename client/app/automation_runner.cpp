#include "client/app/automation_runner.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "client/app/headless_runner.h"
#include "client/assets/game_sprites.h"
#include "engine/automation/automation.h"
#include "engine/core/app.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/render/sdl/window.h"
#include "engine/render/sprite_painter.h"
#include "engine/scene/scene_manager.h"

namespace quorlin {
namespace {

constexpr int kDefaultShotWidth = 540, kDefaultShotHeight = 960;

std::optional<std::string> drawOffscreen(engine::App& app, const std::filesystem::path& file,
                                         int width, int height) {
  engine::SpritePainter* painter = app.find<engine::SpritePainter>();
  if (!painter) painter = &assets::provideGameSprites(app);
  engine::OffscreenRenderer renderer(width > 0 ? width : kDefaultShotWidth,
                                     height > 0 ? height : kDefaultShotHeight, painter);
  renderer.render(app.find<engine::SceneManager>());
  if (!renderer.savePng(file)) return "cannot write " + file.string();
  return std::nullopt;
}

void followNetwork(engine::Automation& automation, engine::App& app) {
  automation.setTimeAdvancer([&app](double seconds) { advanceFollowingNetwork(app, seconds); });
}

// Lines of standard input, read on their own thread so the window keeps drawing meanwhile.
class LineQueue {
 public:
  explicit LineQueue(std::istream& in) {
    // Detached: a thread blocked in a read of the terminal cannot be joined; it ends with
    // the process.
    std::thread([this, &in] {
      std::string line;
      while (std::getline(in, line)) push(std::move(line));
      std::lock_guard lock(mutex_);
      ended_ = true;
    }).detach();
  }
  // The next line if one is waiting; sets `ended` when the input is over and drained.
  std::optional<std::string> pop(bool& ended) {
    std::lock_guard lock(mutex_);
    ended = ended_ && lines_.empty();
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

 private:
  void push(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::mutex mutex_;
  std::deque<std::string> lines_;
  bool ended_ = false;
};

}  // namespace

void serveAutomation(engine::App& app, std::istream& in, std::ostream& out) {
  engine::Automation automation(app);
  followNetwork(automation, app);
  automation.setScreenshotTaker([&app](const std::filesystem::path& file, int w, int h) {
    return drawOffscreen(app, file, w, h);
  });
  automation.serve(in, out);
}

void serveAutomationInWindow(engine::App& app, engine::Window& window, std::istream& in,
                             std::ostream& out) {
  engine::Automation automation(app);
  followNetwork(automation, app);
  automation.setScreenshotTaker([&app, &window](const std::filesystem::path& file, int w,
                                                int h) -> std::optional<std::string> {
    if (w > 0 || h > 0) return drawOffscreen(app, file, w, h);
    if (!window.drawAndScreenshot(file)) return "cannot write " + file.string();
    return std::nullopt;
  });
  // The queue outlives this call: its reader thread may still be blocked in a read.
  static LineQueue* lines = new LineQueue(in);
  using Clock = std::chrono::steady_clock;
  while (!app.quitRequested()) {
    bool ended = false;
    if (auto line = lines->pop(ended)) {
      if (line->find_first_not_of(" \t\r") == std::string::npos) continue;
      out << automation.handle(*line).dump() << '\n' << std::flush;
      continue;
    }
    if (ended) break;
    // No command: the window takes events and draws, and time stands still.
    const auto frameEnd = Clock::now() + std::chrono::milliseconds(16);
    app.step(0);
    std::this_thread::sleep_until(frameEnd);
  }
}

}  // namespace quorlin
