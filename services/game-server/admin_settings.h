// Settings of the operators' listener ([admin] of the server's TOML file): where it listens
// (/metrics and the operator console) and the console's token. There is no built-in token:
// without one the console is off and only /metrics is served. The token may stand in the file
// (`token`) or in a file of its own (`token_file`, read at start, surrounding white space
// dropped), which keeps it out of a settings file that is shared or checked in.
#pragma once

#include <optional>
#include <string>

namespace gameserver {

struct AdminSettings {
  bool enabled = true;  // false: no admin listener at all
  std::string listenAddress = "127.0.0.1";
  int port = 8082;          // 0: any free port
  std::string token;        // "" : the console is off
  std::string tokenFile;    // read into `token` by loadAdminSettings / resolveAdminToken
  int sessionMinutes = 60;  // a console session ends after this long without a request
};

// Reads the [admin] table of `path` over the defaults (an unknown key, a wrong type or a bad
// value is an error naming the key). The token file is not read yet: see resolveAdminToken.
std::optional<AdminSettings> loadAdminSettings(const std::string& path, std::string* error);
// Reads `tokenFile` into `token` when set (both set is an error) and checks the token: 16 to
// 256 printable ASCII characters without spaces. "" when fine, else the problem.
std::string resolveAdminToken(AdminSettings& settings);

}  // namespace gameserver
