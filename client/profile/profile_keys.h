// The profile keys: every persistent value of the player's profile lives in the preference
// store under one of these keys. This header is the one list of them, with each key's type,
// default and the way writers store it (its place in the server's profile record comes from
// the record's table, protocol/profile_record.h); code uses
// the constants here (keys::Gold, keys::chestStatus(2), keys::achievement(30)) instead of
// spelling key names.
//
// Reading a missing key yields its default (read(keys::Music) is 1 on a fresh install).
// Protected writes store the value plus a keyed digest; reads never verify it (see
// engine::PreferenceStore). Main thread only, like the store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/preference_store.h"
#include "protocol/profile_record.h"

namespace quorlin::profile {

enum class KeyType { Int, String };

// How the writers of a key store it. Some keys are written both ways: the login and the
// profile refresh store the server's value protected, local changes store it plain.
enum class WriteMode { Protected, Plain, ProtectedAndPlain };

struct IntKey {
  std::string_view name;
  std::int32_t fallback = 0;
};

struct StringKey {
  std::string_view name;
  std::string_view fallback = {};
};

// A key whose name carries a number ("ac_" + n): owns its name. view() borrows it, so keep
// the NumberedIntKey alive while the view is used.
struct NumberedIntKey {
  std::string name;
  std::int32_t fallback = 0;
  IntKey view() const { return {name, fallback}; }
};

// One row of the key table.
struct KeyEntry {
  std::string_view name;
  KeyType type;
  std::int32_t intDefault;
  std::string_view stringDefault;
  // Position in the server's 45-field profile record; -1 when the record doesn't carry it.
  std::int32_t recordField;

  WriteMode writeMode;
  // Written for the record and never read back by the client.
  bool keptForRecord;

  constexpr KeyEntry(IntKey key, WriteMode mode, bool kept = false)
      : name(key.name),
        type(KeyType::Int),
        intDefault(key.fallback),
        stringDefault(),
        recordField(protocol::record::fieldOfKey(key.name)),
        writeMode(mode),
        keptForRecord(kept) {}
  constexpr KeyEntry(StringKey key, WriteMode mode, bool kept = false)
      : name(key.name),
        type(KeyType::String),
        intDefault(0),
        stringDefault(key.fallback),
        recordField(protocol::record::fieldOfKey(key.name)),
        writeMode(mode),
        keptForRecord(kept) {}
};

namespace keys {

// Account and device.
inline constexpr IntKey Id{"Id"};  // account number; 0 or less: no account on this device
inline constexpr StringKey Id_Dev{"Id_Dev"};
inline constexpr StringKey Name{"Name"};
inline constexpr StringKey Mail{"Mail"};
inline constexpr IntKey GotMail{"GotMail"};
// Rating.
inline constexpr IntKey Elo{"Elo"};
inline constexpr IntKey EloArena{"EloArena"};
// Collection and decks (formats in client/catalogue/collection_strings.h).
inline constexpr StringKey Collection{"Collection"};
inline constexpr StringKey CollectionFoil{"CollectionFoil"};
inline constexpr StringKey Deck0{"Deck0"};
inline constexpr StringKey Deck1{"Deck1"};
inline constexpr IntKey activeDeck{"activeDeck"};
// Currencies.
inline constexpr IntKey Gold{"Gold"};
inline constexpr IntKey Gem{"Gem"};
inline constexpr IntKey Dust{"Dust"};
// Progress counters.
inline constexpr IntKey TotalMatch{"TotalMatch"};
inline constexpr IntKey TotalWins{"TotalWins"};
inline constexpr IntKey WheelWins{"WheelWins"};
inline constexpr IntKey IsWheelAviable{"IsWheelAviable"};
inline constexpr IntKey CardB{"CardB"};
inline constexpr IntKey CardRare{"CardRare"};
inline constexpr IntKey CardEpic{"CardEpic"};
inline constexpr IntKey CardFoil{"CardFoil"};
inline constexpr IntKey Evo{"Evo"};
inline constexpr IntKey Dest{"Dest"};
inline constexpr IntKey MaxL{"MaxL"};
inline constexpr IntKey Mining{"Mining"};
inline constexpr IntKey Pick{"Pick"};
inline constexpr IntKey Arenas{"Arenas"};
inline constexpr IntKey ArenaBestPos{"ArenaBestPos"};
inline constexpr IntKey LadderPos{"LadderPos"};
// Offers, social and push identity.
inline constexpr IntKey StarterPackB{"StarterPackB"};
inline constexpr IntKey FbShared{"FbShared"};
inline constexpr StringKey FB_ID{"FB_ID"};
inline constexpr StringKey ID_Pingwell{"ID_Pingwell"};
// Chests: the count and four slots of status, minutes left and kind.
inline constexpr IntKey chest_count{"chest_count"};
inline constexpr int kChestSlots = 4;
inline constexpr std::array<IntKey, kChestSlots> chestStatusKeys{
    {{"chest0_status"}, {"chest1_status"}, {"chest2_status"}, {"chest3_status"}}};
inline constexpr std::array<IntKey, kChestSlots> chestTimerKeys{
    {{"chest0_timer"}, {"chest1_timer"}, {"chest2_timer"}, {"chest3_timer"}}};
inline constexpr std::array<IntKey, kChestSlots> chestTypeKeys{
    {{"chest0_type"}, {"chest1_type"}, {"chest2_type"}, {"chest3_type"}}};
// Match results and ranks.
inline constexpr IntKey Prodemote{"Prodemote"};  // 1 promoted, -1 demoted, 0 none
inline constexpr IntKey trainingWon{"trainingWon"};
// Tutorials.
inline constexpr IntKey TutorialGame{"TutorialGame"};
inline constexpr IntKey TutorialExpanion{"TutorialExpanion"};
inline constexpr IntKey TutorialDeck{"TutorialDeck"};
inline constexpr IntKey TutorialMine{"TutorialMine"};
// Settings (switched on by default).
inline constexpr IntKey Music{"Music", 1};
inline constexpr IntKey SFX{"SFX", 1};
inline constexpr IntKey Vibration{"Vibration", 1};
inline constexpr IntKey FrameRate{"FrameRate", 1};  // 1: 60 frames per second, 0: 30
inline constexpr IntKey OpenedSettings{"OpenedSettings"};
// Lobby hand-overs.
inline constexpr IntKey FromLogin{"FromLogin"};
inline constexpr IntKey Sessions{"Sessions"};

// Achievement state keys are "ac_" + n, n = 0, 1, 2, ...
inline constexpr std::string_view achievementPrefix = "ac_";

// The key of chest slot `slot`. REQUIRES 0 <= slot < kChestSlots (throws std::out_of_range
// otherwise: a slot number is never outside input).
inline const IntKey& chestStatus(int slot) { return chestStatusKeys.at(slot); }
inline const IntKey& chestTimer(int slot) { return chestTimerKeys.at(slot); }
inline const IntKey& chestType(int slot) { return chestTypeKeys.at(slot); }
// "ac_" + n: 1 when achievement n has been redeemed.
NumberedIntKey achievement(int n);

}  // namespace keys

// Every key of the profile (the achievement keys stand as one row named "ac_").
inline constexpr std::array kProfileKeys = {
    KeyEntry(keys::Id, WriteMode::Protected),
    KeyEntry(keys::Id_Dev,
             WriteMode::Protected),  // compared with record field 0, never taken from it
    KeyEntry(keys::Name, WriteMode::Protected),
    KeyEntry(keys::Elo, WriteMode::Protected),
    KeyEntry(keys::EloArena, WriteMode::Protected),
    KeyEntry(keys::Collection, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::CollectionFoil, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::Deck0, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::Deck1, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::activeDeck, WriteMode::Plain),
    KeyEntry(keys::Gold, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::Gem, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::Dust, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::TotalMatch, WriteMode::Protected, true),
    KeyEntry(keys::TotalWins, WriteMode::Protected),
    KeyEntry(keys::WheelWins, WriteMode::Protected),
    KeyEntry(keys::IsWheelAviable, WriteMode::Protected),
    KeyEntry(keys::CardB, WriteMode::Protected),
    KeyEntry(keys::CardRare, WriteMode::Protected),
    KeyEntry(keys::CardEpic, WriteMode::Protected),
    KeyEntry(keys::CardFoil, WriteMode::Protected),
    KeyEntry(keys::Evo, WriteMode::Protected),
    KeyEntry(keys::Dest, WriteMode::Protected),
    KeyEntry(keys::MaxL, WriteMode::Protected),
    KeyEntry(keys::Mail, WriteMode::Protected),
    KeyEntry(keys::GotMail, WriteMode::Protected),
    KeyEntry(keys::StarterPackB, WriteMode::Protected),
    KeyEntry(keys::FbShared, WriteMode::Protected, true),
    KeyEntry(keys::FB_ID, WriteMode::Protected, true),
    KeyEntry(keys::ID_Pingwell, WriteMode::Protected),
    KeyEntry(keys::Mining, WriteMode::Protected),
    KeyEntry(keys::Pick, WriteMode::Protected),
    KeyEntry(keys::Arenas, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::ArenaBestPos, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::LadderPos, WriteMode::Protected, true),
    KeyEntry(keys::chest_count, WriteMode::Protected),
    KeyEntry(keys::chestStatusKeys[0], WriteMode::Protected),
    KeyEntry(keys::chestTimerKeys[0], WriteMode::Protected),
    KeyEntry(keys::chestTypeKeys[0], WriteMode::Protected),
    KeyEntry(keys::chestStatusKeys[1], WriteMode::Protected),
    KeyEntry(keys::chestTimerKeys[1], WriteMode::Protected),
    KeyEntry(keys::chestTypeKeys[1], WriteMode::Protected),
    KeyEntry(keys::chestStatusKeys[2], WriteMode::Protected),
    KeyEntry(keys::chestTimerKeys[2], WriteMode::Protected),
    KeyEntry(keys::chestTypeKeys[2], WriteMode::Protected),
    KeyEntry(keys::chestStatusKeys[3], WriteMode::Protected),
    KeyEntry(keys::chestTimerKeys[3], WriteMode::Protected),
    KeyEntry(keys::chestTypeKeys[3], WriteMode::Protected),
    KeyEntry(IntKey{keys::achievementPrefix}, WriteMode::Protected),
    KeyEntry(keys::Prodemote, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::trainingWon, WriteMode::Protected),
    KeyEntry(keys::TutorialGame, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::TutorialExpanion, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::TutorialDeck, WriteMode::ProtectedAndPlain),
    KeyEntry(keys::TutorialMine, WriteMode::Plain),
    KeyEntry(keys::Music, WriteMode::Protected),
    KeyEntry(keys::SFX, WriteMode::Protected),
    KeyEntry(keys::Vibration, WriteMode::Protected),
    KeyEntry(keys::FrameRate, WriteMode::Protected),
    KeyEntry(keys::OpenedSettings, WriteMode::Plain),
    KeyEntry(keys::FromLogin, WriteMode::Plain),
    KeyEntry(keys::Sessions, WriteMode::Plain),
};

// The record's table and the key table agree: each stored field's key is a row here, of the
// field's type.
constexpr bool recordKeysAgree() {
  int keyed = 0;
  for (const KeyEntry& entry : kProfileKeys) {
    if (entry.recordField < 0) continue;
    ++keyed;
    if (protocol::record::kFields[entry.recordField].number != (entry.type == KeyType::Int))
      return false;
  }
  int fields = 0;
  for (const auto& field : protocol::record::kFields) fields += !field.key.empty();
  return keyed == fields;
}
static_assert(recordKeysAgree(), "every stored record field has its key, of its type");

// The row of a key name ("ac_17" finds the "ac_" row); nullptr for a name that is no
// profile key.
const KeyEntry* findKey(std::string_view name);

// Reads through the current App's preference store, with the key's default.
inline std::int32_t read(IntKey key) { return engine::prefs().getInt(key.name, key.fallback); }
inline std::string read(StringKey key) { return engine::prefs().getString(key.name, key.fallback); }
inline void writePlain(IntKey key, std::int32_t value) { engine::prefs().setInt(key.name, value); }
inline void writePlain(StringKey key, std::string_view value) {
  engine::prefs().setString(key.name, value);
}
inline void writeProtected(IntKey key, std::int32_t value) {
  engine::prefs().setIntProtected(key.name, value);
}
inline void writeProtected(StringKey key, std::string_view value) {
  engine::prefs().setStringProtected(key.name, value);
}
inline std::int32_t read(const NumberedIntKey& key) { return read(key.view()); }
inline void writePlain(const NumberedIntKey& key, std::int32_t value) {
  writePlain(key.view(), value);
}
inline void writeProtected(const NumberedIntKey& key, std::int32_t value) {
  writeProtected(key.view(), value);
}

}  // namespace quorlin::profile
