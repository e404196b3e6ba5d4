// What the client build says about itself: its version text, the client version number the
// server may refuse, and the app-store page the build is made for. Provided to the App at
// start-up from the build settings (config/client.toml); the version notice of the login
// screen and the lobby's rating prompt open the store page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/app.h"

namespace quorlin {

enum class Store { none, googlePlay, amazon, samsung, apple };

// "google_play", "amazon", "samsung", "apple" or "" (none); nullopt for anything else.
std::optional<Store> storeFromName(std::string_view name);

struct BuildInfo : engine::Service {
  std::string versionText = "1";  // the application's version text ("V. 1_44")
  Store store = Store::none;
  std::string googlePlayLink, amazonLink, samsungLink, appleLink;
  // The players' forum and the privacy policy, opened from the lobby's settings.
  std::string communityLink, privacyLink;
  // The game's page on the social network (the ladders' follow-us panel).
  std::string socialPageLink;
};

namespace Utils {

// The client version number: shown on the login screen, sent as the room service's game
// version text and compared with the lowest version the server accepts.
inline constexpr std::int32_t SERVER_VERSION = 44;

// The store page of the build's store, or "" when the build names none (or the App has no
// BuildInfo).
std::string GetMarketURL();

}  // namespace Utils
}  // namespace quorlin
