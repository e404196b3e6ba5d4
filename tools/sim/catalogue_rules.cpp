/*
 * Checks a card catalogue against the content rules and describes its shape as Markdown. Each
 * check appends its findings to one shared list and carries on, so a single run reports broken
 * rules from every area, in the order the checks are called. Some checks walk the catalogue they
 * are given, while those for decks, draft pools and the tutorial look cards up through
 * XmlReaderScript. The catalogue passed in should therefore be the one loaded there, and loading
 * must come first. Training decks and the tutorial are also played, not just read.
 */
#include "tools/sim/catalogue_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

#include <fmt/format.h>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "tools/sim/fixed_decks.h"
#include "tools/sim/training_duel.h"
#include "tools/sim/tutorial_course.h"

namespace quorlin::sim {
namespace {

// 651 cards make 217 families of three. Family f owns the ids 3f to 3f + 2, so family 181 starts
// at card 543.
constexpr int kCardCount = 651;
constexpr int kFamilyCount = kCardCount / 3;
// How much stronger, in mean side total per card, each training deck must be than the last.
constexpr double kTrainingStep = 2.0;
// ... and how many of the greedy duels on the rules core it must win.
constexpr int kCheckDuels = 1000;
// With 1000 duels a deck needs 650 wins. Draws are not wins, so they count against it.
constexpr double kTrainingDuelShare = 0.65;

// Serves two checks: a card's skill must be in this list, and each skill listed must be on some
// card. A new skill has to be added here or its cards are reported as unknown.
constexpr std::array<std::string_view, 8> kSkillNames = {
    skills::FIRE,   skills::WATER,    skills::HEAL,  skills::CURSE,
    skills::GROWTH, skills::WEAKNESS, skills::ARMOR, skills::PIERCE};

int sideTotal(const Card& card) {
  return card.stats[0] + card.stats[1] + card.stats[2] + card.stats[3];
}

// Skill points that help their owner (weakness is a drawback).
int helpfulSkillPoints(const Card& card) {
  int points = 0;
  for (const Skill& skill : card.skills)
    if (skill.name != skills::WEAKNESS) points += skill.stat;
  return points;
}

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The format string is checked against its arguments at compile time, so add takes literals; text
// that is already finished goes straight into lines.
struct Problems {
  std::vector<std::string> lines;
  template <class... Args>
  void add(fmt::format_string<Args...> f, Args&&... args) {
    lines.push_back(fmt::format(f, std::forward<Args>(args)...));
  }
};

void checkCards(const CardCatalogue& catalogue, Problems& p) {
  // Size and gaps are tested separately because neither is enough alone: a catalogue with card 700
  // in place of card 5 has the right size but lacks an id.
  if (catalogue.size() != kCardCount)
    p.add("the catalogue has {} cards, not {}", catalogue.size(), kCardCount);
  for (int id = 0; id < kCardCount; ++id)
    if (!catalogue.find(id))
      p.add("card {} is missing (ids must run 0..{} without a gap)", id, kCardCount - 1);
  for (const Card& card : catalogue.cards()) {
    if (card.name.empty()) p.add("card {} has no name", card.id);
    if (card.image.empty()) p.add("card {} has no image", card.id);
    if (card.rarity < 0 || card.rarity > 2) p.add("card {} has rarity {}", card.id, card.rarity);
    // The level follows from the id: card 544 must be level 1, since 544 % 3 is 1. The family
    // checks rely on this layout.
    if (card.level != card.id % 3)
      p.add("card {} has level {}, not {}", card.id, card.level, card.id % 3);
    if (card.life < 0 || card.life > 9) p.add("card {} has life {} (0..9)", card.id, card.life);
    for (int side : card.stats)
      if (side < kMinSide || side > kMaxSide)
        p.add("card {} has a side value {} (0..10)", card.id, side);
    for (const Skill& skill : card.skills) {
      if (std::find(kSkillNames.begin(), kSkillNames.end(), skill.name) == kSkillNames.end())
        p.add("card {} has the unknown skill \"{}\"", card.id, skill.name);
      if (skill.stat < 1)
        p.add("card {} has {} {} (skills are at least 1)", card.id, skill.name, skill.stat);
      if (skill.name == skills::PIERCE && skill.stat != 1)
        p.add("card {} has PIERCE {} (pierce is 1: armor ignored)", card.id, skill.stat);
    }
  }
}

// Compares the three levels of each family with one another; level 0 supplies the name and rarity
// the others must match.
void checkFamilies(const CardCatalogue& catalogue, Problems& p) {
  std::map<std::string, int> familyOfName;
  for (int f = 0; f < kFamilyCount; ++f) {
    const Card* cards[3] = {catalogue.find(3 * f), catalogue.find(3 * f + 1),
                            catalogue.find(3 * f + 2)};
    // An incomplete family is skipped because the comparisons below dereference all three
    // pointers. Its missing ids are already reported by checkCards.
    if (!cards[0] || !cards[1] || !cards[2]) continue;
    for (int level = 1; level < 3; ++level) {
      if (cards[level]->name != cards[0]->name)
        p.add("family {}: card {} is named \"{}\", not \"{}\"", f, cards[level]->id,
              cards[level]->name, cards[0]->name);
      if (cards[level]->rarity != cards[0]->rarity)
        p.add("family {}: card {} has another rarity", f, cards[level]->id);
      // The rise must be strict: totals of 17, 17 and 21 break the rule at level 1.
      if (sideTotal(*cards[level]) <= sideTotal(*cards[level - 1]))
        p.add("family {}: card {}'s side total {} does not rise above {}", f, cards[level]->id,
              sideTotal(*cards[level]), sideTotal(*cards[level - 1]));
    }
    // Only the level-0 name is examined, since a different name on a higher level has been
    // reported above.
    for (char c : cards[0]->name)
      if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '\'')
        p.add("family {}: name \"{}\" has the character '{}'", f, cards[0]->name, c);
    // emplace keeps the first family that used a name, so a later duplicate is reported against
    // that one, even when three families share it.
    auto [at, fresh] = familyOfName.emplace(cards[0]->name, f);
    if (!fresh) p.add("families {} and {} share the name \"{}\"", at->second, f, cards[0]->name);
  }
  const Card* chicken = catalogue.find(0);
  if (chicken && lower(chicken->name).find("chicken") == std::string::npos)
    p.add("family 0 must be the chicken (its foils are the golden chicken), not \"{}\"",
          chicken->name);
  const Card* goblin = catalogue.find(XmlReaderScript::kTreasureGoblinFirst);
  if (goblin && lower(goblin->name).find("goblin") == std::string::npos)
    p.add("family 181 (cards 543..545) must be the treasure goblin, not \"{}\"", goblin->name);
  // The foils whose first skill is raised by id need a first skill.
  for (int id : {473, 476, 650, 608})
    if (const Card* card = catalogue.find(id); card && card->skills.empty())
      p.add("card {} needs a skill: its foil raises its first skill", id);
}

// These ids are written into code rather than taken from the catalogue, so renumbering cards can
// break them without any other check noticing.
void checkFixedIds(Problems& p) {
  auto requireDeck = [&](std::string_view what, std::string_view deck) {
    std::vector<std::int32_t> ids = Utils::FromStringToArrayInt(deck);
    // A wrong length does not end the check; the ids that are there are still looked up, and one
    // listed twice is reported twice if it does not exist.
    if (ids.size() != 15) p.add("{}: {} entries, not 15", what, ids.size());
    for (std::int32_t id : ids)
      if (!XmlReaderScript::getCardFromID(id)) p.add("{}: card {} does not exist", what, id);
  };
  for (const TrainingDeck& deck : kTrainingDecks)
    requireDeck("training deck " + std::string(deck.name), deck.ids);
  requireDeck("tutorial deck", kTutorialDeck);
  requireDeck("starter deck", Utils::DefaultDeck());
  for (const TutorialMove& move : kTutorialCourse)
    if (!XmlReaderScript::getCardFromID(move.card))
      p.add("tutorial: card {} does not exist", move.card);
}

// Each minimum is one above what a draft takes, so a pool that only just covers the draft, such as
// 7 cards at rarity 0, is still reported.
void checkPools(Problems& p) {
  constexpr std::array<int, 3> kMinimum = {8, 6, 4};  // a draft takes 7, 5 and 3 distinct cards
  for (int rarity = 0; rarity < 3; ++rarity) {
    std::size_t n = XmlReaderScript::getCardList(rarity, 0).size();
    if (n < static_cast<std::size_t>(kMinimum[rarity]))
      p.add("only {} {} level-0 cards outside the goblin family; the draft needs {}", n,
            GetRarityString(rarity), kMinimum[rarity]);
  }
}

// Guards the variety of the catalogue as a whole: every skill must occur, and both unlimited and
// short-lived cards must exist.
void checkFilters(const CardCatalogue& catalogue, Problems& p) {
  for (std::string_view skill : kSkillNames) {
    int n = std::count_if(catalogue.cards().begin(), catalogue.cards().end(),
                          [&](const Card& c) { return c.GetSkillValue(skill) > 0; });
    if (n == 0) p.add("no card has {}: the deck editor's filter finds nothing", skill);
  }
  int unlimited = std::count_if(catalogue.cards().begin(), catalogue.cards().end(),
                                [](const Card& c) { return c.life == 0; });
  int total = static_cast<int>(catalogue.size());
  // Doubling the count avoids a fraction and makes exactly half fail. Of 651 cards, 325 unlimited
  // ones are too few (650 <= 651) and 326 are enough.
  if (unlimited * 2 <= total)
    p.add("only {} of {} cards have unlimited life; most should", unlimited, total);
  if (unlimited == total) p.add("no card has a short life");
}

// Mean side totals must rise with level in every rarity and with rarity at every level;
// short-lived cards are stronger than unlimited ones of their rarity and level.
void checkStrength(const CardCatalogue& catalogue, Problems& p) {
  double sum[3][3] = {}, count[3][3] = {};
  double shortSum[3][3] = {}, shortCount[3][3] = {};
  for (const Card& card : catalogue.cards()) {
    // Values outside 0..2 would index past the 3x3 tables, so such cards are left out. The
    // treasure goblin family is left out too and does not affect the means.
    if (card.rarity < 0 || card.rarity > 2 || card.level < 0 || card.level > 2 ||
        XmlReaderScript::isTreasureGoblinCard(card.id))
      continue;
    // The references choose the pair of tables once, so unlimited and short-lived cards share the
    // two additions below.
    auto& s = card.life == 0 ? sum : shortSum;
    auto& n = card.life == 0 ? count : shortCount;
    s[card.rarity][card.level] += sideTotal(card);
    n[card.rarity][card.level] += 1;
  }
  // Covers unlimited cards only. A cell without any gives 0, which avoids a division by zero and
  // makes that cell fail when it is compared with the level or rarity below it.
  auto mean = [&](int r, int l) { return count[r][l] ? sum[r][l] / count[r][l] : 0.0; };
  for (int r = 0; r < 3; ++r)
    for (int l = 0; l < 3; ++l) {
      if (l > 0 && mean(r, l) <= mean(r, l - 1))
        p.add("{} level {} is not stronger than level {} ({:.1f} against {:.1f})",
              GetRarityString(r), l, l - 1, mean(r, l), mean(r, l - 1));
      if (r > 0 && mean(r, l) <= mean(r - 1, l))
        p.add("{} level {} is not stronger than {} ({:.1f} against {:.1f})", GetRarityString(r), l,
              GetRarityString(r - 1), mean(r, l), mean(r - 1, l));
      // A cell without short-lived cards is passed over; the count is tested first, so the
      // division never sees 0.
      if (shortCount[r][l] && shortSum[r][l] / shortCount[r][l] <= mean(r, l))
        p.add("short-lived {} level {} cards are not stronger than unlimited ones",
              GetRarityString(r), l);
    }
}

// Holds sums while deckStrength runs and means per card once it returns.
struct DeckStrength {
  double sides = 0;
  double skillPoints = 0;
};

// Ids that give no card are skipped and not counted, so the means cover only the cards found. A
// deck with none keeps zeros.
DeckStrength deckStrength(std::string_view deck) {
  DeckStrength s;
  int n = 0;
  for (const auto& card : XmlReaderScript::getDeckFromString(deck)) {
    if (!card) continue;
    s.sides += sideTotal(*card);
    s.skillPoints += helpfulSkillPoints(*card);
    ++n;
  }
  if (n) {
    s.sides /= n;
    s.skillPoints /= n;
  }
  return s;
}

// Each deck is measured against the one before it in kTrainingDecks, so the order of that array is
// itself the rule: easiest first.
void checkTrainingOrder(Problems& p) {
  for (std::size_t i = 1; i < kTrainingDecks.size(); ++i) {
    DeckStrength easier = deckStrength(kTrainingDecks[i - 1].ids);
    DeckStrength harder = deckStrength(kTrainingDecks[i].ids);
    // The gap must be at least kTrainingStep: after a deck with a mean of 20.0, the next one needs
    // 22.0.
    if (harder.sides < easier.sides + kTrainingStep)
      p.add("training \"{}\" ({:.2f} per card) is not clearly stronger than \"{}\" ({:.2f})",
            kTrainingDecks[i].name, harder.sides, kTrainingDecks[i - 1].name, easier.sides);
    // Equal skill points are accepted; only a drop is reported.
    if (harder.skillPoints < easier.skillPoints)
      p.add("training \"{}\" has weaker skills than \"{}\"", kTrainingDecks[i].name,
            kTrainingDecks[i - 1].name);
    // The harder deck goes in first, so firstWins counts its wins. Side totals alone do not show
    // how skills work out in play, which is why the decks also meet in duels.
    DuelResult duelled = duel(kTrainingDecks[i].ids, kTrainingDecks[i - 1].ids, kCheckDuels, 7);
    if (duelled.firstWins < kCheckDuels * kTrainingDuelShare)
      p.add("training \"{}\" wins only {} of {} greedy duels against \"{}\"",
            kTrainingDecks[i].name, duelled.firstWins, kCheckDuels, kTrainingDecks[i - 1].name);
  }
}

void checkTutorial(Problems& p) {
  for (const TutorialMove& move : kTutorialCourse) {
    std::optional<Card> card = XmlReaderScript::getCardFromID(move.card);
    // Only the player's own moves have to match the zones. A card that does not exist is skipped
    // here because checkFixedIds reports it.
    if (!card || !move.player) continue;
    bool fireZone = std::find(kTutorialFireSlots.begin(), kTutorialFireSlots.end(), move.slot) !=
                    kTutorialFireSlots.end();
    bool waterZone = std::find(kTutorialWaterSlots.begin(), kTutorialWaterSlots.end(), move.slot) !=
                     kTutorialWaterSlots.end();
    if (fireZone && card->GetSkillValue(skills::FIRE) <= 0)
      p.add("tutorial: card {} goes on a Fire zone and must be a Fire card", move.card);
    if (waterZone && card->GetSkillValue(skills::WATER) <= 0)
      p.add("tutorial: card {} goes on a Water zone and must be a Water card", move.card);
  }
  // The course is played as well, and the problems it finds are moved over as finished lines.
  for (std::string& line : playTutorialCourse().problems) p.lines.push_back(std::move(line));
}

}  // namespace

// The order of the calls is the order of the printed lines. The structural checks come first
// because a missing card often explains the messages that follow. An empty result means that no
// rule is broken.
std::vector<std::string> checkCatalogue(const CardCatalogue& catalogue) {
  Problems p;
  checkCards(catalogue, p);
  checkFamilies(catalogue, p);
  checkFixedIds(p);
  checkPools(p);
  checkFilters(catalogue, p);
  checkStrength(catalogue, p);
  checkTrainingOrder(p);
  checkTutorial(p);
  return p.lines;
}

std::string catalogueShape(const CardCatalogue& catalogue) {
  std::string out;
  int count[3][3] = {}, total[3][3] = {};
  // Ordered maps keep the rows sorted by skill name and by life, so two runs list them in the same
  // order.
  std::map<std::string, int> skillCount;
  std::map<int, int> lifeCount;
  int families[3] = {};
  for (const Card& card : catalogue.cards()) {
    // A card with a rarity or level outside the tables is left out of every count, including those
    // for skills and life. Treasure goblins are counted here, unlike in checkStrength.
    if (card.rarity < 0 || card.rarity > 2 || card.level < 0 || card.level > 2) continue;
    ++count[card.rarity][card.level];
    total[card.rarity][card.level] += sideTotal(card);
    // Families are counted by their level-0 card, so one that lacks it is not counted.
    if (card.level == 0) ++families[card.rarity];
    // Counts skill entries, so a card with two different skills adds to two rows and the rows can
    // sum to more than the number of cards.
    for (const Skill& skill : card.skills) ++skillCount[skill.name];
    ++lifeCount[card.life];
  }
  out += "| Rarity | Families | Level 0 | Level 1 | Level 2 |\n|---|---|---|---|---|\n";
  for (int r = 0; r < 3; ++r) {
    out += fmt::format("| {} | {} ", GetRarityString(r), families[r]);
    for (int l = 0; l < 3; ++l)
      out += fmt::format("| {} cards, sides {:.1f} ", count[r][l],
                         count[r][l] ? double(total[r][l]) / count[r][l] : 0.0);
    out += "|\n";
  }
  out += "\n| Skill | Cards |\n|---|---|\n";
  for (const auto& [name, n] : skillCount) out += fmt::format("| {} | {} |\n", name, n);
  out += "\n| Life | Cards |\n|---|---|\n";
  for (const auto& [life, n] : lifeCount)
    out += fmt::format("| {} | {} |\n",
                       life == 0 ? std::string("0 (unlimited)") : std::to_string(life), n);
  out += "\n| Training deck | Mean side total | Mean skill points |\n|---|---|---|\n";
  for (const TrainingDeck& deck : kTrainingDecks) {
    DeckStrength s = deckStrength(deck.ids);
    out += fmt::format("| {} | {:.2f} | {:.2f} |\n", deck.name, s.sides, s.skillPoints);
  }
  DeckStrength starter = deckStrength(Utils::DefaultDeck());
  out += fmt::format("| (starter deck) | {:.2f} | {:.2f} |\n", starter.sides, starter.skillPoints);
  constexpr int kDuels = 2000;
  out += fmt::format("\nGreedy duels on the rules core, {} matches each (wins-losses-draws):\n\n",
                     kDuels);
  out += "| Deck | Against | Result |\n|---|---|---|\n";
  // The result column reads from the side of the deck in the first column: wins, losses, draws.
  auto duelRow = [&](std::string_view name, std::string_view ids, std::string_view otherName,
                     std::string_view otherIds) {
    DuelResult r = duel(ids, otherIds, kDuels, 20261223);
    out += fmt::format("| {} | {} | {}-{}-{} |\n", name, otherName, r.firstWins, r.secondWins,
                       r.draws);
  };
  for (const TrainingDeck& deck : kTrainingDecks)
    duelRow(deck.name, deck.ids, "starter deck", Utils::DefaultDeck());
  // Starts at 1 because the first training deck has no easier one to meet.
  for (std::size_t i = 1; i < kTrainingDecks.size(); ++i)
    duelRow(kTrainingDecks[i].name, kTrainingDecks[i].ids, kTrainingDecks[i - 1].name,
            kTrainingDecks[i - 1].ids);
  TutorialOutcome tutorial = playTutorialCourse();
  out += "\nTutorial course:\n";
  for (const std::string& line : tutorial.log) out += "    " + line + "\n";
  return out;
}

}  // namespace quorlin::sim
