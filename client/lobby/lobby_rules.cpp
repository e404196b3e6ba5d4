/*
 * Turns minute counts into the lobby's time texts, steps the session counter behind the rating
 * prompt and prices early chest opening, from the arguments alone.
 */
#include "client/lobby/lobby_rules.h"

#include <array>

#include "client/profile/profile_keys.h"

namespace quorlin {
namespace lobby {

std::string timeLeftText(std::int32_t minutesLeft) {
  if (minutesLeft <= 60) return std::to_string(minutesLeft) + " M";
  // 125 minutes give 2 and 5, so "2 H 5 M"; 120 give "2 H".
  const std::int32_t hours = minutesLeft / 60;
  const std::int32_t minutes = minutesLeft % 60;
  if (minutes == 0) return std::to_string(hours) + " H";
  return std::to_string(hours) + " H " + std::to_string(minutes) + " M";
}

SessionStep countSession(std::int32_t sessions, bool hasStorePage) {
  // A counter of 10 still steps to 11 and then stays there.
  if (sessions > kLastCountedSession) return {false, sessions};
  return {sessions == kPromptSession && hasStorePage, sessions + 1};
}

}  // namespace lobby

namespace Utils {

std::string ChestCountdownText(std::int32_t minutes, std::int32_t type) {
  std::string text = minutes > 59
                         ? std::to_string(minutes / 60) + "H " + std::to_string(minutes % 60) + "M"
                         : std::to_string(minutes) + "M";
  if (type == 0) text += " or VIDEO";
  return text;
}

std::int32_t ChestGemPrice(std::int32_t minutesLeft) {
  // Division drops the rest: 59 minutes cost 9 gems, 5 cost none.
  return minutesLeft > 0 ? minutesLeft / 6 : 0;
}

}  // namespace Utils
}  // namespace quorlin
