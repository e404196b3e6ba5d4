// Build settings of the client: the game server's base address, the request secret shared
// with the server, the protected store's keys, the app store the build is made for with the
// four store pages, the community and privacy links, and the ad network of rewarded videos.
// Their defaults live in one shipped file (config/client.toml); a --config file and flags
// override them. Nothing here is edited in code to change a deployment.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorlin {

struct BuildSettings {
  std::string serverBase = "http://127.0.0.1:8080/quorlin_php/";
  // The realtime room service online matches meet through.
  std::string roomService = "ws://127.0.0.1:8081/";
  std::string requestSecret;
  std::vector<std::string> protectedStoreKeys;
  // "google_play", "amazon", "samsung", "apple", or "" for a build made for no store.
  std::string store;
  std::string googlePlayLink, amazonLink, samsungLink, appleLink;
  std::string communityLink;
  std::string privacyLink;
  std::string socialPageLink;
  std::string versionText = "1";
  // The ad network rewarded videos come from: "local" (our simulated video) or "none".
  std::string adNetwork = "local";
  double adVideoSeconds = 5;  // length of a local video in the window
};

// Reads `file` over `settings`. Returns an error text when the file cannot be read, a
// field has the wrong type, `store` or `ad_network` names no known one, or
// `ad_video_seconds` lies outside 0..300; fields the file leaves out keep their values.
std::optional<std::string> readBuildSettings(const std::filesystem::path& file,
                                             BuildSettings& settings);

struct BuildInfo;
// The App's BuildInfo from the settings (REQUIRES a store name readBuildSettings accepted;
// anything else counts as no store).
std::unique_ptr<BuildInfo> makeBuildInfo(const BuildSettings& settings);

}  // namespace quorlin
