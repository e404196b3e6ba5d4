#include "services/room-service/plain_call.h"

#include <cstddef>

namespace roomservice {

namespace {

constexpr int kMaxDepth = 32;

// Reads plain JSON values: each one is exactly what nlohmann's dump() writes for it, so a
// value read here can be relayed as it stands.
struct Scanner {
  const char* p;
  const char* end;

  void space() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  }
  bool at(char c) const { return p < end && *p == c; }

  // A string of printable ASCII without escapes; `text` gets what is between the quotes.
  bool string(std::string_view& text) {
    if (!at('"')) return false;
    const char* start = ++p;
    while (p < end && *p != '"') {
      const auto c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c > 0x7E || c == '\\') return false;
      ++p;
    }
    if (p == end) return false;
    text = std::string_view(start, static_cast<std::size_t>(p - start));
    ++p;
    return true;
  }

  // An integer as dump() writes it: no "-0", no leading zero, no fraction or exponent, and
  // within 64 bits (nineteen digits always are; a negative one down to -2^63).
  bool integer() {
    const bool negative = at('-');
    if (negative) ++p;
    if (p == end || *p < '0' || *p > '9') return false;
    if (*p == '0') {
      ++p;
      if (negative) return false;
    } else {
      const char* digits = p;
      while (p < end && *p >= '0' && *p <= '9') ++p;
      const std::string_view number(digits, static_cast<std::size_t>(p - digits));
      if (number.size() > 19 || (negative && number.size() == 19 && number > "9223372036854775808"))
        return false;
    }
    return !(p < end && (*p == '.' || *p == 'e' || *p == 'E' || (*p >= '0' && *p <= '9')));
  }

  bool word(std::string_view w) {
    if (static_cast<std::size_t>(end - p) < w.size() || std::string_view(p, w.size()) != w)
      return false;
    p += w.size();
    return true;
  }

  // A value with no whitespace inside; object keys strictly ascending (as dump() orders
  // them, and no key twice).
  bool value(int depth) {
    if (p == end || depth > kMaxDepth) return false;
    switch (*p) {
      case '"': {
        std::string_view ignored;
        return string(ignored);
      }
      case '[':
        ++p;
        if (at(']')) return ++p, true;
        for (;;) {
          if (!value(depth + 1)) return false;
          if (at(',')) {
            ++p;
            continue;
          }
          return at(']') && (++p, true);
        }
      case '{': {
        ++p;
        if (at('}')) return ++p, true;
        std::string_view last;
        for (bool first = true;; first = false) {
          std::string_view key;
          if (!string(key) || (!first && !(last < key)) || !at(':')) return false;
          last = key;
          ++p;
          if (!value(depth + 1)) return false;
          if (at(',')) {
            ++p;
            continue;
          }
          return at('}') && (++p, true);
        }
      }
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return integer();
    }
  }
};

}  // namespace

std::optional<PlainCall> readPlainCall(std::string_view text) {
  Scanner s{text.data(), text.data() + text.size()};
  s.space();
  if (!s.at('{')) return std::nullopt;
  ++s.p;
  s.space();
  PlainCall call;
  bool haveOp = false, haveTarget = false, haveName = false, haveArgs = false;
  for (;;) {
    std::string_view key;
    if (!s.string(key)) return std::nullopt;
    s.space();
    if (!s.at(':')) return std::nullopt;
    ++s.p;
    s.space();
    const char* start = s.p;
    // The fields the hub reads must be there once (the full reading keeps the last of
    // repeated keys) and of the right kind.
    auto textField = [&](bool& have, std::string_view& out) {
      if (have || !s.string(out)) return false;
      have = true;
      return true;
    };
    if (key == "op") {
      std::string_view op;
      if (!textField(haveOp, op) || op != "call") return std::nullopt;
    } else if (key == "target") {
      if (!textField(haveTarget, call.target)) return std::nullopt;
    } else if (key == "name") {
      if (!textField(haveName, call.name)) return std::nullopt;
    } else {
      if (!s.value(0)) return std::nullopt;
      if (key == "args") {
        if (haveArgs || *start != '[') return std::nullopt;
        haveArgs = true;
        call.args = std::string_view(start, static_cast<std::size_t>(s.p - start));
      }
    }
    s.space();
    if (s.at(',')) {
      ++s.p;
      s.space();
      continue;
    }
    if (!s.at('}')) return std::nullopt;
    ++s.p;
    break;
  }
  s.space();
  if (s.p != s.end || !haveOp || !haveTarget || !haveName) return std::nullopt;
  if (!haveArgs) call.args = "[]";
  return call;
}

}  // namespace roomservice
