/*
 * Turns one JSON command into one call on the UI event system. Each action checks its fields first
 * and returns at the first that is absent, of the wrong type or names nothing, so a faulty command
 * sends no input. The event system's own verdict then becomes the result, with its message kept
 * just when it refused.
 */
#include "engine/automation/actions.h"

#include "engine/automation/automation.h"
#include "engine/scene/node.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

namespace engine {
namespace {

ActionResult fail(std::string reason) { return {false, std::move(reason)}; }

ActionResult fromUi(const ui::UiResult& r) { return {r.ok, r.ok ? std::string() : r.message}; }

// The node named by a string field, or why there is none.
Node* nodeField(const nlohmann::json& command, const char* field, std::string& error) {
  auto it = command.find(field);
  if (it == command.end() || !it->is_string()) {
    error = std::string("missing \"") + field + "\"";
    return nullptr;
  }
  Node* node = Automation::resolve(it->get<std::string>());
  // A string that resolves to nothing gets its own message, so the caller can tell a wrong path
  // from an absent field.
  if (!node) error = "no node \"" + it->get<std::string>() + "\"";
  return node;
}

}  // namespace

ActionResult click(ui::EventSystem& events, const nlohmann::json& command) {
  std::string error;
  Node* node = nodeField(command, "path", error);
  // A null node means nodeField has already filled in the error.
  return node ? fromUi(events.click(*node)) : fail(error);
}

ActionResult drag(ui::EventSystem& events, const nlohmann::json& command) {
  std::string error;
  Node* from = nodeField(command, "from", error);
  // With both paths wrong the answer names `from`, as `to` has not been looked up yet.
  if (!from) return fail(error);
  Node* to = nodeField(command, "to", error);
  return to ? fromUi(events.drag(*from, *to)) : fail(error);
}

ActionResult typeText(ui::EventSystem& events, const nlohmann::json& command) {
  std::string error;
  Node* node = nodeField(command, "path", error);
  if (!node) return fail(error);
  auto* field = node->getComponent<ui::InputField>();
  if (!field) return fail("\"" + node->path() + "\" has no input field");
  auto text = command.find("text");
  if (text == command.end() || !text->is_string()) return fail("missing \"text\"");
  return fromUi(events.type(*field, text->get<std::string>()));
}

ActionResult pressKey(ui::EventSystem& events, const nlohmann::json& command) {
  auto name = command.find("key");
  if (name == command.end() || !name->is_string()) return fail("missing \"key\"");
  auto key = ui::keyFromName(name->get<std::string>());
  if (!key) return fail("unknown key \"" + name->get<std::string>() + "\"");
  return fromUi(events.key(*key));
}

}  // namespace engine
