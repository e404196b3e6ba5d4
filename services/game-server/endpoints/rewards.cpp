// Achievements: the redeemed flags, and redemption checked against the server's own
// counters. Refusals: "-1" key or account, "-2" unknown achievement or bad balances, "-3"
// already redeemed, "-4" not complete.
#include <spdlog/spdlog.h>

#include "services/game-server/ceilings.h"
#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/validation.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

// Bounds the rule table, the accepted ids and the flag loop. Each number is also a bit position in
// a 64-bit mask, so it has to stay below 64.
constexpr int kAchievements = 40;

// Whether achievement `n` (1..40) is complete for the stored profile.
bool complete(int n, const Profile& p) {
  // Pairs a profile counter, chosen through a member pointer, with the value it must reach.
  struct Rule {
    std::int32_t Profile::*counter;
    std::int32_t goal;
  };
  // Indexed by achievement number, so the order of entries matters: entry 6 asks for `cardB` of at
  // least 50. Entry 0 only fills the unused slot. A null counter at 30, 34 and 35 means the switch
  // below decides that number.
  static const Rule kRules[kAchievements + 1] = {{nullptr, 0},
                                                 {&Profile::totalWins, 1},
                                                 {&Profile::totalWins, 10},
                                                 {&Profile::totalWins, 100},
                                                 {&Profile::totalWins, 1000},
                                                 {&Profile::cardB, 1},
                                                 {&Profile::cardB, 50},
                                                 {&Profile::cardB, 200},
                                                 {&Profile::cardRare, 1},
                                                 {&Profile::cardRare, 5},
                                                 {&Profile::cardRare, 15},
                                                 {&Profile::cardEpic, 1},
                                                 {&Profile::cardEpic, 2},
                                                 {&Profile::cardEpic, 3},
                                                 {&Profile::evo, 1},
                                                 {&Profile::evo, 10},
                                                 {&Profile::evo, 30},
                                                 {&Profile::dest, 1},
                                                 {&Profile::dest, 50},
                                                 {&Profile::dest, 200},
                                                 {&Profile::maxL, 1},
                                                 {&Profile::cardB, 500},
                                                 {&Profile::evo, 100},
                                                 {&Profile::dest, 500},
                                                 {&Profile::pick, 10},
                                                 {&Profile::pick, 100},
                                                 {&Profile::pick, 500},
                                                 {&Profile::cardFoil, 1},
                                                 {&Profile::cardFoil, 10},
                                                 {&Profile::cardFoil, 50},
                                                 {nullptr, 0},
                                                 {&Profile::arenas, 1},
                                                 {&Profile::arenas, 5},
                                                 {&Profile::arenas, 20},
                                                 {nullptr, 0},
                                                 {nullptr, 0},
                                                 {&Profile::totalWins, 10000},
                                                 {&Profile::chestCount, 20},
                                                 {&Profile::chestCount, 60},
                                                 {&Profile::chestCount, 300},
                                                 {&Profile::chestCount, 1000}};
  // Each number with a null counter needs its own case here, because reading through a null member
  // pointer in the default branch is undefined behaviour.
  switch (n) {
    case 30: {  // a foil copy of card 0, 1 or 2
      auto foil = storedCounts(p.collectionFoil);
      // The size check covers a stored foil list with fewer than three entries; an empty one
      // leaves the achievement incomplete.
      for (std::size_t i = 0; i < 3 && i < foil.size(); ++i)
        if (foil[i] > 0) return true;
      return false;
    }
    // A lower position is better, so these two tests use `<=` where the counters use `>=`. A best
    // position of 1 completes both 34 and 35.
    case 34:
      return p.arenaBestPos <= 10;
    case 35:
      return p.arenaBestPos <= 1;
    default:
      return p.*kRules[n].counter >= kRules[n].goal;
  }
}

std::string achievements(GameServer& server, Call& call) {
  WireFields fields(wire::kAchievements, call);
  auto id = fields.integer("id");
  if (!id) return "-1";
  std::optional<Profile> profile;
  // The profile is copied out of the session, so the answer is built after the read ends. A failed
  // read and an unknown account give the same reply.
  if (!server.storage().read([&](StorageSession& s) { profile = s.profile(*id); }) || !profile)
    return "-1";
  // Flags for numbers 0..40, then one closing character that the client drops.
  std::string answer;
  // Bit n of `redeemed` becomes the nth flag: if only bit 1 is set, the answer starts "0/1/0/".
  for (int n = 0; n <= kAchievements; ++n) {
    answer += (profile->redeemed >> n) & 1 ? "1" : "0";
    answer += "/";
  }
  return answer;
}

// Checks the request first, then does everything that depends on the stored profile inside one
// bound write. `answer` carries the reply code out of the callback.
std::string redeemAchievement(GameServer& server, Call& call) {
  WireFields fields(wire::kRedeemAchievement, call);
  auto id = fields.integer("id_user");
  if (!id) return "-1";
  auto binding = signedFor(server, call, *id);
  if (!binding) return "-1";
  auto number = fields.integer("id_achiev");
  auto gold = fields.integer("gold");
  auto gem = fields.integer("gem");
  // The range check must come before the write, since the number is used there as a shift count
  // and as an index into the rule table.
  if (!number || *number < 1 || *number > kAchievements || !gold || !gem || *gold < 0 || *gem < 0)
    return "-2";
  // Stays "-1" if the write ends without the callback setting a more specific code.
  std::string answer = "-1";
  auto outcome = writeBound(server, call, *binding, *id, [&](StorageSession& s, Profile& p) {
    // The comma expression sets the reply and returns false, so nothing is stored. Testing this
    // bit before completion makes a repeated request answer "-3" whatever the counters say.
    if ((p.redeemed >> *number) & 1) return answer = "-3", false;
    if (!complete(*number, p)) return answer = "-4", false;
    const Ceilings& top = server.config().ceilings;
    // `gold` and `gem` are new totals that replace the stored balances, not amounts to add, so
    // each is checked together with the balance it replaces.
    if (!withinCeiling(*gold, p.gold, top.gold) || !withinCeiling(*gem, p.gem, top.gems))
      return answer = "-2", false;
    // The one must be 64 bits wide: achievement 40 sets bit 40, beyond a 32-bit int. The flag and
    // both balances go into the same profile update, so they are stored together.
    p.redeemed |= std::uint64_t{1} << *number;
    p.gold = *gold;
    p.gem = *gem;
    s.updateProfile(p);
    answer = "OK";
    return true;
  });
  // The callback sets "OK" before the write has finished, so success is reported only once the
  // outcome confirms it.
  if (outcome != WriteOutcome::stored && answer == "OK") answer = "-1";  // the commit failed
  if (answer != "OK")
    spdlog::warn("achievement {} refused for account {}: {}", *number, *id, answer);
  return answer;
}

}  // namespace

void addRewardRoutes(RouteTable& routes) {
  routes.insert({
      {wire::kAchievements.path, {achievements, false}},
      {wire::kRedeemAchievement.path, {redeemAchievement, true}},
  });
}

}  // namespace gameserver
