/*
 * Builds request texts by walking the fields of a format row, so the row and not the caller
 * decides the order. Each public function first rejects unknown names, then uses eachGiven to pick
 * the given fields of one place at a time. For a format with form fields, signedText carries the
 * key but none of the fields; formFields supplies those for the POST body.
 */
#include "protocol/wire_text.h"

#include <stdexcept>

#include "protocol/signed_request.h"

namespace protocol::wire {
namespace {

void checkNames(const Format& format, std::span<const Value> values) {
  for (const Value& v : values)
    if (!format.field(v.name))
      throw std::logic_error(std::string(v.name) + " is no field of " + std::string(format.path));
}

// The first of two values with the same name wins. A nullptr makes eachGiven leave the field out.
const Value* valueOf(std::span<const Value> values, std::string_view name) {
  for (const Value& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

// The view borrows the caller's text, so it must not outlive `values`.
std::string_view textOf(const Field& field, const Value& value) {
  return field.type == Type::flag ? std::string_view("1") : std::string_view(value.text);
}

// Appends "&name=value" for the given fields of `place`, in row order.
template <typename Append>
void eachGiven(const Format& format, std::span<const Value> values, Place place, Append append) {
  for (const Field& field : format.fields)
    if (field.place == place)
      if (const Value* value = valueOf(values, field.name)) append(field, textOf(field, *value));
}

}  // namespace

std::string plainText(const Format& format, std::span<const Value> values, std::string_view base) {
  checkNames(format, values);
  std::string text;
  text.append(base).append(format.path);
  // Turns to '&' once a field is written: id 7 and elo 1200 give "findEnemy.php?id=7&elo=1200",
  // and with no query value the text ends at the path.
  char separator = '?';
  eachGiven(format, values, Place::query, [&](const Field& field, std::string_view value) {
    text.append(1, separator).append(field.name).append("=").append(value);
    separator = '&';
  });
  return text;
}

std::string signedText(const Format& format, std::span<const Value> values, std::string_view base,
                       std::string_view key, std::string_view secret) {
  checkNames(format, values);
  bool withForm = false;
  // One form field in the row is enough, even when the caller gives it no value.
  for (const Field& field : format.fields) withForm |= field.place == Place::form;
  if (withForm)
    return SignedRequest::openedWithKey(base, format.path, key, secret).signedText(secret);
  std::string first(format.path);
  std::string rest;
  char separator = '?';
  eachGiven(format, values, Place::query, [&](const Field& field, std::string_view value) {
    // The separator is still '?' only for the first given field: idw 3 and elow 1200 split into
    // "updateElo.php?idw=3" and "&elow=1200".
    std::string& to = separator == '?' ? first : rest;
    to.append(1, separator).append(field.name).append("=").append(value);
    separator = '&';
  });
  std::string opening;
  eachGiven(format, values, Place::opening, [&](const Field& field, std::string_view value) {
    opening.append("&").append(field.name).append("=").append(value);
  });
  // The flags must come before the fragment, because together they open the key pair.
  opening.append(kKeyFragment);
  SignedRequest request(base, first, rest);
  request.keyPair(key, secret, opening);
  // Trailing fields go in after the key pair and before the final signing, since the digest covers
  // them.
  eachGiven(format, values, Place::trailing, [&](const Field& field, std::string_view value) {
    request.flag("&" + std::string(field.name) + "=" + std::string(value));
  });
  return request.signedText(secret);
}

std::vector<std::pair<std::string, std::string>> formFields(const Format& format,
                                                            std::span<const Value> values) {
  checkNames(format, values);
  std::vector<std::pair<std::string, std::string>> form;
  eachGiven(format, values, Place::form, [&](const Field& field, std::string_view value) {
    form.emplace_back(field.name, value);
  });
  return form;
}

}  // namespace protocol::wire
