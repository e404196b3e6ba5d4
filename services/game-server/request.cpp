/*
 * Turns query and form text into an ordered list of names and values and reads typed values from
 * it. Params::parse() cuts at the raw separators first and decodes each half afterwards, so an
 * escaped "%26" lands inside a value instead of splitting it. Both public decoders share one loop
 * and differ in which decoded bytes they accept.
 */
#include "services/game-server/request.h"

#include "services/game-server/validation.h"

namespace gameserver {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes "%XX" escapes whose byte satisfies `keep`; everything else is copied.
template <typename Keep>
std::string decodeEscapes(std::string_view text, Keep keep) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a trailing "%4" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        auto byte = static_cast<unsigned char>(hi * 16 + lo);
        if (keep(byte)) {
          out.push_back(static_cast<char>(byte));
          // Skips the two digits, so the output is not decoded again: "%2541" becomes "%41".
          i += 2;
          continue;
        }
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

Params Params::parse(std::string_view query) {
  Params params;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (piece.empty()) continue;
    // The first "=" separates, so "a=b=c" has the value "b=c".
    auto eq = piece.find('=');
    std::string name = percentDecode(piece.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : percentDecode(piece.substr(eq + 1));
    params.items_.emplace_back(std::move(name), std::move(value));
  }
  return params;
}

const std::string* Params::find(std::string_view name) const {
  // The pointer refers into items_ and is valid only while this object lives unchanged.
  for (const auto& [n, v] : items_)
    if (n == name) return &v;
  return nullptr;
}

std::size_t Params::count(std::string_view name) const {
  std::size_t n = 0;
  for (const auto& item : items_) n += item.first == name;
  return n;
}

std::optional<std::int32_t> intParam(const Params& params, std::string_view name) {
  const std::string* text = params.find(name);
  if (!text || params.count(name) != 1) return std::nullopt;
  return parseInt32(*text);
}

bool flagParam(const Params& params, std::string_view name) {
  // The first occurrence decides: "draw=0&draw=1" is not set.
  const std::string* text = params.find(name);
  return text && *text == "1";
}

std::string percentDecode(std::string_view text) {
  return decodeEscapes(text, [](unsigned char) { return true; });
}

std::string decodeNonAscii(std::string_view text) {
  return decodeEscapes(text, [](unsigned char byte) { return byte >= 0x80; });
}

}  // namespace gameserver
