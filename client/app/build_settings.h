// Build settings of the client: the game server's base address, the request secret shared
// with the server, the protected store's keys and the store, community and privacy links.
// Their defaults live in one shipped file (config/client.toml); a --config file and flags
// override them. Nothing here is edited in code to change a deployment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorlin {

struct BuildSettings {
  std::string serverBase = "http://127.0.0.1:8080/quorlin_php/";
  std::string requestSecret;
  std::vector<std::string> protectedStoreKeys;
  std::string storePageLink;
  std::string communityLink;
  std::string privacyLink;
  std::string versionText = "1";
};

// Reads `file` over `settings`. Returns an error text when the file cannot be read or a
// field has the wrong type; fields the file leaves out keep their values.
std::optional<std::string> readBuildSettings(const std::filesystem::path& file,
                                             BuildSettings& settings);

}  // namespace quorlin
