/*
 * Picks the decks of a balance report, counts what happens in its series, and turns the results
 * into ranked rows and CSV text. matrixDecks gives the deck list; a SeriesCounter is fed events
 * and match ends while a series runs; a Cell carries such tallies and can pass through JSON and
 * back. From the collected Results, shareMatrix has to run before deckStrengths, which averages
 * its rows. Cells, matrix rows and strengths refer to decks by their index in Results::decks, so
 * that order must not change once cells exist.
 */
#include "tools/sim/report_figures.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <set>

#include "client/catalogue/xml_reader_script.h"
#include "client/collection/deck_rules.h"
#include "protocol/stage_list.h"
#include "tools/sim/fixed_decks.h"

namespace quorlin::sim::report {

namespace st = protocol::stages;

// The return after the switch covers a value outside the enum. Leaving out a default lets a
// compiler warn when a new group has no case.
std::string groupName(DeckGroup group) {
  switch (group) {
    case DeckGroup::training:
      return "training";
    case DeckGroup::campaign:
      return "campaign";
    case DeckGroup::random:
      return "random";
  }
  return "";
}

namespace {

// Fifteen base cards of different names, picked as a player could: any card the editor lets
// join, in the order the editor saves.
std::string randomLegalDeck(std::mt19937_64& random) {
  // Cards are drawn uniformly and a refused one is simply drawn again, so the loop runs until the
  // deck is full. Refused draws advance the generator too, which makes the result depend on the
  // catalogue's order and size as well as on the seed. The vector holds pointers into the
  // catalogue, not copies.
  const auto& cards = XmlReaderScript::catalogue()->cards();
  std::vector<const Card*> deck;
  while (deck.size() < static_cast<std::size_t>(deck::kDeckSize)) {
    const Card& card =
        cards[std::uniform_int_distribution<std::size_t>(0, cards.size() - 1)(random)];
    if (!XmlReaderScript::isTreasureGoblinCard(card.id) && deck::canJoin(card, deck))
      deck.push_back(&card);
  }
  return deck::saveOrder(deck);
}

}  // namespace

std::vector<Deck> matrixDecks(std::string_view stageList, int randomDecks, std::uint64_t seed) {
  std::vector<Deck> decks;
  for (const TrainingDeck& d : kTrainingDecks)
    decks.push_back({std::string(d.name), DeckGroup::training, std::string(d.ids)});
  const std::vector<std::string> lines = st::lines(stageList);
  // The first index is the last stage of world 1 and the step moves on by whole worlds. With five
  // stages a world, i runs 4, 9, 14 and i / 5 + 1 gives worlds 1, 2, 3. The number comes from the
  // line's position, so a line that does not parse drops its deck without renumbering later
  // worlds.
  for (std::size_t i = st::kStagesPerWorld - 1; i < lines.size(); i += st::kStagesPerWorld)
    if (auto stage = st::parseStage(lines[i]))
      decks.push_back({"World " + std::to_string(i / st::kStagesPerWorld + 1) + " boss",
                       DeckGroup::campaign, stage->deck});
  // One generator serves the random decks in turn, so asking for more of them with the same seed
  // leaves the earlier ones as they were.
  std::mt19937_64 random(seed);
  for (int i = 0; i < randomDecks; ++i)
    decks.push_back(
        {"Random " + std::to_string(i + 1), DeckGroup::random, randomLegalDeck(random)});
  return decks;
}

// A counter added to FamilyTally needs a line here, or familyRows loses it when it sums the cells.
FamilyTally& FamilyTally::operator+=(const FamilyTally& o) {
  held += o.held;
  playedIn += o.playedIn;
  placements += o.placements;
  captures += o.captures;
  halfPointsPlayed += o.halfPointsPlayed;
  halfPointsUnplayed += o.halfPointsUnplayed;
  return *this;
}

// A foil id is first brought back to its base id, then three consecutive ids share a family: base
// ids 12, 13 and 14 give 4, and so does kFoilOffset + 13. familyRows relies on the inverse, family
// * 3.
std::int32_t familyOf(std::int32_t cardId) {
  return (cardId >= kFoilOffset ? cardId - kFoilOffset : cardId) / 3;
}

namespace {

// The set folds several cards of one family into one entry, so a side adds at most one to a
// family's held count per match. Empty entries of the parsed deck are skipped.
std::vector<std::int32_t> familiesOf(const std::string& deck) {
  std::set<std::int32_t> families;
  for (const auto& card : XmlReaderScript::getDeckFromString(deck))
    if (card) families.insert(familyOf(card->id));
  return {families.begin(), families.end()};
}

// The index must agree with held_, where deck A, the local player's, comes first.
int sideIndex(rules::Side side) { return side == rules::Side::player ? 0 : 1; }

}  // namespace

// The held families are worked out once and stay for the whole series. clearMatch must run before
// the first event, because the zeros slots_ starts with would read as family 0.
SeriesCounter::SeriesCounter(const std::string& deckA, const std::string& deckB)
    : held_{familiesOf(deckA), familiesOf(deckB)} {
  clearMatch();
}

// Resets what belongs to one match; held_, tallies_ and cards_ last for the series.
void SeriesCounter::clearMatch() {
  for (auto& placed : placed_) placed.clear();
  captures_.clear();
  cardsThisMatch_.clear();
  slots_.fill(-1);
}

void SeriesCounter::onEvent(const rules::Event& e) {
  // Slot 0 of the array is unused, and events that name no slot from 1 to 9 are dropped before
  // they can index it.
  if (e.slot < 1 || e.slot > 9) return;
  switch (e.kind) {
    case rules::EventKind::placed:
      // The slot remembers the family so that a later capture can be credited to it, while
      // cardsThisMatch_ keeps the exact id, foil or not, for skillMix.
      slots_[e.slot] = familyOf(e.cardId);
      ++placed_[sideIndex(e.owner)][slots_[e.slot]];
      ++cardsThisMatch_[e.cardId];
      break;
    // The credit goes to the family standing on e.from, and captures_ is not split by side. A
    // capture leaves slots_ alone, since the card stays where it is and keeps its family.
    case rules::EventKind::capture:
      // Every link counts for the card that took the slot, whoever placed it.
      if (e.from >= 1 && e.from <= 9 && slots_[e.from] >= 0) ++captures_[slots_[e.from]];
      break;
    // Without this, a later capture naming the slot would be credited to a card that has left it.
    case rules::EventKind::removed:
      slots_[e.slot] = -1;
      break;
    default:
      break;
  }
}

void SeriesCounter::onMatchEnd(const MatchOutcome& outcome) {
  if (outcome.finished) {
    // An iWin of 0 is a local win and 2 a draw. The two sides always share two half points: 2 and
    // 0 after a local win, 1 and 1 after a draw.
    const int localHalfPoints = outcome.iWin == 0 ? 2 : outcome.iWin == 2 ? 1 : 0;
    for (int side = 0; side < 2; ++side) {
      const long halfPoints = side == 0 ? localHalfPoints : 2 - localHalfPoints;
      // A family held by both sides is counted once for each. If the local side wins after placing
      // a family twice, its tally gains 1 held, 1 playedIn, 2 placements and 2 halfPointsPlayed;
      // an opponent who held it without placing it adds 1 held and 0 halfPointsUnplayed.
      for (std::int32_t family : held_[side]) {
        FamilyTally& t = tallies_[family];
        ++t.held;
        const auto placed = placed_[side].find(family);
        if (placed != placed_[side].end()) {
          ++t.playedIn;
          t.placements += placed->second;
          t.halfPointsPlayed += halfPoints;
        } else {
          t.halfPointsUnplayed += halfPoints;
        }
      }
    }
    for (const auto& [family, n] : captures_) tallies_[family].captures += n;
    for (const auto& [card, n] : cardsThisMatch_) cards_[card] += n;
  }
  // Runs for an unfinished match as well, so that its placements do not leak into the next one.
  clearMatch();
}

// Families, cards and the series are written as bare number arrays, so their order is the format:
// cellFromJson reads them by position, and a change here needs the same change there.
nlohmann::json cellJson(const Cell& c) {
  nlohmann::json families = nlohmann::json::array();
  for (const auto& [f, t] : c.families)
    families.push_back({f, t.held, t.playedIn, t.placements, t.captures, t.halfPointsPlayed,
                        t.halfPointsUnplayed});
  nlohmann::json cards = nlohmann::json::array();
  for (const auto& [id, n] : c.cards) cards.push_back({id, n});
  const SeriesResult& s = c.series;
  return {{"a", c.a},
          {"b", c.b},
          {"seed", c.seed},
          {"series", {s.winsA, s.winsB, s.draws, s.unfinished, s.matches}},
          {"families", families},
          {"cards", cards}};
}

// at() throws on a missing key or a short array, so an incomplete cell fails to load instead of
// reading as zeros. The braced lists fill the structs in the order their fields are declared.
Cell cellFromJson(const nlohmann::json& j) {
  Cell c;
  c.a = j.at("a");
  c.b = j.at("b");
  c.seed = j.at("seed");
  const auto& s = j.at("series");
  c.series = {s.at(0), s.at(1), s.at(2), s.at(3), s.at(4)};
  for (const auto& f : j.at("families"))
    c.families[f.at(0)] = {f.at(1), f.at(2), f.at(3), f.at(4), f.at(5), f.at(6)};
  for (const auto& card : j.at("cards")) c.cards[card.at(0)] = card.at(1);
  return c;
}

// Adding 1 to the unit keeps seed 0 with unit 0 from starting at zero, which these steps would
// leave at zero. The unsigned arithmetic wraps by design, and as each step can be reversed, two
// units of one report never get the same seed.
std::uint64_t unitSeed(std::uint64_t seed, int unit) {
  // splitmix64: neighbouring units and neighbouring report seeds get unrelated streams.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(unit) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

ShareMatrix shareMatrix(const Results& results) {
  const std::size_t n = results.decks.size();
  std::vector<std::vector<long>> halfPoints(n, std::vector<long>(n, 0));
  std::vector<std::vector<long>> finished(n, std::vector<long>(n, 0));
  for (const Cell& c : results.cells) {
    const SeriesResult& s = c.series;
    // Each cell is booked for both decks. With 10 matches, 5 wins for a, 2 for b, 2 draws and 1
    // unfinished, done is 9, the half points are 12 and 6, and the shares 12/18 and 6/18. The cell
    // with the sides swapped adds to the same entries.
    const long done = s.matches - s.unfinished;
    halfPoints[c.a][c.b] += 2L * s.winsA + s.draws;
    halfPoints[c.b][c.a] += 2L * s.winsB + s.draws;
    finished[c.a][c.b] += done;
    finished[c.b][c.a] += done;
  }
  ShareMatrix matrix(n, std::vector<std::optional<double>>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (i != j && finished[i][j] > 0)
        matrix[i][j] = halfPoints[i][j] / (2.0 * static_cast<double>(finished[i][j]));
  return matrix;
}

// The mean gives each opponent equal weight, however many matches finished: a row of 0.6, 0.4 and
// an empty entry gives 0.5. A row with no share at all gives 0, and ties keep deck order.
std::vector<DeckStrength> deckStrengths(const Results& results, const ShareMatrix& matrix) {
  std::vector<DeckStrength> out;
  for (std::size_t i = 0; i < results.decks.size(); ++i) {
    double sum = 0;
    int n = 0;
    for (const auto& share : matrix[i])
      if (share) {
        sum += *share;
        ++n;
      }
    out.push_back({static_cast<int>(i), n ? sum / n : 0});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const DeckStrength& x, const DeckStrength& y) { return x.share > y.share; });
  return out;
}

std::vector<FamilyRow> familyRows(const Results& results) {
  FamilyTallies total;
  for (const Cell& c : results.cells)
    for (const auto& [family, t] : c.families) total[family] += t;
  std::vector<FamilyRow> rows;
  for (const auto& [family, t] : total) {
    // A tally can exist through captures alone, without a held match; skipping it also avoids
    // dividing by zero below.
    if (t.held == 0) continue;
    FamilyRow row;
    row.family = family;
    row.tally = t;
    // family * 3 is the family's first base id. If the catalogue lacks it, the row stays, with an
    // empty name and rarity 0.
    if (const Card* card = XmlReaderScript::catalogue()->find(family * 3)) {
      row.name = card->name;
      row.rarity = card->rarity;
    }
    row.playRate = static_cast<double>(t.playedIn) / static_cast<double>(t.held);
    row.captureRate = t.placements ? static_cast<double>(t.captures) / t.placements : 0;
    const long unplayed = t.held - t.playedIn;
    // Played 35 times for 42 half points gives 42 / 70 = 0.6, and 25 matches unplayed for 20 half
    // points give 0.4, so the contribution is 0.2. With 15 unplayed matches, winUnplayed and the
    // contribution would stay empty.
    if (t.playedIn >= kMinSample) row.winPlayed = t.halfPointsPlayed / (2.0 * t.playedIn);
    if (unplayed >= kMinSample) row.winUnplayed = t.halfPointsUnplayed / (2.0 * unplayed);
    if (row.winPlayed && row.winUnplayed) row.contribution = *row.winPlayed - *row.winUnplayed;
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const FamilyRow& x, const FamilyRow& y) {
    // This test comes first so that the next line never reads an empty contribution. Rows without
    // one follow, ordered by play rate.
    if (x.contribution.has_value() != y.contribution.has_value()) return x.contribution.has_value();
    if (x.contribution) return *x.contribution > *y.contribution;
    return x.playRate > y.playRate;
  });
  return rows;
}

// A card with FIRE and HEAL raises both counters but total once, so the skill counters can add up
// to more than total. A card whose skills are all outside kSkillOrder counts as having none.
void SkillCounts::add(const Card& card, long times) {
  total += times;
  bool any = false;
  for (std::size_t k = 0; k < kSkillOrder.size(); ++k)
    if (std::any_of(card.skills.begin(), card.skills.end(),
                    [&](const Skill& s) { return s.is(kSkillOrder[k]); })) {
      withSkill[k] += times;
      any = true;
    }
  if (!any) withoutSkill += times;
}

std::vector<SkillMixRow> skillMix(const CardCatalogue& catalogue, const Results& results) {
  std::vector<SkillMixRow> rows;
  for (std::int32_t rarity = kRarityCommon; rarity <= kRarityEpic; ++rarity)
    for (std::int32_t level = 0; level < 3; ++level) rows.push_back({rarity, level, {}, {}});
  // The index repeats the order in which the rows were pushed: rarity 1, level 2 is row 5. Cards
  // outside the table get nullptr and are left out.
  auto rowOf = [&rows](const Card& card) -> SkillMixRow* {
    if (card.rarity < 0 || card.rarity > 2 || card.level < 0 || card.level > 2) return nullptr;
    return &rows[static_cast<std::size_t>(card.rarity * 3 + card.level)];
  };
  for (const Card& card : catalogue.cards())
    if (SkillMixRow* row = rowOf(card); row && !XmlReaderScript::isTreasureGoblinCard(card.id))
      row->catalogue.add(card, 1);
  CardPlacements placed;
  for (const Cell& c : results.cells)
    for (const auto& [id, n] : c.cards) placed[id] += n;
  // Foil and base placements of a card meet in one row, because the lookup uses the base id.
  for (const auto& [id, n] : placed)
    if (const Card* card = catalogue.find(id >= kFoilOffset ? id - kFoilOffset : id))
      if (SkillMixRow* row = rowOf(*card)) row->placed.add(*card, n);
  return rows;
}

namespace {

// Inner quotes are doubled, so a"b becomes "a""b". A line break also calls for quoting, as it
// would otherwise end the row.
std::string field(std::string_view text) {
  if (text.find_first_of(",\"\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A missing value becomes an empty field, which a reader can tell from 0.0000.
std::string number(std::optional<double> value) {
  return value ? fmt::format("{:.4f}", *value) : std::string();
}

}  // namespace

std::string seriesCsv(const Results& results) {
  std::string out =
      "deck_a,deck_b,seed,wins_a,wins_b,draws,unfinished,matches,deck_a_ids,deck_b_ids\n";
  for (const Cell& c : results.cells) {
    const Deck &a = results.decks[c.a], &b = results.decks[c.b];
    const SeriesResult& s = c.series;
    out +=
        fmt::format("{},{},{},{},{},{},{},{},{},{}\n", field(a.name), field(b.name), c.seed,
                    s.winsA, s.winsB, s.draws, s.unfinished, s.matches, field(a.ids), field(b.ids));
  }
  return out;
}

std::string matrixCsv(const Results& results, const ShareMatrix& matrix) {
  std::string out = "deck";
  for (const Deck& d : results.decks) out += "," + field(d.name);
  out += "\n";
  for (std::size_t i = 0; i < results.decks.size(); ++i) {
    out += field(results.decks[i].name);
    for (const auto& share : matrix[i]) out += "," + number(share);
    out += "\n";
  }
  return out;
}

// The rank is the position in the list, so strengths must arrive sorted; equal shares still get
// successive ranks.
std::string decksCsv(const Results& results, const std::vector<DeckStrength>& strengths) {
  std::string out = "rank,deck,group,share,ids\n";
  int rank = 0;
  for (const DeckStrength& s : strengths) {
    const Deck& d = results.decks[s.deck];
    out += fmt::format("{},{},{},{},{}\n", ++rank, field(d.name), groupName(d.group),
                       number(s.share), field(d.ids));
  }
  return out;
}

std::string familiesCsv(const std::vector<FamilyRow>& rows) {
  std::string out =
      "family,name,rarity,held,played_in,play_rate,placements,captures,capture_rate,"
      "win_rate_played,win_rate_unplayed,win_contribution\n";
  for (const FamilyRow& r : rows)
    out += fmt::format(
        "{},{},{},{},{},{},{},{},{},{},{},{}\n", r.family, field(r.name), GetRarityString(r.rarity),
        r.tally.held, r.tally.playedIn, number(r.playRate), r.tally.placements, r.tally.captures,
        number(r.captureRate), number(r.winPlayed), number(r.winUnplayed), number(r.contribution));
  return out;
}

// Each row gives two lines, catalogue then placed. The counters follow kSkillOrder, as the header
// does.
std::string skillsCsv(const std::vector<SkillMixRow>& rows) {
  std::string out = "rarity,level,what,cards";
  for (std::string_view skill : kSkillOrder) out += "," + std::string(skill);
  out += ",none\n";
  for (const SkillMixRow& r : rows)
    for (const auto& [what, counts] :
         {std::pair{"catalogue", &r.catalogue}, {"placed", &r.placed}}) {
      out += fmt::format("{},{},{},{}", GetRarityString(r.rarity), r.level, what, counts->total);
      for (long n : counts->withSkill) out += fmt::format(",{}", n);
      out += fmt::format(",{}\n", counts->withoutSkill);
    }
  return out;
}

// Draws are listed but do not enter the share: 12 wins, 8 losses and 5 draws give 0.6000.
std::string rampCsv(const Results& results) {
  std::string out = "deck,against,wins,losses,draws,share,needed,holds\n";
  for (const RampPair& p : results.ramp)
    out += fmt::format("{},{},{},{},{},{},{:.2f},{}\n", field(p.deck), field(p.against), p.wins,
                       p.losses, p.draws, number(p.share()), p.needed, p.holds() ? "yes" : "no");
  return out;
}

}  // namespace quorlin::sim::report
