// The profile record: the answer of "login.php", one line of exactly 45 fields separated by
// "/", built by the server from its stored profile and stored by the client field by field
// under its profile keys. This table is the record's one layout: the server writes the
// fields in this order, the client takes each field's key and type from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace protocol::record {

// What a field carries; its position in the record is its value.
enum class Field : std::int8_t {
  DeviceId,  // the device registered for the account: compared by the client, never stored
  Name,
  Elo,
  Collection,
  Deck0,
  Gem,
  Gold,
  MinutesSinceWheel,  // minutes on the server's clock: the lobby keeps them, unstored
  MinutesSinceDaily,
  NextDailyPrize,
  MinutesSinceMatch,
  TotalMatch,
  TotalWins,
  WheelWins,
  CardB,
  CardRare,
  CardEpic,
  Evo,
  Dest,
  Mail,
  StarterPack,
  FbShared,
  Mining,
  CollectionFoil,
  Deck1,
  Pick,
  CardFoil,
  Arenas,
  ArenaBestPos,
  FbId,
  PushId,
  ChestCount,
  // Four chest slots of (status, minutes left, kind).
  Chest0Status,
  Chest0Minutes,
  Chest0Type,
  Chest1Status,
  Chest1Minutes,
  Chest1Type,
  Chest2Status,
  Chest2Minutes,
  Chest2Type,
  Chest3Status,
  Chest3Minutes,
  Chest3Type,
  Dust,
};

struct FieldEntry {
  Field field;
  bool number;           // a decimal integer; else text as stored
  std::string_view key;  // the client's profile key it is stored under; "" for none
};

inline constexpr int kFieldCount = 45;

inline constexpr std::array<FieldEntry, kFieldCount> kFields = {{
    {Field::DeviceId, false, ""},
    {Field::Name, false, "Name"},
    {Field::Elo, true, "Elo"},
    {Field::Collection, false, "Collection"},
    {Field::Deck0, false, "Deck0"},
    {Field::Gem, true, "Gem"},
    {Field::Gold, true, "Gold"},
    {Field::MinutesSinceWheel, true, ""},
    {Field::MinutesSinceDaily, true, ""},
    {Field::NextDailyPrize, true, ""},
    {Field::MinutesSinceMatch, true, ""},
    {Field::TotalMatch, true, "TotalMatch"},
    {Field::TotalWins, true, "TotalWins"},
    {Field::WheelWins, true, "WheelWins"},
    {Field::CardB, true, "CardB"},
    {Field::CardRare, true, "CardRare"},
    {Field::CardEpic, true, "CardEpic"},
    {Field::Evo, true, "Evo"},
    {Field::Dest, true, "Dest"},
    {Field::Mail, false, "Mail"},
    {Field::StarterPack, true, "StarterPackB"},
    {Field::FbShared, true, "FbShared"},
    {Field::Mining, true, "Mining"},
    {Field::CollectionFoil, false, "CollectionFoil"},
    {Field::Deck1, false, "Deck1"},
    {Field::Pick, true, "Pick"},
    {Field::CardFoil, true, "CardFoil"},
    {Field::Arenas, true, "Arenas"},
    {Field::ArenaBestPos, true, "ArenaBestPos"},
    {Field::FbId, false, "FB_ID"},
    {Field::PushId, false, "ID_Pingwell"},
    {Field::ChestCount, true, "chest_count"},
    {Field::Chest0Status, true, "chest0_status"},
    {Field::Chest0Minutes, true, "chest0_timer"},
    {Field::Chest0Type, true, "chest0_type"},
    {Field::Chest1Status, true, "chest1_status"},
    {Field::Chest1Minutes, true, "chest1_timer"},
    {Field::Chest1Type, true, "chest1_type"},
    {Field::Chest2Status, true, "chest2_status"},
    {Field::Chest2Minutes, true, "chest2_timer"},
    {Field::Chest2Type, true, "chest2_type"},
    {Field::Chest3Status, true, "chest3_status"},
    {Field::Chest3Minutes, true, "chest3_timer"},
    {Field::Chest3Type, true, "chest3_type"},
    {Field::Dust, true, "Dust"},
}};

constexpr int indexOf(Field field) { return static_cast<int>(field); }

// The record position of the field stored under client key `key`; -1 when none is.
constexpr std::int32_t fieldOfKey(std::string_view key) {
  if (key.empty()) return -1;
  for (int i = 0; i < kFieldCount; ++i)
    if (kFields[i].key == key) return i;
  return -1;
}

// Chest slot `slot`'s status field; its minutes and kind follow it.
constexpr Field chestStatusField(int slot) {
  return static_cast<Field>(indexOf(Field::Chest0Status) + 3 * slot);
}

constexpr bool inOrder() {
  for (int i = 0; i < kFieldCount; ++i)
    if (indexOf(kFields[i].field) != i) return false;
  return indexOf(Field::Dust) == kFieldCount - 1;
}
static_assert(inOrder(), "the rows are in record order, one per field");

}  // namespace protocol::record
