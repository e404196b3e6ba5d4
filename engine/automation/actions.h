// The player's actions of the automation interface (click, drag, type, key), carried out
// through the UI's event system exactly as pointer and keyboard input would be.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

struct ActionResult {
  bool ok = true;
  std::string error;
};

// `command` is the whole automation command: click {path}, drag {from, to},
// type {path, text}, key {key}.
ActionResult performAction(const std::string& cmd, const nlohmann::json& command);

}  // namespace engine
