// Request texts composed from a format's row (wire_formats.h): the caller names the values
// it sends, the row gives their order, place and the text around them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/wire_formats.h"

namespace protocol::wire {

// One value to send. A flag is sent when given (its text is ignored); a field not given is
// left out. Typed values arrive already percent-encoded.
struct Value {
  std::string_view name;
  std::string text;
};

// base + path + the query fields. Throws std::logic_error for a value that names no field of
// the row (a fault of the caller's code, never of outside input).
std::string plainText(const Format& format, std::span<const Value> values, std::string_view base);
// The signed text: query fields, the key pair with its opening flags, the trailing fields and
// "&crypt=" last. A format with form fields opens with the key pair instead.
std::string signedText(const Format& format, std::span<const Value> values, std::string_view base,
                       std::string_view key, std::string_view secret);
// The POST form of a format with form fields, in row order.
std::vector<std::pair<std::string, std::string>> formFields(const Format& format,
                                                            std::span<const Value> values);

}  // namespace protocol::wire
