// The profile keys: every persistent value of the player's profile lives in the preference
// store under one of these keys. This header is the one list of them, with each key's type,
// default, place in the server's profile record and the way writers store it; code uses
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
struct KeySpec {
  std::string_view name;
  KeyType type;
  std::int32_t intDefault;
  std::string_view stringDefault;
  // Position in the server's 45-field profile record; -1 when the record doesn't carry it.
  std::int32_t recordField;
  WriteMode writeMode;
  // Written for the record and never read back by the client.
  bool keptForRecord;

  constexpr KeySpec(IntKey key, std::int32_t field, WriteMode mode, bool kept = false)
      : name(key.name),
        type(KeyType::Int),
        intDefault(key.fallback),
        stringDefault(),
        recordField(field),
        writeMode(mode),
        keptForRecord(kept) {}
  constexpr KeySpec(StringKey key, std::int32_t field, WriteMode mode, bool kept = false)
      : name(key.name),
        type(KeyType::String),
        intDefault(0),
        stringDefault(key.fallback),
        recordField(field),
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
    KeySpec(keys::Id, -1, WriteMode::Protected),
    KeySpec(keys::Id_Dev, -1,
            WriteMode::Protected),  // compared with record field 0, never taken from it
    KeySpec(keys::Name, 1, WriteMode::Protected),
    KeySpec(keys::Elo, 2, WriteMode::Protected),
    KeySpec(keys::EloArena, -1, WriteMode::Protected),
    KeySpec(keys::Collection, 3, WriteMode::ProtectedAndPlain),
    KeySpec(keys::CollectionFoil, 23, WriteMode::ProtectedAndPlain),
    KeySpec(keys::Deck0, 4, WriteMode::ProtectedAndPlain),
    KeySpec(keys::Deck1, 24, WriteMode::ProtectedAndPlain),
    KeySpec(keys::activeDeck, -1, WriteMode::Plain),
    KeySpec(keys::Gold, 6, WriteMode::ProtectedAndPlain),
    KeySpec(keys::Gem, 5, WriteMode::ProtectedAndPlain),
    KeySpec(keys::Dust, 44, WriteMode::ProtectedAndPlain),
    KeySpec(keys::TotalMatch, 11, WriteMode::Protected, true),
    KeySpec(keys::TotalWins, 12, WriteMode::Protected),
    KeySpec(keys::WheelWins, 13, WriteMode::Protected),
    KeySpec(keys::IsWheelAviable, -1, WriteMode::Protected),
    KeySpec(keys::CardB, 14, WriteMode::Protected),
    KeySpec(keys::CardRare, 15, WriteMode::Protected),
    KeySpec(keys::CardEpic, 16, WriteMode::Protected),
    KeySpec(keys::CardFoil, 26, WriteMode::Protected),
    KeySpec(keys::Evo, 17, WriteMode::Protected),
    KeySpec(keys::Dest, 18, WriteMode::Protected),
    KeySpec(keys::MaxL, -1, WriteMode::Protected),
    KeySpec(keys::Mail, 19, WriteMode::Protected),
    KeySpec(keys::GotMail, -1, WriteMode::Protected),
    KeySpec(keys::StarterPackB, 20, WriteMode::Protected),
    KeySpec(keys::FbShared, 21, WriteMode::Protected, true),
    KeySpec(keys::FB_ID, 29, WriteMode::Protected, true),
    KeySpec(keys::ID_Pingwell, 30, WriteMode::Protected),
    KeySpec(keys::Mining, 22, WriteMode::Protected),
    KeySpec(keys::Pick, 25, WriteMode::Protected),
    KeySpec(keys::Arenas, 27, WriteMode::ProtectedAndPlain),
    KeySpec(keys::ArenaBestPos, 28, WriteMode::ProtectedAndPlain),
    KeySpec(keys::LadderPos, -1, WriteMode::Protected, true),
    KeySpec(keys::chest_count, 31, WriteMode::Protected),
    KeySpec(keys::chestStatusKeys[0], 32, WriteMode::Protected),
    KeySpec(keys::chestTimerKeys[0], 33, WriteMode::Protected),
    KeySpec(keys::chestTypeKeys[0], 34, WriteMode::Protected),
    KeySpec(keys::chestStatusKeys[1], 35, WriteMode::Protected),
    KeySpec(keys::chestTimerKeys[1], 36, WriteMode::Protected),
    KeySpec(keys::chestTypeKeys[1], 37, WriteMode::Protected),
    KeySpec(keys::chestStatusKeys[2], 38, WriteMode::Protected),
    KeySpec(keys::chestTimerKeys[2], 39, WriteMode::Protected),
    KeySpec(keys::chestTypeKeys[2], 40, WriteMode::Protected),
    KeySpec(keys::chestStatusKeys[3], 41, WriteMode::Protected),
    KeySpec(keys::chestTimerKeys[3], 42, WriteMode::Protected),
    KeySpec(keys::chestTypeKeys[3], 43, WriteMode::Protected),
    KeySpec(IntKey{keys::achievementPrefix}, -1, WriteMode::Protected),
    KeySpec(keys::Prodemote, -1, WriteMode::ProtectedAndPlain),
    KeySpec(keys::trainingWon, -1, WriteMode::Protected),
    KeySpec(keys::TutorialGame, -1, WriteMode::ProtectedAndPlain),
    KeySpec(keys::TutorialExpanion, -1, WriteMode::ProtectedAndPlain),
    KeySpec(keys::TutorialDeck, -1, WriteMode::ProtectedAndPlain),
    KeySpec(keys::TutorialMine, -1, WriteMode::Plain),
    KeySpec(keys::Music, -1, WriteMode::Protected),
    KeySpec(keys::SFX, -1, WriteMode::Protected),
    KeySpec(keys::Vibration, -1, WriteMode::Protected),
    KeySpec(keys::FrameRate, -1, WriteMode::Protected),
    KeySpec(keys::OpenedSettings, -1, WriteMode::Plain),
    KeySpec(keys::FromLogin, -1, WriteMode::Plain),
    KeySpec(keys::Sessions, -1, WriteMode::Plain),
};

// The row of a key name ("ac_17" finds the "ac_" row); nullptr for a name that is no
// profile key.
const KeySpec* findKey(std::string_view name);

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
