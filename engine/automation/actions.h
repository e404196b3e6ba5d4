// The player's actions of the automation interface (click, drag, type, key), carried out
// through the UI's event system exactly as pointer and keyboard input would be.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

namespace ui {
class EventSystem;
}

struct ActionResult {
  bool ok = true;
  std::string error;
};

// Each takes the whole automation command: click {path}, drag {from, to}, type {path, text},
// key {key}.
ActionResult click(ui::EventSystem& events, const nlohmann::json& command);
ActionResult drag(ui::EventSystem& events, const nlohmann::json& command);
ActionResult typeText(ui::EventSystem& events, const nlohmann::json& command);
ActionResult pressKey(ui::EventSystem& events, const nlohmann::json& command);

}  // namespace engine
