/*
 * Picks the banners for a found card by comparing stored counters with fixed milestones. The
 * rarity chains show one banner at most, while the golden tests run independently and may add
 * more. Counters and achievements are only read here, so any raise must come before the call.
 */
#include "client/lobby/found_card_notices.h"

#include <initializer_list>

#include "client/profile/profile_keys.h"
#include "client/shell/notices.h"

namespace quorlin::Utils {
namespace {

namespace keys = profile::keys;

struct Notice {
  profile::IntKey counter;
  std::int32_t count;
  int achievement;
  const char* title;
  const char* desc;
};

// The count must match exactly: the fifth rare card shows its banner, the sixth shows none.
bool due(const Notice& n) {
  return profile::read(n.counter) == n.count &&
         profile::read(keys::achievement(n.achievement)) == 0;
}

// The first due notice of a chain.
void firstOf(std::initializer_list<Notice> chain) {
  for (const Notice& n : chain)
    if (due(n)) {
      ShowPopDown(n.title, n.desc);
      return;
    }
}

}  // namespace

void ShowFoundCardNotices(std::int32_t rarity, const Card& card) {
  if (rarity == 1)
    firstOf({{keys::CardRare, 1, 8, "Rare Owner", "Find a Rare Card"},
             {keys::CardRare, 5, 9, "Rare Finder", "Find 5 Rare Cards"},
             {keys::CardRare, 15, 10, "Rare Magnate", "Find 15 Rare Cards"}});
  if (rarity == 2)
    firstOf({{keys::CardEpic, 1, 11, "Epic Owner", "Find an Epic Card"},
             {keys::CardEpic, 3, 12, "Epic Finder", "Find 3 Epic Cards"},
             {keys::CardEpic, 5, 13, "Epic Magnate", "Find 5 Epic Cards"}});
  if (!card.isFoil) return;
  // Each golden test stands alone.
  for (const Notice& n : {Notice{keys::CardFoil, 1, 27, "Golden Owner", "Find a golden card"},
                          Notice{keys::CardFoil, 10, 28, "Golden Finder", "Find 10 golden cards"},
                          Notice{keys::CardFoil, 50, 29, "Golden Finder", "Find 50 golden cards"}})
    if (due(n)) ShowPopDown(n.title, n.desc);
  // Golden ids are the normal ones plus 10000, so this range covers normal ids 0 to 2. No counter
  // is involved: the banner returns with each such card until achievement 30 is redeemed.
  if (card.id >= 10000 && card.id <= 10002 && profile::read(keys::achievement(30)) == 0)
    ShowPopDown("Golden Eggs", "Find a golden chicken");
}

}  // namespace quorlin::Utils
