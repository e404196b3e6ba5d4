// A request's fields read by its format's row (protocol/wire_formats.h): query fields from
// the query, form fields from the POST form, each as its row's type. Asking for a name the
// row does not hold, or as another type, throws std::logic_error (a fault of the handler,
// answered 500), so the handlers cannot drift from the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/wire_formats.h"
#include "services/game-server/routes.h"

namespace gameserver {

class WireFields {
 public:
  WireFields(const protocol::wire::Format& format, const Call& call)
      : format_(format), call_(call) {}

  // A decimal int32; nullopt when absent, repeated or not one.
  std::optional<std::int32_t> integer(std::string_view name) const;
  // The decoded text; nullptr when absent.
  const std::string* text(std::string_view name) const;
  // Present with the value "1".
  bool flag(std::string_view name) const;

 private:
  const Params& source(std::string_view name, bool wanted(protocol::wire::Type)) const;

  const protocol::wire::Format& format_;
  const Call& call_;
};

// Whether `name` is a field of any of the formats.
bool isFieldOf(std::string_view name, std::initializer_list<const protocol::wire::Format*> formats);

}  // namespace gameserver
