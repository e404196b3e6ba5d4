// Runs the client without a window: either in real time until it quits, or under the
// automation interface in virtual time that never runs ahead of real network answers.
#pragma once

#include <istream>
#include <ostream>

namespace engine {
class App;
}

namespace quorlin {

// Frames in real time at the App's target frame rate until it asks to quit.
void runHeadless(engine::App& app);
// Serves automation commands from `in` until "quit" or the end of input.
void serveAutomation(engine::App& app, std::istream& in, std::ostream& out);
// Advances virtual time by `seconds`, jumping to wake-ups, but while HTTP requests are
// under way only as fast as real time passes.
void advanceFollowingNetwork(engine::App& app, double seconds);

}  // namespace quorlin
