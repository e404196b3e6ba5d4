// The hub's quick reading of the message it relays most: a "call" written in the plain form
// clients write (printable ASCII strings without escapes, integers, no whitespace inside the
// arguments, object keys in sorted order). Such a message is checked to be a whole, valid
// JSON object and its routing fields are read without building a tree; its arguments are
// already in the exact form the full reading would write back, so they are relayed as they
// stand. Anything else (another op, escapes, fractions, a key twice, bad JSON...) is not read
// here and takes the hub's full reading, which answers what is wrong.
#pragma once

#include <optional>
#include <string_view>

namespace roomservice {

struct PlainCall {
  std::string_view target;  // the text of "target"
  std::string_view name;    // the text of "name" (plain, so the same as its JSON)
  std::string_view args;    // the JSON of "args" ("[]" when absent)
};

// The call's fields when `text` is a call in plain form; nullopt otherwise, also when a
// field the hub checks has the wrong kind.
std::optional<PlainCall> readPlainCall(std::string_view text);

}  // namespace roomservice
