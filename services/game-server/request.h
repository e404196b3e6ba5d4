// One HTTP request as the game server sees it, independent of the socket front: the method,
// the target exactly as it arrived (path and query, escapes untouched) and the body. The
// in-process transport of the tests builds these directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver {

struct Request {
  std::string method;  // "GET" or "POST"
  std::string target;  // "/quorlin_php/login.php?id=12"
  std::string body;    // form-urlencoded fields of a POST
  std::string peer;    // the client's network address ("1.2.3.4"), "" when not known
};

struct Answer {
  int status = 200;
  std::string body;
};

// Parameters in their order of arrival, values percent-decoded. A name may repeat; find()
// then returns the first.
class Params {
 public:
  // Splits "a=1&b=2" at "&" and "="; a piece without "=" gets an empty value.
  static Params parse(std::string_view query);

  const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }
  const std::string* find(std::string_view name) const;
  std::size_t count(std::string_view name) const;
  bool empty() const { return items_.empty(); }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

// An int32 parameter; nullopt when absent, repeated or not decimal int32.
std::optional<std::int32_t> intParam(const Params& params, std::string_view name);
// A flag parameter ("&draw=1"): set only when present with the value "1".
bool flagParam(const Params& params, std::string_view name);

// Full percent-decoding of a query value ("%41" -> "A"); malformed escapes stay as written.
std::string percentDecode(std::string_view text);
// Undoes only the escapes a HTTP layer adds for bytes above 127 ("%C3%A9" -> UTF-8 bytes),
// leaving every other character and escape as the client wrote it: the text it signed.
std::string decodeNonAscii(std::string_view text);

}  // namespace gameserver
