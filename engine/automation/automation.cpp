/*
 * Lets a client steer the app with one JSON object per line and answers each with one line of
 * JSON. serve reads the lines, handle parses a command and turns exceptions into failure answers,
 * and run finds the handler by name in the command table. Handlers move the app's time forward,
 * look up nodes by path, read or set preferences, or pass player input to the UI. Commands run
 * strictly one after another, since serve writes an answer before it reads the next line.
 */
#include "engine/automation/automation.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/automation/actions.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/preference_store.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr double kDefaultWaitTimeout = 30;  // seconds of engine time
constexpr int kMaxTickFrames = 1'000'000;
// The longest stretch of engine time one command may move through ("run", "wait-until").
constexpr double kMaxCommandSeconds = 7 * 24 * 3600;

json failure(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }

json colourJson(Color c) {
  // Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 + 0.5 = 128. Values outside 0..1 are not
  // clamped.
  auto ch = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
  return json::array({ch(c.r), ch(c.g), ch(c.b), ch(c.a)});
}

// The value of a string field of a command, or an error text when it is missing.
const std::string* stringField(const json& command, const char* name) {
  auto it = command.find(name);
  if (it == command.end() || !it->is_string()) return nullptr;
  // The pointer leads into the command itself, so it holds only while the command lives unchanged.
  return it->get_ptr<const std::string*>();
}

// A JSON number as an integer in [min, max]; nullopt when it is not a number or lies outside
// (read unchecked, 1e30 frames would not fit an int). Fractions are cut towards zero, as they
// always were.
std::optional<std::int64_t> integerValue(const json& value, std::int64_t min, std::int64_t max) {
  // This case must come first, because nlohmann counts unsigned numbers as integers too: 2^64 - 1
  // read as a signed value would be -1 and could pass the range test. Testing max alone is enough
  // as long as min is not above 0.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (n < min || n > max) return std::nullopt;
    return n;
  }
  if (value.is_number_float()) {
    double n = value.get<double>();
    // The negated form refuses NaN as well, for which both comparisons are false. The range is
    // tested before the cut: with min 0, -0.5 is refused although it would cut to 0.
    if (!(n >= static_cast<double>(min) && n <= static_cast<double>(max))) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  return std::nullopt;
}

// integerValue of a command's field; `fallback` when the field is absent.
std::optional<std::int64_t> integerField(const json& command, const char* name,
                                         std::int64_t fallback, std::int64_t min,
                                         std::int64_t max) {
  auto it = command.find(name);
  // A field that is present but no number, null included, gives nullopt and not the fallback.
  return it == command.end() ? fallback : integerValue(*it, min, max);
}

}  // namespace

Automation::Automation(App& app) : app_(app) {
  advance_ = [this](double seconds) {
    // Jump through pending wake-ups so that long waits cost few frames.
    app_.advance(seconds);
  };
}

// A path without "/#" goes whole to the scene manager. Otherwise the part before the first "/#" is
// looked up there and the rest is walked step by step: in "Hand_Player/#0/Image" the hash is found
// at 11, so the walk goes from Hand_Player to its child 0 and then to Image.
Node* Automation::resolve(std::string_view path) {
  auto* scenes = App::current().find<SceneManager>();
  if (!scenes || path.empty()) return nullptr;
  auto hash = path.find("/#");
  if (hash == std::string_view::npos) return scenes->find(path);
  // "Hand_Player/#0": children of one name told apart by their place.
  Node* at = scenes->find(path.substr(0, hash));
  std::string_view rest = path.substr(hash + 1);
  while (at && !rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.size() > 1 && part[0] == '#') {
      auto index = text::parseInt(part.substr(1));
      // An index that is negative or no number ends the walk with null, while a lone "#" is looked
      // up as a name.
      at = index && *index >= 0 ? at->child(static_cast<std::size_t>(*index)) : nullptr;
    } else {
      at = at->find(part);
    }
  }
  return at;
}

json Automation::describeNode(const Node& node) {
  json out = {{"name", node.name()},
              {"path", node.path()},
              {"active", node.activeSelf()},
              {"activeInHierarchy", node.activeInHierarchy()},
              {"position", {node.rect().position.x, node.rect().position.y}},
              {"size", {node.size().x, node.size().y}},
              {"color", colourJson(node.color)}};
  json children = json::array();
  for (auto& c : node.children()) children.push_back(c->name());
  out["children"] = std::move(children);
  json components = json::object();
  for (auto& c : node.components()) {
    json state = json::object();
    c->describe(state);
    state["enabled"] = c->enabled();
    // Common fields are lifted up so that checks read simply ("text", "sprite").
    for (const char* field : {"sprite", "interactable", "isOn", "value"})
      if (state.contains(field) && !out.contains(field)) out[field] = state[field];
    // The move comes last because the lifted fields are copied from state above. The key is the
    // type name, so of two components of one type the later replaces the earlier.
    components[c->typeName()] = std::move(state);
  }
  out["components"] = std::move(components);
  if (auto text = shownText(node)) out["text"] = std::move(*text);
  return out;
}

std::optional<std::string> Automation::shownText(const Node& node) {
  for (auto& c : node.components())
    if (auto text = c->shownText()) return text;
  return std::nullopt;
}

json Automation::treeOf(const Node& node, int depth) {
  json out = {{"name", node.name()}, {"active", node.activeSelf()}};
  // Depth counts down and stops at 0, where a node with children looks just like a leaf. The
  // default -1 moves on to -2 and -3, away from 0, and so covers the whole subtree.
  if (depth != 0 && node.childCount() > 0) {
    json children = json::array();
    for (auto& c : node.children()) children.push_back(treeOf(*c, depth - 1));
    out["children"] = std::move(children);
  }
  return out;
}

json Automation::handle(std::string_view line) {
  // With exceptions switched off, bad JSON comes back as a discarded value; a throw here would
  // escape, as the try starts further down.
  json command = json::parse(line, nullptr, false);
  if (command.is_discarded() || !command.is_object()) return failure("not a JSON object");
  try {
    json answer = run(command);
    // The id is copied back as it came, whatever its type, so that a client can pair answers with
    // commands; failures returned by a handler get it too.
    if (auto id = command.find("id"); id != command.end()) answer["id"] = *id;
    return answer;
  } catch (const std::exception& e) {
    // A command that trips over a broken value answers with the reason; the client goes on.
    return failure(std::string("command failed: ") + e.what());
  }
}

// Every command by name. Commands that share a handler ("pause" and "resume") tell each other
// apart by the command's own "cmd".
const std::pair<std::string_view, Automation::Command> Automation::commands_[] = {
    {"tick", &Automation::tick},
    {"run", &Automation::runFor},
    {"wait-until", &Automation::waitUntil},
    {"scene", &Automation::scene},
    {"query", &Automation::query},
    {"tree", &Automation::tree},
    {"prefs", &Automation::prefs},
    {"pause", &Automation::pauseOrResume},
    {"resume", &Automation::pauseOrResume},
    {"focus", &Automation::focus},
    {"quit", &Automation::quit},
    {"screenshot", &Automation::screenshot},
    {"click", &Automation::act<click>},
    {"drag", &Automation::act<drag>},
    {"type", &Automation::act<typeText>},
    {"key", &Automation::act<pressKey>},
};

json Automation::run(const json& command) {
  const std::string* cmd = stringField(command, "cmd");
  if (!cmd) return failure("missing \"cmd\"");
  for (const auto& [name, handler] : commands_)
    if (name == *cmd) return (this->*handler)(command);
  return failure("unknown command \"" + *cmd + "\"");
}

json Automation::screenshot(const json& command) {
  const std::string* file = stringField(command, "file");
  if (!file || file->empty()) return failure("missing \"file\"");
  auto width = integerField(command, "width", 0, 0, 8192);
  auto height = integerField(command, "height", 0, 0, 8192);
  if (!width || !height) return failure("width and height must lie in 0..8192");
  if (!screenshot_) return failure("this client takes no screenshots");
  if (auto error = screenshot_(*file, static_cast<int>(*width), static_cast<int>(*height)))
    return failure(*error);
  return {{"ok", true}, {"file", *file}};
}

json Automation::tick(const json& command) {
  auto frames = integerField(command, "frames", 1, 0, kMaxTickFrames);
  if (!frames) return failure("frames out of range");
  // A quit during the loop ends it early, so fewer frames than asked may run; the answer gives the
  // frame count actually reached.
  for (std::int64_t i = 0; i < *frames && !app_.quitRequested(); ++i) app_.runFrame();
  return {{"ok", true}, {"time", app_.time()}, {"frame", app_.frameCount()}};
}

json Automation::runFor(const json& command) {
  double seconds = command.value("seconds", 0.0);
  if (!(seconds >= 0 && seconds <= kMaxCommandSeconds)) return failure("seconds out of range");
  advance_(seconds);
  return {{"ok", true}, {"time", app_.time()}, {"frame", app_.frameCount()}};
}

json Automation::scene(const json&) {
  auto* scenes = app_.find<SceneManager>();
  return {{"ok", true}, {"scene", scenes ? scenes->activeName() : ""}};
}

json Automation::query(const json& command) {
  const std::string* path = stringField(command, "path");
  if (!path) return failure("missing \"path\"");
  Node* node = resolve(*path);
  if (!node) return failure("no node \"" + *path + "\"");
  json answer = describeNode(*node);
  answer["ok"] = true;
  return answer;
}

json Automation::tree(const json& command) {
  auto* scenes = app_.find<SceneManager>();
  if (!scenes || !scenes->active()) return failure("no scene");
  auto depthField = integerField(command, "depth", -1, std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max());
  if (!depthField) return failure("depth out of range");
  int depth = static_cast<int>(*depthField);
  const Node* from = &scenes->active()->root();
  if (const std::string* path = stringField(command, "path")) {
    from = resolve(*path);
    if (!from) return failure("no node \"" + *path + "\"");
  }
  json answer = {{"ok", true}, {"scene", scenes->activeName()}, {"tree", treeOf(*from, depth)}};
  // The persistent nodes have a root of their own, so a dump of the whole scene adds them, while a
  // dump of a single node below the root leaves them out.
  if (from == &scenes->active()->root())
    answer["persistent"] = treeOf(scenes->persistentRoot(), depth);
  return answer;
}

json Automation::prefs(const json& command) {
  auto* store = app_.find<PreferenceStore>();
  if (!store) return failure("no preference store");
  // Setting comes before reading, so the answer shows the values just stored. Pairs are stored one
  // by one: with {"a": 1, "b": true} the command fails at b, but a stays set.
  if (auto set = command.find("set"); set != command.end()) {
    if (!set->is_object()) return failure("\"set\" must be an object");
    for (auto& [key, value] : set->items()) {
      // A number beyond int32 is refused rather than stored wrapped around.
      if (value.is_number_integer() && integerValue(value, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()))
        store->setInt(key, value.get<std::int32_t>());
      else if (value.is_string())
        store->setString(key, value.get<std::string>());
      else
        return failure("preference \"" + key + "\" must be an integer or a string");
    }
  }
  json values = json::object();
  auto emit = [&](const std::string& key) {
    // An unknown key is answered as null, which tells it apart from a stored 0 or empty string.
    if (!store->hasKey(key))
      values[key] = nullptr;
    else if (store->isInt(key))
      values[key] = store->getInt(key);
    else
      values[key] = store->getString(key);
  };
  if (auto keys = command.find("keys"); keys != command.end() && keys->is_array()) {
    for (auto& k : *keys)
      if (k.is_string()) emit(k.get<std::string>());
  } else {
    for (auto& key : store->keys()) emit(key);
  }
  return {{"ok", true}, {"values", std::move(values)}};
}

json Automation::pauseOrResume(const json& command) {
  app_.setPaused(command.value("cmd", std::string()) == "pause");
  return {{"ok", true}, {"paused", app_.paused()}};
}

json Automation::focus(const json& command) {
  app_.setFocused(command.value("focused", true));
  return {{"ok", true}, {"focused", app_.focused()}};
}

json Automation::quit(const json&) {
  // This flag ends serve's loop, but only after the answer to this command has been written.
  quit_ = true;
  app_.quit();
  return {{"ok", true}};
}

// One body serves the player actions. The action is a template argument because the command table
// holds plain member pointers, which cannot carry a function along.
template <ActionResult (*perform)(ui::EventSystem&, const json&)>
json Automation::act(const json& command) {
  auto* events = app_.find<ui::EventSystem>();
  if (!events) return failure("this client has no event system");
  ActionResult result = perform(*events, command);
  if (!result.ok) return failure(result.error);
  return {{"ok", true}};
}

json Automation::waitUntil(const json& command) {
  const std::string* path = stringField(command, "path");
  if (!path) return failure("missing \"path\"");
  std::string state = command.value("state", std::string("active"));
  const std::string* text = stringField(command, "text");
  double timeout = command.value("timeout", kDefaultWaitTimeout);
  // Bounded like "run": a wait of 1e9 seconds would step the client for ever.
  if (!(timeout >= 0 && timeout <= kMaxCommandSeconds)) return failure("timeout out of range");
  if (state != "active" && state != "inactive" && state != "exists" && state != "gone")
    return failure("state must be active, inactive, exists or gone");

  // The path is resolved anew on each check, as nodes may come and go between slices. A missing
  // node satisfies "gone" and no other state. A given text must match too, and a node that shows
  // none fails it, but "gone" answers before the text is looked at.
  auto holds = [&]() -> bool {
    Node* node = resolve(*path);
    if (state == "gone") return node == nullptr;
    if (!node) return false;
    if (state == "active" && !node->activeInHierarchy()) return false;
    if (state == "inactive" && node->activeInHierarchy()) return false;
    if (text && shownText(*node) != *text) return false;
    return true;
  };
  const double end = app_.time() + timeout;
  // Small slices keep the check close to the frame on which the state appears.
  const double slice = 0.1;
  // The state is tested before the time limit, so one that already holds answers without moving
  // time, and a timeout of 0 is a single check.
  while (!holds()) {
    // The 1e-9 absorbs the rounding left by adding up many slices, which could otherwise cost one
    // more tiny step.
    if (app_.time() >= end - 1e-9 || app_.quitRequested())
      return {{"ok", false}, {"error", "timed out"}, {"time", app_.time()}};
    // The last slice is cut to the time left: a timeout of 0.25 asks for 0.1, 0.1 and then about
    // 0.05.
    advance_(std::min(slice, end - app_.time()));
  }
  return {{"ok", true}, {"time", app_.time()}};
}

void Automation::serve(std::istream& in, std::ostream& out) {
  std::string line;
  // The quit tests stand before getline, which would otherwise block for one more line after a
  // quit.
  while (!quit_ && !app_.quitRequested() && std::getline(in, line)) {
    // Blank lines get no answer; the '\r' covers empty lines that end in CRLF.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // Flushed for each answer, since a client that waits for it before sending its next command
    // would otherwise hang.
    out << handle(line).dump() << '\n' << std::flush;
  }
}

}  // namespace engine
