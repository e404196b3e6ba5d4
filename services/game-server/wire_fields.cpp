/*
 * Looks each field up in the format's table before touching the request, so the table decides both
 * where a value is read from and which type it may be asked for as.
 */
#include "services/game-server/wire_fields.h"

#include <stdexcept>

namespace gameserver {

namespace wire = protocol::wire;

const Params& WireFields::source(std::string_view name, bool wanted(wire::Type)) const {
  const wire::Field* field = format_.field(name);
  if (!field || !wanted(field->type))
    throw std::logic_error(std::string(format_.path) + " has no such field " + std::string(name));
  return field->place == wire::Place::form ? call_.form : call_.params;
}

std::optional<std::int32_t> WireFields::integer(std::string_view name) const {
  return intParam(source(name, [](wire::Type t) { return t == wire::Type::integer; }), name);
}

const std::string* WireFields::text(std::string_view name) const {
  // Rows marked typed are handed out as plain text too; nothing here checks their contents, so
  // that stays with the caller.
  return source(name, [](wire::Type t) { return t == wire::Type::text || t == wire::Type::typed; })
      .find(name);
}

bool WireFields::flag(std::string_view name) const {
  return flagParam(source(name, [](wire::Type t) { return t == wire::Type::flag; }), name);
}

bool isFieldOf(std::string_view name, std::initializer_list<const wire::Format*> formats) {
  for (const wire::Format* format : formats)
    if (format->field(name)) return true;
  return false;
}

}  // namespace gameserver
