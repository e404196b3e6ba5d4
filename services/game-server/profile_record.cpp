/*
 * Turns a stored profile into one slash-separated line of text. The shared field table fixes the
 * order, and for each entry a switch picks the matching profile member, so the layout is changed
 * in the table and the text of a field here. Counters that depend on time all use the one `now`
 * passed in and therefore agree with each other within a record.
 */
#include "services/game-server/profile_record.h"

#include <algorithm>
#include <limits>

#include "protocol/profile_record.h"

namespace gameserver {
namespace {

// Whole minutes, rounded down: 119 seconds give 1. A `then` later than `now` gives 0, and the
// upper limit is applied before narrowing so that a very long span cannot overflow the 32-bit
// result.
std::int32_t minutesSince(std::int64_t then, std::int64_t now) {
  std::int64_t minutes = std::max<std::int64_t>(0, (now - then) / 60);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(minutes, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t chestMinutesLeft(const ChestSlot& slot, std::int64_t now) {
  if (slot.status != 2 || slot.unlockEnd <= now) return 0;
  // Rounds up, so a slot shows 0 only when its time is really up: 1 second left gives 60 / 60 = 1,
  // and 61 seconds give 120 / 60 = 2.
  return static_cast<std::int32_t>((slot.unlockEnd - now + 59) / 60);
}

std::string profileRecord(const Profile& p, std::int64_t now) {
  using protocol::record::Field;
  auto chest = [&p](Field field) -> const ChestSlot& {
    // This works only while the chest fields form one unbroken run in the table, three per slot
    // and starting at Chest0Status. A field 7 places after the start belongs to slot 7 / 3 = 2.
    int slot =
        (protocol::record::indexOf(field) - protocol::record::indexOf(Field::Chest0Status)) / 3;
    return p.chests[static_cast<std::size_t>(slot)];
  };
  // The text of one field; numbers in decimal.
  auto value = [&](Field field) -> std::string {
    switch (field) {
      case Field::DeviceId:
        return p.device;
      case Field::Name:
        return p.name;
      case Field::Elo:
        return std::to_string(p.elo);
      case Field::Collection:
        return p.collection;
      case Field::Deck0:
        return p.deck0;
      case Field::Gem:
        return std::to_string(p.gem);
      case Field::Gold:
        return std::to_string(p.gold);
      case Field::MinutesSinceWheel:
        return std::to_string(minutesSince(p.lastWheel, now));
      case Field::MinutesSinceDaily:
        return std::to_string(minutesSince(p.lastDaily, now));
      case Field::NextDailyPrize:
        return std::to_string(p.dailyIndex);
      case Field::MinutesSinceMatch:
        return std::to_string(minutesSince(p.lastMatch, now));
      case Field::TotalMatch:
        return std::to_string(p.totalMatch);
      case Field::TotalWins:
        return std::to_string(p.totalWins);
      case Field::WheelWins:
        return std::to_string(p.wheelWins);
      case Field::CardB:
        return std::to_string(p.cardB);
      case Field::CardRare:
        return std::to_string(p.cardRare);
      case Field::CardEpic:
        return std::to_string(p.cardEpic);
      case Field::Evo:
        return std::to_string(p.evo);
      case Field::Dest:
        return std::to_string(p.dest);
      case Field::Mail:
        return p.mail;
      case Field::StarterPack:
        return std::to_string(p.starterPack);
      case Field::FbShared:
        return std::to_string(p.fbShared);
      case Field::Mining:
        return std::to_string(p.mining);
      case Field::CollectionFoil:
        return p.collectionFoil;
      case Field::Deck1:
        return p.deck1;
      case Field::Pick:
        return std::to_string(p.pick);
      case Field::CardFoil:
        return std::to_string(p.cardFoil);
      case Field::Arenas:
        return std::to_string(p.arenas);
      case Field::ArenaBestPos:
        return std::to_string(p.arenaBestPos);
      case Field::FbId:
        return p.fbId;
      case Field::PushId:
        return p.pushId;
      case Field::ChestCount:
        return std::to_string(p.chestCount);
      // A slot whose time is up is sent as unlocking with 0 minutes: the lobby then shows it
      // ready to open.
      case Field::Chest0Status:
      case Field::Chest1Status:
      case Field::Chest2Status:
      case Field::Chest3Status:
        return std::to_string(chest(field).status);
      case Field::Chest0Minutes:
      case Field::Chest1Minutes:
      case Field::Chest2Minutes:
      case Field::Chest3Minutes:
        return std::to_string(chestMinutesLeft(chest(field), now));
      case Field::Chest0Type:
      case Field::Chest1Type:
      case Field::Chest2Type:
      case Field::Chest3Type:
        return std::to_string(chest(field).type);
      case Field::Dust:
        return std::to_string(p.dust);
    }
    // The switch has no default, so a compiler that checks enum switches can report a field
    // without a case; such a field would be sent empty.
    return "";
  };
  std::string r;
  r.reserve(1024 + p.collection.size() + p.collectionFoil.size());
  for (const auto& entry : protocol::record::kFields) {
    // Every entry but the first is preceded by a slash, even when its text is empty, so each field
    // keeps its position for the reader.
    if (entry.field != protocol::record::kFields.front().field) r.push_back('/');
    r.append(value(entry.field));
  }
  return r;
}

}  // namespace gameserver
