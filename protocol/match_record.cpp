/*
 * Turns a match record into JSON and back. Writing copies the fields into ordered objects and
 * names enum values through two text tables; reading uses the same tables in reverse and checks
 * types and numeric ranges. Reading runs on small readers, one for the top object and one per
 * player, placement or happening, which share the caller's error string. The first failure fills
 * that string and ends with no record, so a caller gets a whole record or nothing.
 */
#include "protocol/match_record.h"

#include <limits>

namespace matchrecord {
namespace {

using json = nlohmann::json;

// Used in both directions, so the texts must stay distinct, and changing one makes records written
// with the old text fail to parse.
constexpr std::pair<EndReason, std::string_view> kReasons[] = {
    {EndReason::none, "none"},
    {EndReason::surrender, "surrender"},
    {EndReason::departure, "departure"},
    {EndReason::pauseBudget, "pause budget"},
    {EndReason::rejoinBudget, "rejoin budget"},
    {EndReason::fullBoard, "board full"},
    {EndReason::lastCard, "last card"},
};

constexpr std::pair<Happening, std::string_view> kHappenings[] = {
    {Happening::paused, "paused"},       {Happening::resumed, "resumed"},
    {Happening::surrender, "surrender"}, {Happening::dropped, "dropped"},
    {Happening::left, "left"},           {Happening::gone, "gone"},
    {Happening::returned, "returned"},   {Happening::claimedWin, "claimed win"},
};

// Reads fields of one JSON object; the first failure is kept and every later read is
// skipped.
class Reader {
 public:
  // `where` is put before the message and carries its own trailing space, as in "player 1 ". The
  // object is held by reference and must outlive the reader.
  Reader(const json& object, std::string* error, std::string where)
      : object_(object), error_(error), where_(std::move(where)) {
    if (!object_.is_object()) fail("is not an object");
  }
  bool ok() const { return ok_; }

  // The bounds are inclusive and tested in 64 bits before the narrowing cast, so 3000000000 is
  // refused where the limit is kInt32Max. On failure `out` keeps its old value.
  template <class T>
  void integer(const char* name, T& out, std::int64_t min, std::int64_t max) {
    const json* v = field(name);
    if (!v) return;
    if (!v->is_number_integer()) return fail(std::string(name) + " is not a whole number");
    const auto n = v->get<std::int64_t>();
    if (n < min || n > max) return fail(std::string(name) + " is out of range");
    out = static_cast<T>(n);
  }
  void text(const char* name, std::string& out) {
    const json* v = field(name);
    if (!v) return;
    if (!v->is_string()) return fail(std::string(name) + " is not a text");
    out = v->get<std::string>();
  }
  void flag(const char* name, bool& out) {
    const json* v = field(name);
    if (!v) return;
    if (!v->is_boolean()) return fail(std::string(name) + " is not true or false");
    out = v->get<bool>();
  }
  // Null means the reader has failed, now or earlier, so callers test ok() before using the
  // pointer. It points into the parsed object, not to a copy.
  const json* list(const char* name) {
    const json* v = field(name);
    if (v && !v->is_array()) fail(std::string(name) + " is not a list"), v = nullptr;
    return v;
  }
  // Keeping only the first message makes it name the original cause. `error` may be null; the
  // failure still shows through ok().
  void fail(const std::string& what) {
    if (!ok_) return;
    ok_ = false;
    if (error_) *error_ = where_ + what;
  }

 private:
  const json* field(const char* name) {
    if (!ok_) return nullptr;
    auto it = object_.find(name);
    if (it == object_.end()) {
      fail(std::string("has no ") + name);
      return nullptr;
    }
    return &*it;
  }
  const json& object_;
  std::string* error_;
  std::string where_;
  bool ok_ = true;
};

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kTimeMax = std::numeric_limits<std::int64_t>::max();

}  // namespace

std::string_view endReasonText(EndReason reason) {
  for (auto [r, text] : kReasons)
    if (r == reason) return text;
  return "none";
}

// The match is exact. Unlike the other direction, an unknown value is reported to the caller
// instead of becoming "none".
std::optional<EndReason> endReasonFromText(std::string_view text) {
  for (auto [r, t] : kReasons)
    if (t == text) return r;
  return std::nullopt;
}

std::string_view happeningText(Happening what) {
  for (auto [h, text] : kHappenings)
    if (h == what) return text;
  return "";
}

// The ordered type keeps the keys in the order written here, where plain json would sort them by
// name.
nlohmann::ordered_json toJson(const RoomRecord& r) {
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  for (const RecordPlayer& p : r.players)
    players.push_back({{"account", p.account}, {"name", p.name}, {"rating", p.rating}});
  nlohmann::ordered_json placements = nlohmann::ordered_json::array();
  for (const RecordPlacement& p : r.placements)
    placements.push_back({{"side", p.side},
                          {"card", p.card},
                          {"slot", p.slot},
                          {"lastCard", p.lastCard},
                          {"move", p.move},
                          {"atMs", p.atMs}});
  nlohmann::ordered_json happenings = nlohmann::ordered_json::array();
  for (const RecordHappening& h : r.happenings)
    happenings.push_back({{"what", happeningText(h.what)}, {"side", h.side}, {"atMs", h.atMs}});
  return {{"id", r.id},
          {"room", r.room},
          {"openedAt", r.openedAt},
          {"mode", r.mode},
          {"players", std::move(players)},
          {"zones", r.zones},
          {"starting", r.starting},
          {"placements", std::move(placements)},
          {"happenings", std::move(happenings)},
          {"end", endReasonText(r.end)},
          {"winner", r.winner},
          {"endedMs", r.endedMs},
          {"closed", r.closed}};
}

// Keys that are not asked for are ignored, and on success `error` is left as it was.
std::optional<RoomRecord> fromJson(const json& j, std::string* error) {
  RoomRecord r;
  Reader top(j, error, "record ");
  top.text("id", r.id);
  top.text("room", r.room);
  top.integer("openedAt", r.openedAt, 0, kTimeMax);
  top.integer("mode", r.mode, 0, kInt32Max);
  top.integer("starting", r.starting, -1, 1);
  top.integer("winner", r.winner, -1, 1);
  top.integer("endedMs", r.endedMs, 0, kTimeMax);
  top.flag("closed", r.closed);
  std::string end;
  top.text("end", end);
  if (top.ok()) {
    auto reason = endReasonFromText(end);
    if (!reason) top.fail("end is not a reason of the record");
    r.end = reason.value_or(EndReason::none);
  }
  const json* zones = top.list("zones");
  if (zones && zones->size() != 4) top.fail("zones are not four slots");
  // ok() must be tested first: it is what proves that `zones` is non-null and has four entries. A
  // bad entry fails `top` and so also ends the loop.
  for (std::size_t i = 0; top.ok() && i < 4; ++i) {
    const json& z = (*zones)[i];
    if (!z.is_number_integer() || z.get<std::int64_t>() < 0 || z.get<std::int64_t>() > 9)
      top.fail("zones are not slots");
    else
      r.zones[i] = z.get<std::int32_t>();
  }
  const json* players = top.list("players");
  if (players && players->size() != 2) top.fail("players are not two");
  for (std::size_t i = 0; top.ok() && i < 2; ++i) {
    Reader p((*players)[i], error, "player " + std::to_string(i) + " ");
    p.integer("account", r.players[i].account, -1, kInt32Max);
    p.text("name", r.players[i].name);
    p.integer("rating", r.players[i].rating, kInt32Min, kInt32Max);
    // A failure in this inner reader does not reach `top`, so the function has to return here; the
    // message is already in `error`.
    if (!p.ok()) return std::nullopt;
  }
  const json* placements = top.list("placements");
  // Any number of placements is accepted, including none. Card, slot and move may be any int32, so
  // whether a move was legal is not judged here.
  for (std::size_t i = 0; top.ok() && i < placements->size(); ++i) {
    RecordPlacement m;
    Reader p((*placements)[i], error, "placement " + std::to_string(i) + " ");
    p.integer("side", m.side, 0, 1);
    p.integer("card", m.card, kInt32Min, kInt32Max);
    p.integer("slot", m.slot, kInt32Min, kInt32Max);
    p.flag("lastCard", m.lastCard);
    p.integer("move", m.move, kInt32Min, kInt32Max);
    p.integer("atMs", m.atMs, 0, kTimeMax);
    if (!p.ok()) return std::nullopt;
    r.placements.push_back(m);
  }
  const json* happenings = top.list("happenings");
  for (std::size_t i = 0; top.ok() && i < happenings->size(); ++i) {
    RecordHappening h;
    std::string what;
    Reader p((*happenings)[i], error, "happening " + std::to_string(i) + " ");
    p.text("what", what);
    p.integer("side", h.side, 0, 1);
    p.integer("atMs", h.atMs, 0, kTimeMax);
    if (!p.ok()) return std::nullopt;
    bool known = false;
    for (auto [kind, text] : kHappenings)
      if (text == what) h.what = kind, known = true;
    if (!known) {
      // `p` has not failed yet, so this message is kept and carries the entry's index, as in
      // "happening 2 what is not a happening of the record".
      p.fail("what is not a happening of the record");
      return std::nullopt;
    }
    r.happenings.push_back(h);
  }
  if (!top.ok()) return std::nullopt;
  return r;
}

std::optional<RoomRecord> parseRecord(std::string_view text, std::string* error) {
  // The false argument turns parse exceptions off; malformed text comes back as a discarded value,
  // which is caught before fromJson sees it.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "the record is no JSON";
    return std::nullopt;
  }
  return fromJson(j, error);
}

}  // namespace matchrecord
