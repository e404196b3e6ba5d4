// The console's style sheet and script (console.css, console.js beside this file), compiled
// into the server by the build (services/CMakeLists.txt), so the binary needs no files.
#pragma once

#include <string_view>

namespace gameserver::console {

extern const std::string_view kConsoleStyle;
extern const std::string_view kConsoleScript;

}  // namespace gameserver::console
