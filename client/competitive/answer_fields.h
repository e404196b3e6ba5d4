// Readers for the pieces of the arena and ladder answers: a field that must be a plain
// decimal integer (no sign, no white space, nothing after it) and a JSON member that must be
// a text. Anything else reads as "missing", which the callers treat as an unreadable answer.
#pragma once

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlin::competitive {

inline std::optional<std::int32_t> integer(std::string_view text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The member `name` of `item` when it is a text, else "".
inline std::string member(const nlohmann::json& item, const char* name) {
  auto it = item.find(name);
  return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace quorlin::competitive
