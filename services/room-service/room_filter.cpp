/*
 * Turns a filter text into a flat vector of nodes and evaluates that tree against a room's listed
 * properties. RoomFilter::parse checks the length and hands the text to FilterParser, whose
 * advance() makes one token at a time while the parse methods, one per precedence level, add nodes
 * and return their index, or -1 once a problem is noted. matches() then walks from the root in
 * three-valued logic. Parser and filter are tied by reference, so the filter must outlive the
 * parser; afterwards the nodes own their texts and the source text may go.
 */
#include "services/room-service/room_filter.h"

#include <cctype>
#include <charconv>

namespace roomservice {

namespace {

enum class Tok { end, name, integer, text, lparen, rparen, compare, kwAnd, kwOr, kwNot };

// raw is a view into the filter text (or an operator literal), so a token is good only while that
// text lives; text is an owned copy that can be moved into a node.
struct Token {
  Tok kind = Tok::end;
  std::size_t at = 0;    // byte offset, for errors
  std::string_view raw;  // the token as written
  std::string text;      // a text literal without quotes; a property name
  std::int64_t number = 0;
};

// Expects b in capitals, since just a is converted: "and" matches "AND", but passing "and" as b
// would fail.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Recursive descent over a token stream read on demand.
class FilterParser {
 public:
  FilterParser(std::string_view text, RoomFilter& out) : text_(text), out_(out) {}

  bool run(std::string* error) {
    if (!advance()) return fail(error);
    // A text with no tokens still gets a node, the default matchAll, so that root_ is a real
    // index.
    if (current_.kind == Tok::end) {
      out_.nodes_.push_back({});
      out_.root_ = 0;
      return true;
    }
    int root = parseOr(0);
    if (root < 0) return fail(error);
    // parseOr stops at the first token it cannot use, so leftovers such as the second ")" in "(a =
    // 1))" are caught here.
    if (current_.kind != Tok::end) {
      problem_ = "unexpected '" + std::string(current_.raw) + "'";
      at_ = current_.at;
      return fail(error);
    }
    out_.root_ = root;
    return true;
  }

 private:
  using Node = RoomFilter::Node;

  bool fail(std::string* error) {
    *error = problem_ + " at " + std::to_string(at_);
    return false;
  }
  int refuse(std::string what) {
    // Keeps the first problem: a bad token already noted by advance() has a more exact offset than
    // the current token.
    if (problem_.empty()) problem_ = std::move(what), at_ = current_.at;
    return -1;
  }

  // Children are added before their parent, and links are indexes because the vector may move its
  // nodes as it grows.
  int add(Node node) {
    out_.nodes_.push_back(std::move(node));
    return static_cast<int>(out_.nodes_.size()) - 1;
  }

  int parseOr(int depth) {
    if (depth > kMaxFilterDepth) return refuse("nested too deeply");
    int left = parseAnd(depth);
    // Chains lean left: "a=1 OR b=2 OR c=3" stores comparisons 0 and 1, either 2 over (0, 1),
    // comparison 3, and either 4 over (2, 3). A chain adds no nesting depth; it is bounded by the
    // term limit.
    while (left >= 0 && current_.kind == Tok::kwOr) {
      if (!advance()) return -1;
      int right = parseAnd(depth);
      if (right < 0) return -1;
      left = add({RoomFilter::Kind::either, left, right});
    }
    return left;
  }

  int parseAnd(int depth) {
    int left = parseNot(depth);
    // Sits below parseOr, so AND binds tighter: "a=1 OR b=2 AND c=3" groups the last two.
    while (left >= 0 && current_.kind == Tok::kwAnd) {
      if (!advance()) return -1;
      int right = parseNot(depth);
      if (right < 0) return -1;
      left = add({RoomFilter::Kind::both, left, right});
    }
    return left;
  }

  int parseNot(int depth) {
    if (current_.kind != Tok::kwNot) return parsePrimary(depth);
    // NOT recurses without passing through parseOr, so it needs its own depth check; otherwise a
    // long run of NOTs would escape the limit.
    if (depth + 1 > kMaxFilterDepth) return refuse("nested too deeply");
    if (!advance()) return -1;
    // Takes one primary, so "NOT a=1 AND b=2" negates just the first comparison.
    int inner = parseNot(depth + 1);
    if (inner < 0) return -1;
    return add({RoomFilter::Kind::negate, inner});
  }

  int parsePrimary(int depth) {
    if (current_.kind == Tok::lparen) {
      if (!advance()) return -1;
      // Parentheses leave no node of their own, but add a level: 32 nested ones pass, and the 33rd
      // reaches parseOr at depth 33 and is refused.
      int inner = parseOr(depth + 1);
      if (inner < 0) return -1;
      if (current_.kind != Tok::rparen) return refuse("expected ')'");
      if (!advance()) return -1;
      return inner;
    }
    Node node;
    node.kind = RoomFilter::Kind::compare;
    if (!parseOperand(node.a)) return -1;
    if (current_.kind != Tok::compare) return refuse("expected a comparison");
    // Must be read before advance(), which overwrites current_.
    node.compare = compareOf(current_.raw);
    if (!advance()) return -1;
    if (!parseOperand(node.b)) return -1;
    // Counts over the whole filter: the 64th comparison passes, the 65th is refused.
    if (++terms_ > kMaxFilterTerms) return refuse("too many comparisons");
    return add(std::move(node));
  }

  bool parseOperand(RoomFilter::Operand& operand) {
    switch (current_.kind) {
      case Tok::name:
        operand.kind = RoomFilter::Operand::Kind::property;
        // The text may be moved out because advance() below replaces current_ anyway.
        operand.property = std::move(current_.text);
        break;
      case Tok::integer:
        operand.value = current_.number;
        break;
      case Tok::text:
        operand.value = std::move(current_.text);
        break;
      default:
        refuse(current_.kind == Tok::end ? "unexpected end"
                                         : "expected a property, a number or a text");
        return false;
    }
    return advance();
  }

  static RoomFilter::Compare compareOf(std::string_view op) {
    using C = RoomFilter::Compare;
    if (op == "=" || op == "==") return C::eq;
    if (op == "!=" || op == "<>") return C::ne;
    if (op == "<") return C::lt;
    if (op == "<=") return C::le;
    if (op == ">") return C::gt;
    // What is left is ">=", as advance() makes compare tokens from just the eight operators.
    return C::ge;
  }

  // Reads the next token into current_; false (with the problem noted) on a bad one.
  bool advance() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    Token t;
    t.at = pos_;
    if (pos_ >= text_.size()) {
      // The end token can be read again and again; its offset is the text's length, which places
      // "unexpected end" errors.
      current_ = std::move(t);
      return true;
    }
    char c = text_[pos_];
    std::size_t start = pos_;
    if (isNameStart(c)) {
      while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
      t.raw = text_.substr(start, pos_ - start);
      // Keywords are tested before names, so a property called "and" or "Not" cannot be named in a
      // filter.
      if (equalsNoCase(t.raw, "AND"))
        t.kind = Tok::kwAnd;
      else if (equalsNoCase(t.raw, "OR"))
        t.kind = Tok::kwOr;
      else if (equalsNoCase(t.raw, "NOT"))
        t.kind = Tok::kwNot;
      else if (t.raw.size() > roomproto::kMaxNameBytes)
        return badToken(start, "property name too long");
      else
        t.kind = Tok::name, t.text = std::string(t.raw);
    } else if (isDigit(c) || (c == '-' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
      // Steps over the "-" or the first digit. A "-" gets here only with a digit right after it.
      ++pos_;
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
      // Refuses "12ab" as one bad number instead of reading 12 followed by a name.
      if (pos_ < text_.size() && isNameChar(text_[pos_])) return badToken(start, "bad number");
      t.raw = text_.substr(start, pos_ - start);
      auto [end, ec] = std::from_chars(t.raw.data(), t.raw.data() + t.raw.size(), t.number);
      // from_chars reports an error beyond 64 bits, so 9223372036854775808 is refused while
      // -9223372036854775808 passes.
      if (ec != std::errc() || end != t.raw.data() + t.raw.size())
        return badToken(start, "number out of range");
      t.kind = Tok::integer;
    } else if (c == '\'') {
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) return badToken(start, "unterminated text");
        if (text_[pos_] == '\'') {
          // A doubled quote is one quote inside the text: 'it''s' gives it's. A single one ends
          // the text, so '' alone is the empty text.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            t.text += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        t.text += text_[pos_++];
      }
      t.raw = text_.substr(start, pos_ - start);
      t.kind = Tok::text;
    } else if (c == '(' || c == ')') {
      ++pos_;
      t.raw = text_.substr(start, 1);
      t.kind = c == '(' ? Tok::lparen : Tok::rparen;
    } else {
      // Two-character operators are tried first; otherwise "<=" would be read as "<" and then a
      // stray "=".
      static constexpr std::string_view twoChar[] = {"==", "!=", "<>", "<=", ">="};
      std::string_view rest = text_.substr(pos_);
      for (auto op : twoChar)
        if (rest.substr(0, 2) == op) t.raw = op;
      if (t.raw.empty() && (c == '=' || c == '<' || c == '>')) t.raw = rest.substr(0, 1);
      if (t.raw.empty()) return badToken(start, "unexpected character");
      pos_ += t.raw.size();
      t.kind = Tok::compare;
    }
    current_ = std::move(t);
    return true;
  }

  // Takes the offset from the caller, since current_ still holds the token before the bad one.
  bool badToken(std::size_t at, std::string what) {
    problem_ = std::move(what);
    at_ = at;
    return false;
  }

  std::string_view text_;
  RoomFilter& out_;
  std::size_t pos_ = 0;
  Token current_;
  int terms_ = 0;
  std::string problem_;
  std::size_t at_ = 0;
};

std::optional<RoomFilter> RoomFilter::parse(std::string_view text, std::string* error) {
  // Checked before any parsing, which bounds the work and the size of the copied texts.
  if (text.size() > kMaxFilterBytes) {
    *error = "filter longer than " + std::to_string(kMaxFilterBytes) + " bytes";
    return std::nullopt;
  }
  RoomFilter filter;
  FilterParser parser(text, filter);
  if (!parser.run(error)) return std::nullopt;
  return filter;
}

bool RoomFilter::matches(const roomproto::Properties& properties) const {
  // Unknown counts as no match. Needs a filter made by parse, as a default one has root_ -1.
  return evaluate(root_, properties) == Truth::yes;
}

RoomFilter::Truth RoomFilter::evaluate(int index, const roomproto::Properties& properties) const {
  const Node& node = nodes_[static_cast<std::size_t>(index)];
  switch (node.kind) {
    case Kind::matchAll:
      return Truth::yes;
    case Kind::both: {
      Truth l = evaluate(node.left, properties);
      // One no settles AND even beside an unknown; yes with unknown stays unknown.
      if (l == Truth::no) return Truth::no;
      Truth r = evaluate(node.right, properties);
      if (r == Truth::no) return Truth::no;
      return l == Truth::yes && r == Truth::yes ? Truth::yes : Truth::unknown;
    }
    case Kind::either: {
      Truth l = evaluate(node.left, properties);
      // The mirror of AND: one yes settles OR, so "C0 = 1 OR C9 = 2" matches a room with C0 = 1
      // that lists no C9.
      if (l == Truth::yes) return Truth::yes;
      Truth r = evaluate(node.right, properties);
      if (r == Truth::yes) return Truth::yes;
      return l == Truth::no && r == Truth::no ? Truth::no : Truth::unknown;
    }
    case Kind::negate: {
      Truth inner = evaluate(node.left, properties);
      if (inner == Truth::unknown) return inner;
      return inner == Truth::yes ? Truth::no : Truth::yes;
    }
    case Kind::compare:
      break;
  }
  // Points at the value without copying it; nullptr means the room does not list the property.
  auto resolve = [&](const Operand& o) -> const roomproto::PropertyValue* {
    if (o.kind == Operand::Kind::value) return &o.value;
    auto it = properties.find(o.property);
    return it == properties.end() ? nullptr : &it->second;
  };
  const auto* a = resolve(node.a);
  const auto* b = resolve(node.b);
  // The kinds must be compared first: ordering two variants of different kinds goes by their index
  // and would give an answer, so that "C0 != 'x'" would hold for an integer C0.
  if (!a || !b || a->index() != b->index()) return Truth::unknown;
  auto order = *a <=> *b;
  bool result = false;
  switch (node.compare) {
    case Compare::eq:
      result = order == 0;
      break;
    case Compare::ne:
      result = order != 0;
      break;
    case Compare::lt:
      result = order < 0;
      break;
    case Compare::le:
      result = order <= 0;
      break;
    case Compare::gt:
      result = order > 0;
      break;
    case Compare::ge:
      result = order >= 0;
      break;
  }
  return result ? Truth::yes : Truth::no;
}

}  // namespace roomservice
