/*
 * Turns the [admin] table of a TOML file into checked settings, then settles the console's token
 * as a second step. Loading stops at the first problem and yields no settings, with the error text
 * filled in. The token step works on the loaded settings in place, so it has to come after
 * loading, and whoever starts the console needs its answer to be empty first.
 */
#include "services/game-server/admin_settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "services/settings_field.h"

namespace gameserver {

std::optional<AdminSettings> loadAdminSettings(const std::string& path, std::string* error) {
  toml::table table;
  try {
    table = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    *error = path + ": " + std::string(e.description());
    return std::nullopt;
  }
  AdminSettings a;
  const std::set<std::string> keys = {"enabled", "listen_address", "port",
                                      "token",   "token_file",     "session_minutes"};
  // as_table() gives null both for a missing table and for a value of another type; contains()
  // tells them apart. Missing is fine and leaves the defaults, while `admin = 5` is an error.
  const auto* admin = table["admin"].as_table();
  if (table.contains("admin") && !admin) return *error = "admin must be a table", std::nullopt;
  if (admin)
    for (const auto& [key, value] : *admin)
      if (!keys.count(std::string(key.str())))
        return *error = "unknown setting admin." + std::string(key.str()), std::nullopt;
  // Each key is read straight into its member, whose default stands when the file leaves the key
  // out.
  auto field = [&](const char* key, auto& out) {
    return settings::readField(table.at_path(std::string("admin.") + key).node(),
                               std::string("admin.") + key, out, error);
  };
  if (!field("enabled", a.enabled) || !field("listen_address", a.listenAddress) ||
      !field("port", a.port) || !field("token", a.token) || !field("token_file", a.tokenFile) ||
      !field("session_minutes", a.sessionMinutes))
    return std::nullopt;
  if (a.port < 0 || a.port > 65535) return *error = "admin.port must be 0..65535", std::nullopt;
  if (a.sessionMinutes < 1 || a.sessionMinutes > 24 * 60)
    return *error = "admin.session_minutes must be 1..1440", std::nullopt;
  return a;
}

// Call it once per settings object: it leaves the file's text in `token`, so a second call would
// find both members set and refuse.
std::string resolveAdminToken(AdminSettings& a) {
  if (!a.tokenFile.empty()) {
    if (!a.token.empty()) return "set admin.token or admin.token_file, not both";
    std::ifstream in(a.tokenFile, std::ios::binary);
    if (!in) return "cannot read admin.token_file " + a.tokenFile;
    std::stringstream text;
    text << in.rdbuf();
    a.token = text.str();
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    a.token.erase(a.token.begin(), std::find_if_not(a.token.begin(), a.token.end(), blank));
    // base() of the reverse iterator points just past the last non-blank character, so " abc \n"
    // ends as "abc". Text of blanks alone is already empty after the erase above, and this one
    // then removes nothing.
    a.token.erase(std::find_if_not(a.token.rbegin(), a.token.rend(), blank).base(), a.token.end());
    if (a.token.empty()) return "admin.token_file " + a.tokenFile + " is empty";
  }
  // Reached with neither setting given, which is valid and leaves the console off.
  if (a.token.empty()) return "";
  // Codes 33 to 126 pass. Taking the character as unsigned keeps bytes above 127 from turning
  // negative.
  if (a.token.size() < 16 || a.token.size() > 256 ||
      !std::all_of(a.token.begin(), a.token.end(),
                   [](unsigned char c) { return c > 32 && c < 127; }))
    return "the admin token must be 16 to 256 printable characters without spaces";
  return "";
}

}  // namespace gameserver
