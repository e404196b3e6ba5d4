// The economy checks of "updateGeneric.php": every honest action of the client is stored
// and written to the ledger with its cause; forged totals are refused (every rule enforced)
// and audit-logged, or stored with a note under "log"; prizes granted by the server (an
// opened chest, a daily card, a video after a match) are collected once.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "protocol/rating.h"
#include "services/game-server/admin.h"
#include "services/game-server/validation.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Fixture cards: 45 common, 48 rare, 51 epic (all level 0); 49 rare level 1; 53 epic level 2.
constexpr int kCommon = 45, kRare = 48, kEpic = 51, kFoil = 10000;

// Sends signed saves to an in-process test server and compares the answer with the stored profile,
// the ledger and the audit log. A case seeds the account directly in storage, builds a save that
// carries new totals rather than differences, and posts it with the account's key. Two tables
// drive the bulk of the checks: actions that must be stored under a named cause, and forgeries
// that must be refused under a named rule. The remaining tests follow prizes that are used up when
// collected, the default and switched-off rule modes, and the ledger text shown to an admin.
void allEnforced(ServerConfig& c) { c.economy.modes.fill(RuleMode::enforce); }

class Economy : public ::testing::Test {
 public:
  // The adjustment goes to the TestServer constructor, so the rule modes are settled before SetUp
  // registers the first account.
  explicit Economy(const std::function<void(ServerConfig&)>& adjust = {}) : t(adjust) {}
  // GoogleTest calls this before each test, and the table loops call it again for each case. Every
  // call registers another account on the same server, with a numbered name, so no case sees the
  // balances, ledger or audit entries of the one before.
  void SetUp() override {
    id = t.registerPlayer("Ebenezer" + std::to_string(++players));
    auto p = t.profile(id);
    // Round balances make the totals in the cases readable: a save with gold=9900 has spent 100.
    p.gold = 10000, p.gem = 10000, p.dust = 10000;
    t.putProfile(p);
  }
  // The stored collection strings with `changes` (card id, copies added) applied.
  std::string collectionWith(std::map<int, int> changes, bool foil) {
    // Starts from what is stored now, so seed the profile first and build the string afterwards.
    // Nothing here stops a count from going below zero.
    auto p = t.profile(id);
    auto counts = storedCounts(foil ? p.collectionFoil : p.collection);
    for (auto [card, n] : changes) {
      // One map may mix both kinds: ids from 10000 up belong to the foil string and the others to
      // the plain one, so each call skips the kind it is not building.
      if ((card >= kFoil) != foil) continue;
      // Both strings are indexed by the plain card id: foil 10051 becomes position 51.
      std::size_t at = static_cast<std::size_t>(card % kFoil);
      // A stored string may end before the card's position. Position 51 needs 52 entries, and the
      // gap is filled with zeros.
      if (counts.size() <= at) counts.resize(at + 1, 0);
      counts[at] += n;
    }
    // The counts are copied into a vector of int, the type that join is given throughout this
    // file.
    return TestServer::join(std::vector<int>(counts.begin(), counts.end()));
  }
  // Both strings are sent even when only one changes. An empty map therefore sends the stored
  // collections back unchanged.
  std::string cards(std::map<int, int> changes) {
    return "&collection=" + collectionWith(changes, false) +
           "&collectionFoil=" + collectionWith(changes, true);
  }
  // The opening is the text that introduces the key parameter. The wheel cases replace it to put
  // "&wheel=1" directly in front of "&id_key=".
  std::string save(const std::string& params, const std::string& flags = "",
                   const std::string& opening = "&id_key=") {
    return t.keyed(id, "/quorlin_php/updateGeneric.php?id=" + std::to_string(id) + params, flags,
                   opening);
  }
  // Without a dust value the parameter is left out altogether, which is different from sending the
  // old total.
  std::string money(int gold, int gem, std::optional<int> dust = {}) {
    return "&gold=" + std::to_string(gold) + "&gem=" + std::to_string(gem) +
           (dust ? "&dust=" + std::to_string(*dust) : "");
  }
  // Writes straight to storage instead of sending a save, so a case can set up a state that the
  // economy rules would not let a client claim.
  void change(const std::function<void(Profile&)>& f) {
    auto p = t.profile(id);
    f(p);
    t.putProfile(p);
  }
  std::vector<LedgerEntry> ledger() {
    std::vector<LedgerEntry> out;
    // The callback fills the vector before read returns. The tests take the front entry as the
    // newest one.
    t.server().storage().read([&](StorageSession& s) { out = s.ledger(id, 50); });
    return out;
  }
  std::vector<AuditEntry> audit() {
    std::vector<AuditEntry> out;
    t.server().storage().read([&](StorageSession& s) { out = s.audit(id, 50); });
    return out;
  }
  TestServer t;
  std::int32_t id = 0;
  // Keeps the names distinct when a table loop registers many accounts on one server.
  int players = 0;
};

// The lowest rating of `rank`.
std::int32_t eloOfRank(int rank) {
  // Counting up from 0 makes the first match the lowest one. The rank must be one that ratings can
  // reach, because the loop has no other exit.
  std::int32_t elo = 0;
  while (Utils::GetRankFromElo(elo) < rank) ++elo;
  return elo;
}

// A collection string holding `copies` of card `card` only.
std::string only(int card, int copies) {
  // For card 48 with 2 copies this gives 49 entries: 48 zeros, then 2.
  std::vector<int> counts(static_cast<std::size_t>(card) + 1, 0);
  counts.back() = copies;
  return TestServer::join(counts);
}

// With every rule enforced, a breach shows up as a refused save instead of a note, so both tables
// can judge a case by its answer.
class StrictEconomy : public Economy {
 public:
  StrictEconomy() : Economy(allEnforced) {}
};

// One action as the client saves it: what the stored profile holds first, the save, and the
// cause the ledger names.
struct Action {
  const char* name;
  // Runs on the fresh account before the save is built.
  std::function<void(Profile&)> before;
  // A function rather than a string, because the collection strings depend on the account and seed
  // that exist only once the loop reaches the case.
  std::function<std::string(Economy&)> params;
  std::string flags = "", opening = "&id_key=";
};

// Each case pairs an action with the cause expected in the ledger. The expected prices and prizes
// are the differences from the 10000 that SetUp stores.
TEST_F(StrictEconomy, HonestActionsAreStoredWithTheirCause) {
  auto none = [](Profile&) {};
  const std::vector<std::pair<Action, std::string>> cases = {
      {{"basic pack, common card", none,
        [](Economy& e) {
          // One common card for 100 gold.
          return e.cards({{kCommon, 1}}) + e.money(9900, 10000, 10000);
        },
        "&cardB=1"},
       "shop"},
      {{"basic pack, epic card", none,
        [](Economy& e) {
          return e.cards({{kEpic, 1}}) + e.money(9900, 10000, 10000);
        },
        "&cardB=1&cardEpic=1"},
       "shop"},
      {{"rare pack", none,
        [](Economy& e) {
          // The rare pack costs 1000 gold, ten times the basic one.
          return e.cards({{kRare, 1}}) + e.money(9000, 10000, 10000);
        },
        "&cardB=1&cardRare=1"},
       "shop"},
      {{"epic pack, foil", none,
        [](Economy& e) {
          // Paid with 1000 gems while gold stays put. The card is id 10051, so only the foil
          // string changes.
          return e.cards({{kFoil + kEpic, 1}}) + e.money(10000, 9000, 10000);
        },
        "&cardB=1&cardEpic=1&cardFoil=1"},
       "shop"},
      {{"daily deal, rare slot", none,
        [](Economy& e) {
          // The same card as in the rare pack, but for 500 gems and without flags.
          return e.cards({{kRare, 1}}) + e.money(10000, 9500, 10000);
        }},
       "shop"},
      {{"20000 gold for 2500 gems", none,
        [](Economy& e) { return e.cards({}) + e.money(30000, 7500, 10000); }},
       "shop"},
      {{"daily prize 2: 150 gold", [](Profile& p) { p.dailyIndex = 2; },
        [](Economy& e) { return e.money(10150, 10000) + "&daily=3"; }},
       "daily prize"},
      {{"daily prize 14: 100 gems", [](Profile& p) { p.dailyIndex = 14; },
        [](Economy& e) { return e.money(10000, 10100) + "&daily=0"; }},
       "daily prize"},
      {{"wheel: 75 gems", [](Profile& p) { p.wheelWins = 3; },
        [](Economy& e) { return e.money(10000, 10075); }, "", "&wheel=1&id_key="},
       "wheel"},
      {{"wheel: 350 gold", [](Profile& p) { p.wheelWins = 3; },
        [](Economy& e) { return e.money(10350, 10000); }, "", "&wheel=1&id_key="},
       "wheel"},
      {{"wheel: 350 gold at rank 3 pay 454",
        [](Profile& p) { p.wheelWins = 3, p.elo = eloOfRank(3); },
        [](Economy& e) { return e.money(10454, 10000); }, "", "&wheel=1&id_key="},
       "wheel"},
      {{"mine: a dig at 75", [](Profile& p) { p.mining = 75; },
        [](Economy& e) {
          // The mine saves carry only the plain collection, so the text is cut where the foil
          // parameter begins. The dig costs 300 gold and moves the mine from 75 to 80.
          return "&mine=80" + e.cards({}).substr(0, e.cards({}).find("&collectionFoil")) +
                 e.money(9700, 10000);
        }},
       "mine"},
      {{"mine: the goblin at 80", [](Profile& p) { p.mining = 80; },
        [](Economy& e) {
          // At 80 the position stays where it is, and the 300 gold bring card 543 instead.
          std::string c = e.cards({{543, 1}});
          return "&mine=80" + c.substr(0, c.find("&collectionFoil")) + e.money(9700, 10000);
        }},
       "mine"},
      {{"mine: collecting at 50", [](Profile& p) { p.mining = 50; },
        [](Economy& e) {
          // Collecting sets the mine back to 0 and pays 30 gems for position 50.
          std::string c = e.cards({});
          return "&mine=0" + c.substr(0, c.find("&collectionFoil")) + e.money(10000, 10030);
        }},
       "mine"},
      {{"forge: two rare copies become one of level 1",
        [](Profile& p) { p.collection = only(kRare, 2); },
        [](Economy& e) {
          // Two copies of card 48 go and one of card 49 arrives, for 300 gold. Gems and dust are
          // not sent at all.
          return e.cards({{kRare, -2}, {kRare + 1, 1}}) + "&gold=9700&deck0=&deck1=";
        },
        "&forge=1&evoMaxLevel=0"},
       "evolve"},
      {{"card panel: destroying a common card for dust", none,
        [](Economy& e) {
          // Card 0 loses a copy and dust rises by 25.
          return e.cards({{0, -1}}) + e.money(10000, 10000, 10025);
        },
        "&dest=1"},
       "craft"},
      {{"pit: a golden epic of level 2 for gems",
        [](Profile& p) { p.collectionFoil = only(53, 1); },
        [](Economy& e) {
          // The seed leaves a single foil copy of card 53, and destroying it pays 8000 gems.
          return e.cards({{kFoil + 53, -1}}) + e.money(10000, 18000);
        },
        "&dest=1"},
       "craft"},
      {{"creating a golden common card", none,
        [](Economy& e) {
          // Creating foil 10045 costs 200 dust.
          return e.cards({{kFoil + kCommon, 1}}) + e.money(10000, 10000, 9800);
        },
        "&dest=1"},
       "craft"},
      {{"stage prize: a card", none,
        [](Economy& e) {
          // Card 52 arrives with no price paid. What marks this as a stage prize is a save without
          // flags and without a dust total.
          return e.cards({{kEpic + 1, 1}}) + e.money(10000, 10000);
        }},
       "stage prize"},
      {{"stage prize: gems", none, [](Economy& e) { return e.cards({}) + e.money(10000, 10100); }},
       "stage prize"},
  };
  for (const auto& [action, cause] : cases) {
    // The order matters: a new account, then the seed, then the parameters built from the seeded
    // profile.
    SetUp();
    change(action.before);
    EXPECT_EQ(save(action.params(*this), action.flags, action.opening), "OK") << action.name;
    auto entries = ledger();
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(entries.empty()) << action.name;
    EXPECT_EQ(entries.front().cause, cause) << action.name;
    // An empty note shows that no rule was broken, not merely that the save got through.
    EXPECT_EQ(entries.front().note, "") << action.name;
  }
}

// Each case names the rule that must appear in the audit entry. Some sit right at a limit: at rank
// 3 a wheel win of 454 gold is stored in the table above, and 455 is refused here.
TEST_F(StrictEconomy, ForgedTotalsAreRefusedAndAuditLogged) {
  auto none = [](Profile&) {};
  const std::vector<std::pair<Action, std::string>> cases = {
      {{"gold from nowhere", none, [](Economy& e) { return "&gold=99999"; }}, "currency_rise"},
      {{"a deck save carrying gems", none, [](Economy& e) { return "&deck1=&gem=20000"; }},
       "currency_rise"},
      {{"a card bought for nothing", none,
        [](Economy& e) {
          // The flags match an honest pack save, but no currency falls, so the price rule has to
          // catch it.
          return e.cards({{kEpic, 1}}) + e.money(10000, 10000, 10000);
        },
        "&cardB=1"},
       "price"},
      {{"two cards for the price of one", none,
        [](Economy& e) {
          // 1000 gold is enough for one card, but the save adds two.
          return e.cards({{kEpic, 1}, {kRare, 1}}) + e.money(9000, 10000, 10000);
        }},
       "card_rise"},
      {{"an evolved card from a pack", none,
        [](Economy& e) {
          // Card 53 is the epic at level 2.
          return e.cards({{kEpic + 2, 1}}) + e.money(9000, 10000, 10000);
        }},
       "card_rise"},
      {{"20000 gold for 200 gems", none,
        [](Economy& e) { return e.cards({}) + e.money(30000, 9800, 10000); }},
       "price"},
      {{"a shop save minting dust", none,
        [](Economy& e) { return e.cards({}) + e.money(10000, 10000, 20000); }},
       "currency_rise"},
      {{"daily prize 1 claimed as 5000 gold", [](Profile& p) { p.dailyIndex = 1; },
        [](Economy& e) { return e.money(15000, 10000) + "&daily=2"; }},
       "currency_rise"},
      {{"a wheel paying both gold and gems", [](Profile& p) { p.wheelWins = 3; },
        [](Economy& e) { return e.money(10350, 10075); }, "", "&wheel=1&id_key="},
       "currency_rise"},
      {{"a wheel paying 455 gold at rank 3",
        [](Profile& p) { p.wheelWins = 3, p.elo = eloOfRank(3); },
        [](Economy& e) { return e.money(10455, 10000); }, "", "&wheel=1&id_key="},
       "currency_rise"},
      {{"collecting 200 gems at 25", [](Profile& p) { p.mining = 25; },
        [](Economy& e) { return "&mine=0" + e.money(10000, 10200); }},
       "currency_rise"},
      {{"a free dig", [](Profile& p) { p.mining = 30; },
        [](Economy& e) { return "&mine=35" + e.money(10000, 10000); }},
       "price"},
      {{"a dig finding an epic card", [](Profile& p) { p.mining = 80; },
        [](Economy& e) {
          // The 300 gold for the dig are paid, so only the card itself can break a rule.
          std::string c = e.cards({{kEpic, 1}});
          return "&mine=80" + c.substr(0, c.find("&collectionFoil")) + e.money(9700, 10000);
        }},
       "card_rise"},
      {{"evolving for free", none,
        [](Economy& e) {
          // The card counts are those of a proper evolution, two copies into one, but gold stays
          // at 10000.
          return e.cards({{0, -2}, {1, 1}}) + "&gold=10000&deck0=&deck1=";
        },
        "&forge=1&evoMaxLevel=0"},
       "price"},
      {{"evolving one copy into two", none,
        [](Economy& e) {
          // Here 1000 gold is paid, so the refusal comes from the counts: one copy in, two out.
          return e.cards({{0, -1}, {1, 2}}) + "&gold=9000&deck0=&deck1=";
        },
        "&forge=1&evoMaxLevel=0"},
       "card_rise"},
      {{"a common card destroyed for 4000 dust", none,
        [](Economy& e) {
          // The honest table gets 25 dust for the same card.
          return e.cards({{0, -1}}) + e.money(10000, 10000, 14000);
        },
        "&dest=1"},
       "currency_rise"},
      {{"an epic card created for nothing", none,
        [](Economy& e) {
          return e.cards({{kEpic, 1}}) + e.money(10000, 10000, 10000);
        },
        "&dest=1"},
       "price"},
      {{"a card never granted", none,
        [](Economy& e) {
          // The same form of save is accepted in the granted prizes test once the server has given
          // a card. This account has no such grant.
          return e.cards({{kRare, 1}}) + e.money(10000, 10000) + "&starterOffer=0";
        }},
       "card_rise"},
      {{"a video prize with no match", none, [](Economy& e) { return "&gold=10100"; }},
       "currency_rise"},
      {{"a stage paying more than any stage", none,
        [](Economy& e) { return e.cards({}) + e.money(20000, 10000); }},
       "currency_rise"},
  };
  for (const auto& [action, rule] : cases) {
    SetUp();
    change(action.before);
    // Taken after the seed, so the comparison covers only what the save did.
    auto before = t.profile(id);
    EXPECT_EQ(save(action.params(*this), action.flags, action.opening), "-1") << action.name;
    auto after = t.profile(id);
    // A refusal must be complete: breaking one rule may not let the save's other fields through.
    EXPECT_EQ(after.gold, before.gold) << action.name;
    EXPECT_EQ(after.gem, before.gem) << action.name;
    EXPECT_EQ(after.dust, before.dust) << action.name;
    EXPECT_EQ(after.collection, before.collection) << action.name;
    EXPECT_EQ(after.collectionFoil, before.collectionFoil) << action.name;
    auto entries = audit();
    ASSERT_FALSE(entries.empty()) << action.name;
    EXPECT_EQ(entries.front().kind, "economy") << action.name;
    EXPECT_NE(entries.front().detail.find("refused"), std::string::npos) << action.name;
    EXPECT_NE(entries.front().detail.find(rule), std::string::npos)
        << action.name << ": " << entries.front().detail;
  }
}

TEST_F(StrictEconomy, GrantedPrizesAreCollectedOnce) {
  // A ready chest of kind 2 gives one rare card; the lobby's card save brings it with the gems
  // paid for opening it early.
  change([](Profile& p) { p.chests[0] = ChestSlot{2, 2, 1767225600 + 200 * 86400}; });
  // Opening the chest is what creates the grant that the next saves draw on.
  ASSERT_EQ(t.post(t.sign("/quorlin_php/open_chest.php?", t.keyFor(id), "", "id_key="),
                   "id_user=" + std::to_string(id) + "&id_chest=0"),
            "OK");
  // The foil version of a rare card, with 120 gems paid: 10000 down to 9880.
  std::string lobbySave = cards({{kFoil + kRare, 1}}) + money(10000, 9880) + "&starterOffer=0";
  // The wrong rarity is tried first, and the accepted save after it shows that a refusal does not
  // use up the grant.
  EXPECT_EQ(save(cards({{kEpic, 1}}) + money(10000, 9880) + "&starterOffer=0"), "-1");  // not epic
  EXPECT_EQ(save(lobbySave), "OK");
  EXPECT_EQ(save(cards({{kRare, 1}}) + money(10000, 9880) + "&starterOffer=0"), "-1");  // once
  // Still the accepted save, so the refused one after it added no newer entry.
  EXPECT_EQ(ledger().front().cause, "granted card");
  EXPECT_EQ(ledger().front().gems, -120);

  // The daily card prizes: three common cards at index 5.
  change([](Profile& p) { p.dailyIndex = 5; });
  // Moving from index 5 to 6 claims the prize. The balances stay the same because it pays in
  // cards.
  ASSERT_EQ(save(money(10000, 9880) + "&daily=6"), "OK");
  // Two copies of card 45 and one of card 0 use up all three grants, so the single common card
  // after this is refused.
  EXPECT_EQ(save(cards({{kCommon, 2}, {0, 1}}) + money(10000, 9880) + "&starterOffer=0"), "OK");
  EXPECT_EQ(save(cards({{kCommon, 1}}) + money(10000, 9880) + "&starterOffer=0"), "-1");

  // A video after a match the server counted, once.
  int enemy = t.registerPlayer("Bob");
  // This save reports a match against a registered opponent, which entitles the player to one
  // video prize.
  ASSERT_EQ(save("&elo=0&id_enemy=" + std::to_string(enemy)), "OK");
  EXPECT_EQ(save("&gold=10100"), "OK");
  // Another 100 gold on top of the first prize, with no further match to justify it.
  EXPECT_EQ(save("&gold=10200"), "-1");
}

TEST_F(Economy, LoggedRulesStoreTheSaveWithANote) {
  // The default settings: cards without a cause are only logged, minted gold is refused.
  EXPECT_EQ(save(cards({{kEpic, 2}}) + money(9000, 10000, 10000)), "OK");
  EXPECT_NE(ledger().front().note.find("card_rise"), std::string::npos);
  EXPECT_NE(audit().front().detail.find("logged shop"), std::string::npos);
  // Balances are still guarded under the default settings: 9000 gold may not become 50000.
  EXPECT_EQ(save("&gold=50000"), "-1");
}

TEST(EconomyOff, NoChecksAndNoLedger) {
  TestServer t([](ServerConfig& c) { c.economy.modes.fill(RuleMode::off); });
  auto id = t.registerPlayer("Free");
  // The strict table refuses this same total. With the rules off it is stored and leaves no ledger
  // entry.
  EXPECT_EQ(t.keyed(id, "/quorlin_php/updateGeneric.php?id=" + std::to_string(id) + "&gold=99999"),
            "OK");
  bool ok = false;
  EXPECT_EQ(showLedger(t.server(), id, ok), "no ledger entries for account " + std::to_string(id));
}

TEST_F(Economy, AdminGrantsAndWinGoldAreInTheLedger) {
  bool ok = false;
  // Taking 20000 gems from an account with 10000 stops at 0 and still counts as a success.
  EXPECT_EQ(grantCurrency(t.server(), id, 500, -20000, 0, ok),
            "account " + std::to_string(id) + " now has 10500 gold, 0 gems, 10000 dust");
  EXPECT_TRUE(ok);
  int loser = t.registerPlayer("Loser");
  t.surrendered(id, loser);
  ASSERT_EQ(t.keyed(id, "/quorlin_php/updateElo.php?idw=" + std::to_string(id) + "&elow=10&idl=" +
                            std::to_string(loser) + "&elol=0&goldw=20&wheelwins=0"),
            "OK");
  std::string text = showLedger(t.server(), id, ok);
  EXPECT_NE(text.find("win gold  gold +20"), std::string::npos) << text;
  // The ledger holds the change that took place, -10000 gems, not the -20000 asked for.
  EXPECT_NE(text.find("admin  gold +500  gems -10000"), std::string::npos) << text;
  EXPECT_LT(text.find("win gold"), text.find("admin"));  // newest first
}

}  // namespace
}  // namespace gameserver::testing
