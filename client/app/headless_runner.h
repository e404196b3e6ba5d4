// Runs the client without a window in real time until it quits, and the virtual time of the
// automation interface (automation_runner.h), which never runs ahead of real network answers.
#pragma once

namespace engine {
class App;
}

namespace quorlin {

// Frames in real time at the App's target frame rate until it asks to quit.
void runHeadless(engine::App& app);
// Advances virtual time by `seconds`, jumping to wake-ups, but while HTTP requests are
// under way or the match screen is connected to the room service only as fast as real time
// passes.
void advanceFollowingNetwork(engine::App& app, double seconds);

}  // namespace quorlin
