// The figures of `quorlin-sim report`: the decks it plays, what a series of matches leaves
// behind (its result and what each card family did in it), and everything the page and the
// CSV files show, computed once here from those results. The page and the CSV files read the
// same rows, so a chart never says what its CSV file does not.
//
// Definitions (the page repeats them):
//   share          a deck's wins plus half its draws, over its finished matches
//   held           a side's match whose deck holds at least one card of the family
//   play rate      held matches in which a card of the family was placed, over held matches
//   capture rate   cards taken by cards of the family (every chain link), over its placements
//   win contribution  the share of held matches with the family placed, less the share of
//                  held matches without it (how much better a side does once it comes out)
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/catalogue/card_catalogue.h"
#include "tools/sim/match_series.h"

namespace quorlin::sim::report {

enum class DeckGroup { training, campaign, random };

struct Deck {
  std::string name;
  DeckGroup group = DeckGroup::training;
  std::string ids;  // a deck string
};

std::string groupName(DeckGroup group);

// The matrix's decks: the four training decks, the last stage of each campaign world in
// `stageList` (the text of a stage list), and `randomDecks` random legal decks drawn from
// `seed`: fifteen base cards of fifteen names, as the deck editor lets a player build them
// (treasure goblins left out). REQUIRES a loaded catalogue.
std::vector<Deck> matrixDecks(std::string_view stageList, int randomDecks, std::uint64_t seed);

// What one card family did over a series, both sides counted.
struct FamilyTally {
  long held = 0;
  long playedIn = 0;  // held matches in which it was placed
  long placements = 0;
  long captures = 0;
  long halfPointsPlayed = 0;    // 2 a win, 1 a draw, in held matches with it placed
  long halfPointsUnplayed = 0;  // ... in held matches without it
  FamilyTally& operator+=(const FamilyTally& o);
};
using FamilyTallies = std::map<std::int32_t, FamilyTally>;  // by family (base id / 3)

std::int32_t familyOf(std::int32_t cardId);

using CardPlacements = std::map<std::int32_t, long>;  // placements by card id

// Tallies the families and cards placed in the finished matches of a series of deck A
// (local) against deck B. REQUIRES a loaded catalogue.
class SeriesCounter {
 public:
  SeriesCounter(const std::string& deckA, const std::string& deckB);
  void onEvent(const rules::Event& event);
  void onMatchEnd(const MatchOutcome& outcome);
  const FamilyTallies& families() const { return tallies_; }
  const CardPlacements& cards() const { return cards_; }

 private:
  void clearMatch();
  // This match so far; sides indexed local first.
  std::array<std::vector<std::int32_t>, 2> held_;  // families each deck holds
  std::array<std::map<std::int32_t, long>, 2> placed_;
  std::map<std::int32_t, long> captures_;
  CardPlacements cardsThisMatch_;
  std::array<std::int32_t, 10> slots_{};  // the family on slot 1..9, -1 when empty
  FamilyTallies tallies_;
  CardPlacements cards_;
};

// One cell of the matrix: deck `a` on the local side against deck `b`, a series played by
// playFreshSeries with `seed` (so `quorlin-sim selfplay` with these decks and seed gives it).
struct Cell {
  int a = 0, b = 0;
  std::uint64_t seed = 0;
  SeriesResult series;
  FamilyTallies families;
  CardPlacements cards;
};

nlohmann::json cellJson(const Cell& cell);
Cell cellFromJson(const nlohmann::json& json);

// One pair of the campaign's ramp: a stage's deck against the one before it.
struct RampPair {
  std::string deck, against;  // names ("world 2 stage 1", "training 3", "starter deck")
  std::string label;          // the chart's short name of the pair ("2-1")
  int wins = 0, losses = 0, draws = 0;
  double needed = 0;  // the share of decided matches the stage must win
  double share() const { return wins + losses > 0 ? double(wins) / (wins + losses) : 0; }
  bool holds() const { return share() >= needed; }
};

struct Results {
  int matches = 0;  // per series
  std::uint64_t seed = 0;
  std::vector<Deck> decks;
  std::vector<Cell> cells;  // every ordered pair of two different decks
  std::vector<RampPair> ramp;
};

// The seed of unit `unit` of a report run with `seed`.
std::uint64_t unitSeed(std::uint64_t seed, int unit);

// The row deck's share against the column deck over both series (each deck local in one);
// nullopt on the diagonal and where nothing finished.
using ShareMatrix = std::vector<std::vector<std::optional<double>>>;
ShareMatrix shareMatrix(const Results& results);

struct DeckStrength {
  int deck = 0;
  double share = 0;  // the mean of its row
};
// Strongest first.
std::vector<DeckStrength> deckStrengths(const Results& results, const ShareMatrix& matrix);

struct FamilyRow {
  std::int32_t family = 0;
  std::string name;
  std::int32_t rarity = 0;
  FamilyTally tally;
  double playRate = 0;
  double captureRate = 0;
  std::optional<double> winPlayed, winUnplayed, contribution;
};
// Held matches on each side of the comparison below which no win contribution is given.
inline constexpr long kMinSample = 20;
// Every family some deck held, by win contribution (strongest first; none given last).
std::vector<FamilyRow> familyRows(const Results& results);

inline constexpr std::array<std::string_view, 8> kSkillOrder = {
    "FIRE", "WATER", "HEAL", "CURSE", "GROWTH", "WEAKNESS", "ARMOR", "PIERCE"};
// Skills counted over cards: a card with two skills counts for both.
struct SkillCounts {
  long total = 0;  // cards
  std::array<long, kSkillOrder.size()> withSkill{};
  long withoutSkill = 0;
  void add(const Card& card, long times);
};
struct SkillMixRow {
  std::int32_t rarity = 0, level = 0;
  SkillCounts catalogue;  // the catalogue's base cards (treasure goblins left out)
  SkillCounts placed;     // the placements of the report's matches
};
// One row per rarity and level, Common level 0 first.
std::vector<SkillMixRow> skillMix(const CardCatalogue& catalogue, const Results& results);

// The CSV files, a header line first. A text field is quoted when it holds a "," or a '"'.
std::string seriesCsv(const Results& results);
std::string matrixCsv(const Results& results, const ShareMatrix& matrix);
std::string decksCsv(const Results& results, const std::vector<DeckStrength>& strengths);
std::string familiesCsv(const std::vector<FamilyRow>& rows);
std::string skillsCsv(const std::vector<SkillMixRow>& rows);
std::string rampCsv(const Results& results);

}  // namespace quorlin::sim::report
