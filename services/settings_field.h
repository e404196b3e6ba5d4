// One setting of a TOML settings file read into a typed field, shared by the game server's
// and the room service's settings. A missing key keeps the field's default. A value of the
// wrong kind, or one beyond the field's type, is refused with a message naming the key
// ("rooms.port must be an integer"): it is never wrapped into some other, valid-looking value.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace settings {

// True when `node` is absent or was stored into `out`; false with `*error` set otherwise.
template <typename T>
bool readField(const toml::node* node, const std::string& name, T& out, std::string* error) {
  if (!node) return true;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!node->is_string()) return *error = name + " must be a string", false;
    out = node->value<std::string>().value();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!node->is_boolean()) return *error = name + " must be true or false", false;
    out = node->value<bool>().value();
  } else {
    static_assert(std::is_integral_v<T>, "settings are texts, booleans or integers");
    if (!node->is_integer()) return *error = name + " must be an integer", false;
    const std::int64_t value = node->value<std::int64_t>().value();
    if constexpr (std::is_unsigned_v<T>) {
      if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max())
        return *error = name + " is out of range", false;
    } else if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
      return *error = name + " is out of range", false;
    }
    out = static_cast<T>(value);
  }
  return true;
}

}  // namespace settings
