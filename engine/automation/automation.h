// The automation interface: one JSON command per line in, one JSON answer per line out.
// It drives a running client as a player would (click, drag, type, keys, pause), moves time
// (tick, run, wait-until) and looks at what is on screen (scene, query, tree, prefs,
// screenshot). The
// e2e tests and bots use it; docs/automation.md lists every command.
//
// Every answer has "ok": true or false; a failure carries "error" with the reason. A line
// that is not JSON, or an unknown command, gets an error answer and the client keeps running.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class App;
class Node;
struct ActionResult;
namespace ui {
class EventSystem;
}

class Automation {
 public:
  explicit Automation(App& app);

  // Runs one command line and returns its answer.
  nlohmann::json handle(std::string_view line);
  // Reads commands until "quit", the end of input, or the app asks to quit.
  void serve(std::istream& in, std::ostream& out);

  // Runs `frames` frames of the app. The default steps the App's clock; a client whose
  // network needs real time to answer may replace it (see client/app).
  using FrameRunner = std::function<void(double seconds)>;
  void setTimeAdvancer(FrameRunner advance) { advance_ = std::move(advance); }

  // Writes a PNG of what the client shows to `file` (at `width` x `height` pixels where the
  // taker can choose, 0 for its own size); returns the reason on failure. The client gives
  // the window's own picture, or an offscreen drawing without a window. Without a taker the
  // "screenshot" command answers with an error.
  using ScreenshotTaker = std::function<std::optional<std::string>(
      const std::filesystem::path& file, int width, int height)>;
  void setScreenshotTaker(ScreenshotTaker take) { screenshot_ = std::move(take); }

  // The node a command names: a path from the active scene ("Canvas/Panel/Button") or a
  // bare name found anywhere in it.
  static Node* resolve(std::string_view path);
  static nlohmann::json describeNode(const Node& node);
  // The "text" a query of the node lifts up: the first component's that shows one.
  static std::optional<std::string> shownText(const Node& node);
  static nlohmann::json treeOf(const Node& node, int depth);

 private:
  // What one command does with its fields; answers as run() does.
  using Command = nlohmann::json (Automation::*)(const nlohmann::json& command);
  static const std::pair<std::string_view, Command> commands_[];

  nlohmann::json run(const nlohmann::json& command);
  nlohmann::json tick(const nlohmann::json& command);
  nlohmann::json runFor(const nlohmann::json& command);
  nlohmann::json waitUntil(const nlohmann::json& command);
  nlohmann::json scene(const nlohmann::json& command);
  nlohmann::json query(const nlohmann::json& command);
  nlohmann::json tree(const nlohmann::json& command);
  nlohmann::json prefs(const nlohmann::json& command);
  nlohmann::json pauseOrResume(const nlohmann::json& command);
  nlohmann::json focus(const nlohmann::json& command);
  nlohmann::json quit(const nlohmann::json& command);
  nlohmann::json screenshot(const nlohmann::json& command);
  // click, drag, type and key: `perform` through the app's event system.
  template <ActionResult (*perform)(ui::EventSystem&, const nlohmann::json&)>
  nlohmann::json act(const nlohmann::json& command);

  App& app_;
  FrameRunner advance_;
  ScreenshotTaker screenshot_;
  bool quit_ = false;
};

}  // namespace engine
