// The client's scenes, in the order the game reaches them. The first is opened at start.
#pragma once

#include <array>
#include <string_view>

namespace engine {
class App;
}

namespace quorlin {

inline constexpr std::array<std::string_view, 3> kScenes{"Login", "Lobby", "Game"};
inline constexpr std::string_view kFirstScene = kScenes[0];

// Registers every component type the layouts of these scenes attach (engine UI components
// and the game's behaviours) in the App's component registry.
void registerComponents(engine::App& app);

}  // namespace quorlin
