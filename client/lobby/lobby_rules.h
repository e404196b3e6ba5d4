// The lobby's rules that need no screen: the time-left texts of the daily prize and the
// wheel, their availability thresholds, the rating prompt's session counter, and the chest
// rules the client adds to the shared ones of protocol/chest_rules.h (first free slot, chest
// image, countdown text, gem price of early opening). Plain functions of their inputs; the
// chest slot lookup reads the profile store. Any int input is accepted.
#pragma once

#include <cstdint>
#include <string>

#include "client/profile/chest_slots.h"
#include "protocol/chest_rules.h"

namespace quorlin {

namespace lobby {

// Minutes a daily prize and a wheel spin wait for: available once the minutes since the
// last one are above these.
inline constexpr std::int32_t kDailyMinutes = 1440;
inline constexpr std::int32_t kWheelMinutes = 480;
// The rating prompt shows on the lobby start that finds this many sessions, while the
// counter is at most kLastCountedSession; "Later" sets the counter back to kSessionsAfterLater.
inline constexpr std::int32_t kPromptSession = 5;
inline constexpr std::int32_t kLastCountedSession = 10;
inline constexpr std::int32_t kSessionsAfterLater = 2;

// "2 H 5 M", "2 H" or "60 M" for `minutesLeft`; 60 and below in minutes alone.
std::string timeLeftText(std::int32_t minutesLeft);

struct SessionStep {
  bool showPrompt = false;
  std::int32_t next = 0;  // the counter after this start
};
// One online lobby start with the counter at `sessions` and a store page present or not.
SessionStep countSession(std::int32_t sessions, bool hasStorePage);

}  // namespace lobby

namespace Utils {

using ::Utils::ChestUnlockHours;
using ::Utils::GetChestTypeFromChestNumber;

// The countdown label for `minutes` left: "2H 5M", "59M"; kind 0 adds " or VIDEO".
std::string ChestCountdownText(std::int32_t minutes, std::int32_t type);
// Gems to open at once: one for every full six minutes left, never below 0.
std::int32_t ChestGemPrice(std::int32_t minutesLeft);

}  // namespace Utils
}  // namespace quorlin
