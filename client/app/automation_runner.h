// The automation interface of the client program, with or without the window: commands are
// read one per line and answered one per line (engine/automation/automation.h) in virtual
// time that never runs ahead of real network answers, and "screenshot" writes a PNG of what
// the client shows.
#pragma once

#include <istream>
#include <ostream>

namespace engine {
class App;
class Window;
}  // namespace engine

namespace quorlin {

// Headless: serves commands from `in` until "quit" or the end of input. Screenshots are
// drawn offscreen (540x960 unless the command names a size).
void serveAutomation(engine::App& app, std::istream& in, std::ostream& out);

// With the open `window`: the window keeps showing the client and taking the mouse between
// commands (time stands still meanwhile), every frame a command runs is drawn, and a
// screenshot is the window's own picture (an offscreen drawing when the command names a
// size). Commands are read from `in` on a second thread and run on the main thread. Returns
// when "quit" arrives, the input ends, or the window is closed.
void serveAutomationInWindow(engine::App& app, engine::Window& window, std::istream& in,
                             std::ostream& out);

}  // namespace quorlin
