#include "services/game-server/profile_record.h"

#include <algorithm>
#include <limits>

namespace gameserver {
namespace {

std::int32_t minutesSince(std::int64_t then, std::int64_t now) {
  std::int64_t minutes = std::max<std::int64_t>(0, (now - then) / 60);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(minutes, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t chestMinutesLeft(const ChestSlot& slot, std::int64_t now) {
  if (slot.status != 2 || slot.unlockEnd <= now) return 0;
  return static_cast<std::int32_t>((slot.unlockEnd - now + 59) / 60);
}

std::string profileRecord(const Profile& p, std::int64_t now) {
  std::string r;
  r.reserve(1024 + p.collection.size() + p.collectionFoil.size());
  auto text = [&r](const std::string& value) { r.append(value).push_back('/'); };
  auto number = [&r](std::int64_t value) { r.append(std::to_string(value)).push_back('/'); };
  text(p.device);                          // 0
  text(p.name);                            // 1
  number(p.elo);                           // 2
  text(p.collection);                      // 3
  text(p.deck0);                           // 4
  number(p.gem);                           // 5
  number(p.gold);                          // 6
  number(minutesSince(p.lastWheel, now));  // 7
  number(minutesSince(p.lastDaily, now));  // 8
  number(p.dailyIndex);                    // 9
  number(minutesSince(p.lastMatch, now));  // 10
  number(p.totalMatch);                    // 11
  number(p.totalWins);                     // 12
  number(p.wheelWins);                     // 13
  number(p.cardB);                         // 14
  number(p.cardRare);                      // 15
  number(p.cardEpic);                      // 16
  number(p.evo);                           // 17
  number(p.dest);                          // 18
  text(p.mail);                            // 19
  number(p.starterPack);                   // 20
  number(p.fbShared);                      // 21
  number(p.mining);                        // 22
  text(p.collectionFoil);                  // 23
  text(p.deck1);                           // 24
  number(p.pick);                          // 25
  number(p.cardFoil);                      // 26
  number(p.arenas);                        // 27
  number(p.arenaBestPos);                  // 28
  text(p.fbId);                            // 29
  text(p.pushId);                          // 30
  number(p.chestCount);                    // 31
  for (const auto& slot : p.chests) {      // 32..43
    // A slot whose time is up is sent as unlocking with 0 minutes: the lobby then shows it
    // ready to open.
    number(slot.status);
    number(chestMinutesLeft(slot, now));
    number(slot.type);
  }
  r.append(std::to_string(p.dust));  // 44
  return r;
}

}  // namespace gameserver
