#include "tools/sim/stage_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

#include "client/catalogue/xml_reader_script.h"
#include "protocol/stage_list.h"
#include "protocol/starter.h"
#include "tools/sim/fixed_decks.h"
#include "tools/sim/pair_play.h"

namespace quorlin::sim {
namespace {

namespace st = protocol::stages;

struct Theme {
  std::string_view name;
  std::function<bool(const Card&)> fits;
};

bool hasSkill(const Card& c, std::string_view skill) {
  return std::any_of(c.skills.begin(), c.skills.end(), [&](const Skill& s) { return s.is(skill); });
}

// One theme per world, in world order: the farms first, then the elements and skills of the
// Vale, then the veterans and legends, and the far marches where everything meets.
const std::array<Theme, 10>& themes() {
  static const std::array<Theme, 10> kThemes{{
      {"Hearthvale farms", [](const Card& c) { return c.rarity == 0 && c.skills.empty(); }},
      {"Brine and fens", [](const Card& c) { return hasSkill(c, skills::WATER); }},
      {"Cinder hills", [](const Card& c) { return hasSkill(c, skills::FIRE); }},
      {"Mossenwild",
       [](const Card& c) { return hasSkill(c, skills::GROWTH) || hasSkill(c, skills::HEAL); }},
      {"Stone holds", [](const Card& c) { return hasSkill(c, skills::ARMOR); }},
      {"Gloomfen",
       [](const Card& c) { return hasSkill(c, skills::CURSE) || hasSkill(c, skills::WEAKNESS); }},
      {"Wind towers", [](const Card& c) { return hasSkill(c, skills::PIERCE); }},
      {"Border veterans", [](const Card& c) { return c.rarity == kRarityRare; }},
      {"Legends of Orrowmere", [](const Card& c) { return c.rarity == kRarityEpic; }},
      {"Far marches", [](const Card&) { return true; }},
  }};
  return kThemes;
}

// The designer's strength of a card: its side points plus what its skills cost in side points
// (the catalogue's own budget), less the bonus a short life was paid with.
double power(const Card& c) {
  double total = c.stats[0] + c.stats[1] + c.stats[2] + c.stats[3];
  for (std::size_t i = 0; i < c.skills.size(); ++i) {
    const Skill& s = c.skills[i];
    double cost = 0;
    if (s.is(skills::FIRE) || s.is(skills::WATER)) cost = s.stat;
    if (s.is(skills::ARMOR)) cost = 2 * s.stat;
    if (s.is(skills::HEAL) || s.is(skills::CURSE)) cost = (s.stat + 1) / 2;
    if (s.is(skills::GROWTH)) cost = 4;
    if (s.is(skills::PIERCE)) cost = 2;
    if (s.is(skills::WEAKNESS)) cost = -4;
    total += i == 0 ? cost : cost / 2;
  }
  if (c.life > 0) total -= std::max(1, (11 - c.life) / 2);
  return total;
}

// The average strength of the first stage's deck before it is measured: a little below the
// starter deck's (13.3). Every later stage is measured against the one before.
constexpr double kFirstTarget = 11.6;

// What the search asks, a little above what the ramp asks (kStepShare and the others): the
// starter deck wins the first stage clearly, and the last stage beats training deck 3.
constexpr double kStageShare = kStepShare + 0.01;
constexpr double kFirstStageShare = 0.70;
constexpr double kLastStageShare = kTrainingShare + 0.02;
constexpr int kWorlds = 10;

// The strength the last stage is planned at: training deck 3 (26.1) falls to about this
// (measured: decks of 27 win about half, of 28.5 nearly three in five).
constexpr double kLastStrength = 28.5;

// Stage `index`'s planned strength: even steps from the first stage's to kLastStrength.
double plannedStrength(std::size_t index, double first) {
  constexpr double kSteps = kWorlds * st::kStagesPerWorld - 1;
  return first + (kLastStrength - first) * static_cast<double>(index) / kSteps;
}

// How often a stage steps on from its strongest try when no candidate wins enough.
constexpr int kFurtherSteps = 2;
// How often a world's first deck is trimmed to a weaker one that still wins.
constexpr int kOpeningTrims = 3;

struct Candidate {
  std::int32_t id;
  double power;
  bool themed;
};

using Deck = std::vector<std::int32_t>;  // 15 ids, ascending

struct Pool {
  std::vector<Candidate> cards;
  std::map<std::int32_t, const Candidate*> byId;

  explicit Pool(const Theme& theme) {
    for (const Card& c : XmlReaderScript::catalogue()->cards()) {
      if (c.id >= XmlReaderScript::kTreasureGoblinFirst &&
          c.id <= XmlReaderScript::kTreasureGoblinLast)
        continue;
      cards.push_back({c.id, power(c), theme.fits(c)});
    }
    for (const Candidate& c : cards) byId[c.id] = &c;
  }
  Pool(const Pool&) = delete;
  double average(const Deck& deck) const {
    double sum = 0;
    for (std::int32_t id : deck) sum += byId.at(id)->power;
    return sum / static_cast<double>(deck.size());
  }
};

std::string deckText(const Deck& deck) {
  std::string text;
  for (std::int32_t id : deck) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

// Five cards, three copies each, whose average strength is nearest `target`; themed cards are
// preferred (another card must come nearer by a whole point).
Deck deckFor(const Pool& pool, double target) {
  std::vector<Candidate> chosen;
  double sum = 0;
  auto taken = [&](std::int32_t id) {
    return std::any_of(chosen.begin(), chosen.end(),
                       [&](const Candidate& c) { return c.id == id; });
  };
  while (chosen.size() < 5) {
    const double slots = static_cast<double>(chosen.size() + 1);
    const Candidate* pick = nullptr;
    double pickScore = 0;
    for (const Candidate& c : pool.cards) {
      if (taken(c.id)) continue;
      // The average after this card, were the remaining slots at the target.
      double after = (sum + c.power + target * (5 - slots)) / 5;
      double score = std::abs(after - target) + (c.themed ? 0 : 1.0);
      if (!pick || score < pickScore || (score == pickScore && c.id < pick->id)) {
        pick = &c;
        pickScore = score;
      }
    }
    chosen.push_back(*pick);
    sum += pick->power;
  }
  Deck deck;
  for (const Candidate& c : chosen) deck.insert(deck.end(), 3, c.id);
  std::sort(deck.begin(), deck.end());
  return deck;
}

// The world's first stage: decks of its theme built for a range of strengths around the deck
// before (the last world's boss).
std::vector<Deck> openingDecks(const Pool& pool, double before) {
  std::vector<Deck> out;
  for (double t = before - 3.0; t <= before + 4.0; t += 0.25) out.push_back(deckFor(pool, t));
  return out;
}

// Decks one step from `deck`: every copy of one card (or a single copy) one level up, or every
// copy of one card traded for another themed card from a little weaker to a little stronger
// (a card that suits the others better can win with less).
std::vector<Deck> nextDecks(const Pool& pool, const Deck& deck) {
  std::vector<Deck> out;
  std::vector<std::int32_t> distinct(deck.begin(), deck.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  auto replaced = [&](std::int32_t from, std::int32_t to, bool all) {
    Deck d = deck;
    for (std::int32_t& id : d)
      if (id == from) {
        id = to;
        if (!all) break;
      }
    std::sort(d.begin(), d.end());
    return d;
  };
  for (std::int32_t id : distinct) {
    const Candidate& was = *pool.byId.at(id);
    // The next level of the same card: a family is three consecutive ids.
    if (id % 3 != 2 && pool.byId.count(id + 1) && (pool.byId.at(id + 1)->themed || !was.themed)) {
      out.push_back(replaced(id, id + 1, true));
      out.push_back(replaced(id, id + 1, false));
    }
    // The nearest themed cards from a point below, not in the deck, at distinct strengths;
    // other cards too where the theme has little stronger.
    auto nearest = [&](bool themed, double from) {
      std::vector<const Candidate*> cards;
      for (const Candidate& c : pool.cards)
        if (c.themed == themed && c.power >= from && c.power <= was.power + 6 &&
            !std::binary_search(deck.begin(), deck.end(), c.id))
          cards.push_back(&c);
      std::sort(cards.begin(), cards.end(), [](const Candidate* a, const Candidate* b) {
        return a->power != b->power ? a->power < b->power : a->id < b->id;
      });
      std::vector<const Candidate*> out;
      for (const Candidate* c : cards)
        if (out.size() < 6 && (out.empty() || out.back()->power != c->power)) out.push_back(c);
      return out;
    };
    auto swaps = nearest(true, was.power - 2);
    if (std::count_if(swaps.begin(), swaps.end(),
                      [&](const Candidate* c) { return c->power > was.power; }) < 2)
      for (const Candidate* c : nearest(false, was.power + 0.5)) swaps.push_back(c);
    for (const Candidate* c : swaps) out.push_back(replaced(id, c->id, true));
  }
  return out;
}

// The boss's decks: every copy of one card of `deck` traded for one of the weakest themed cards
// stronger than `top` (the strongest card of the world's other stages).
std::vector<Deck> bossDecks(const Pool& pool, const Deck& deck, double top) {
  std::vector<const Candidate*> stronger;
  for (const Candidate& c : pool.cards)
    if (c.themed && c.power > top) stronger.push_back(&c);
  std::sort(stronger.begin(), stronger.end(), [](const Candidate* a, const Candidate* b) {
    return a->power != b->power ? a->power < b->power : a->id < b->id;
  });
  stronger.resize(std::min<std::size_t>(stronger.size(), 4));
  std::vector<Deck> out;
  std::vector<std::int32_t> distinct(deck.begin(), deck.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (std::int32_t id : distinct)
    for (const Candidate* c : stronger) {
      Deck d = deck;
      std::replace(d.begin(), d.end(), id, c->id);
      std::sort(d.begin(), d.end());
      out.push_back(d);
    }
  return out;
}

bool holds(const PairResult& r, double needed) { return r.share() >= needed; }

// The fifth stage's card: a level-0 themed card, common in the first worlds, rare in the
// middle ones, epic in the last ones; the strongest of its kind.
// A theme without a card of that rarity (the veterans have no epic one) gives its best of the
// rarity below.
std::int32_t prizeCard(const Theme& theme, int world) {
  for (std::int32_t rarity = world <= 3   ? kRarityCommon
                             : world <= 6 ? kRarityRare
                                          : kRarityEpic;
       rarity >= kRarityCommon; --rarity) {
    const Card* best = nullptr;
    for (const Card& c : XmlReaderScript::catalogue()->cards()) {
      if (c.level != 0 || c.rarity != rarity || !theme.fits(c) ||
          (c.id >= XmlReaderScript::kTreasureGoblinFirst &&
           c.id <= XmlReaderScript::kTreasureGoblinLast))
        continue;
      if (!best || power(c) > power(*best)) best = &c;
    }
    if (best) return best->id;
  }
  return 0;
}

// The climb: every stage is chosen among candidate decks by the ramp's own measure against
// the stage before, so the ramp reports what the search saw.
class Climb {
 public:
  explicit Climb(const StageSearch& search) : search_(search) {}

  // Among `decks` whose share against `before` is at least `needed` and that `alsoHolds`, the
  // one of least `cost`: screened on the measure's first chunks, the likely ones of least cost
  // measured in full. When none passes, the one with the best full share.
  using Cost = std::function<double(const Deck&, const PairResult&)>;
  struct Choice {
    Deck deck;
    PairResult result;
    bool passed = false;
  };
  Choice choose(std::vector<Deck> decks, const std::string& before, double needed, bool beforeLocal,
                const Cost& cost, const std::function<bool(const Deck&)>& alsoHolds) {
    std::sort(decks.begin(), decks.end());
    decks.erase(std::unique(decks.begin(), decks.end()), decks.end());
    std::erase_if(decks, [&](const Deck& d) { return deckText(d) == before; });
    if (decks.empty()) throw std::runtime_error("no candidate deck against " + before);
    auto jobsOf = [&](const std::vector<std::size_t>& which) {
      std::vector<PairJob> jobs;
      for (std::size_t i : which)
        jobs.push_back(beforeLocal ? PairJob{before, deckText(decks[i])}
                                   : PairJob{deckText(decks[i]), before});
      return jobs;
    };
    std::vector<std::size_t> order(decks.size());
    std::iota(order.begin(), order.end(), 0);
    PairMeasure screen = search_.measure;
    screen.matches = std::min(screen.matches, kScreenChunks * screen.chunkMatches);
    const std::vector<PairResult> screened = measure(jobsOf(order), screen);
    // Likely passes (the screen is a few points off either way) of least cost first, then
    // the others, strongest first.
    auto likely = [&](std::size_t i) { return screened[i].share() >= needed - 0.03; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (likely(a) != likely(b)) return likely(a);
      if (!likely(a)) return screened[a].share() > screened[b].share();
      return cost(decks[a], screened[a]) < cost(decks[b], screened[b]);
    });
    PairMeasure rest = search_.measure;
    rest.firstChunk = kScreenChunks;
    std::optional<std::size_t> best, strongest;
    std::vector<PairResult> full(decks.size());
    for (std::size_t from = 0; from < std::min(order.size(), kBatches * kConfirmed) && !best &&
                               (from == 0 || likely(order[from]));
         from += kConfirmed) {
      std::vector<std::size_t> batch(
          order.begin() + static_cast<std::ptrdiff_t>(from),
          order.begin() + static_cast<std::ptrdiff_t>(std::min(order.size(), from + kConfirmed)));
      std::vector<PairResult> more = measure(jobsOf(batch), rest);
      for (std::size_t k = 0; k < batch.size(); ++k) {
        const std::size_t i = batch[k];
        full[i] = screened[i];
        full[i] += more[k];
        if (!strongest || full[i].share() > full[*strongest].share()) strongest = i;
      }
      // The passing deck of least cost; the further condition only on what might be taken.
      std::sort(batch.begin(), batch.end(), [&](std::size_t a, std::size_t b) {
        return cost(decks[a], full[a]) < cost(decks[b], full[b]);
      });
      for (std::size_t i : batch)
        if (holds(full[i], needed) && alsoHolds(decks[i])) {
          best = i;
          break;
        }
    }
    const std::size_t pick = best ? *best : *strongest;
    return {decks[pick], full[pick], best.has_value()};
  }

  PairResult measureOne(const std::string& deck, const std::string& against) {
    return measure({{deck, against}}, search_.measure)[0];
  }

 private:
  static constexpr int kScreenChunks = 2;
  static constexpr std::size_t kConfirmed = 8;
  static constexpr std::size_t kBatches = 4;

  std::vector<PairResult> measure(const std::vector<PairJob>& jobs, const PairMeasure& how) {
    return measurePairs(search_.assetsDir, jobs, how);
  }

  const StageSearch& search_;
};

}  // namespace

std::string stageList(const StageSearch& search) {
  Climb climb(search);
  auto say = [&](const std::string& line) {
    if (search.progress) search.progress(line);
  };
  std::vector<Deck> decks;
  std::string text;
  const std::string starter(protocol::starter::kDeck);
  const std::string training(kTrainingDecks[3].ids);
  for (int world = 1; world <= kWorlds; ++world) {
    const Theme& theme = themes()[world - 1];
    const Pool pool(theme);
    double worldTop = 0;  // the strongest card of the world's stages so far
    for (int stage = 1; stage <= st::kStagesPerWorld; ++stage) {
      const bool boss = stage == st::kStagesPerWorld;
      const bool last = world == kWorlds && boss;
      Climb::Choice choice;
      if (decks.empty()) {
        // Stage 1 of world 1: the starter deck wins it with room to spare.
        std::vector<Deck> options;
        for (double t = kFirstTarget - 3; t <= kFirstTarget + 1.5; t += 0.25)
          options.push_back(deckFor(pool, t));
        choice = climb.choose(
            options, starter, kFirstStageShare, true,
            [](const Deck&, const PairResult& r) { return r.share(); },
            [](const Deck&) { return true; });
      } else {
        const Deck& before = decks.back();
        // The boss holds a themed card stronger than any of the world's other stages.
        auto bossCard = [&](const Deck& d) {
          return std::any_of(d.begin(), d.end(), [&](std::int32_t id) {
            const Candidate& c = *pool.byId.at(id);
            return c.themed && c.power > worldTop;
          });
        };
        auto alsoHolds = [&](const Deck& d) {
          if (!last) return true;
          return holds(climb.measureOne(deckText(d), training), kLastStageShare);
        };
        // Of the decks that win, the one nearest the planned strength (an off-theme copy
        // counts as a point of strength on one copy): every stage a like step up, so the
        // themes' strongest cards last to the end and the end is strong enough. A boss without
        // its card only when no boss with one wins.
        const double planned = plannedStrength(decks.size(), pool.average(decks.front()));
        auto cost = [&](const Deck& d, const PairResult& r) {
          const auto offTheme = std::count_if(
              d.begin(), d.end(), [&](std::int32_t id) { return !pool.byId.at(id)->themed; });
          return std::abs(pool.average(d) - planned) +
                 static_cast<double>(offTheme) / st::kDeckSize + 0.01 * r.share() +
                 (boss && !bossCard(d) ? 100 : 0);
        };
        // The decks one step from `from`, and built decks a little stronger, which take other
        // cards where the theme runs out (the last stage reaches further, for training deck 3).
        auto stepsFrom = [&](const Deck& from, bool opening) {
          const double was = pool.average(from);
          std::vector<Deck> options = opening ? openingDecks(pool, was) : nextDecks(pool, from);
          for (double t = was + 0.25; t <= was + (last ? 6.0 : 3.0); t += 0.25)
            options.push_back(deckFor(pool, t));
          if (boss)
            for (const Deck& d : bossDecks(pool, from, worldTop)) options.push_back(d);
          // No stage repeats an earlier one: a chain of small wins can run in a circle.
          std::erase_if(options, [&](const Deck& d) {
            return std::find(decks.begin(), decks.end(), d) != decks.end();
          });
          return options;
        };
        std::vector<Deck> options = stepsFrom(before, stage == 1);
        for (int round = 0;; ++round) {
          choice = climb.choose(options, deckText(before), kStageShare, false, cost, alsoHolds);
          if (choice.passed || round == kFurtherSteps) break;
          // None wins enough: step on from the strongest try.
          options = stepsFrom(choice.deck, false);
        }
        // A world's first deck is built, not grown, and often stronger than it needs to be:
        // the decks one step from it that still win, for less.
        for (int round = 0; stage == 1 && choice.passed && round < kOpeningTrims; ++round) {
          std::vector<Deck> nearer = nextDecks(pool, choice.deck);
          std::erase_if(nearer, [&](const Deck& d) {
            return std::find(decks.begin(), decks.end(), d) != decks.end();
          });
          if (nearer.empty()) break;
          Climb::Choice trimmed =
              climb.choose(nearer, deckText(before), kStageShare, false, cost, alsoHolds);
          if (!trimmed.passed ||
              cost(trimmed.deck, trimmed.result) >= cost(choice.deck, choice.result))
            break;
          choice = trimmed;
        }
      }
      const Deck& deck = choice.deck;
      for (std::int32_t id : deck)
        if (pool.byId.at(id)->themed) worldTop = std::max(worldTop, pool.byId.at(id)->power);
      decks.push_back(deck);
      say("world " + std::to_string(world) + " stage " + std::to_string(stage) + ": " +
          deckText(deck) + " strength " + std::to_string(pool.average(deck)).substr(0, 5) +
          ", wins " + std::to_string(choice.result.share()).substr(0, 5));
      std::string kind;
      std::int32_t value = 0;
      if (boss) {
        kind = st::kCardPrize;
        value = prizeCard(theme, world);
      } else if (stage % 2 == 1) {
        kind = st::kGoldPrize;  // stages 1 and 3
        value = 50 * world + 25 * stage;
      } else {
        kind = st::kGemPrize;  // stages 2 and 4
        value = 3 * world + 2 * stage;
      }
      text += std::to_string(world) + ";" + std::to_string(stage) + ";" + deckText(deck) + ";" +
              kind + ";" + std::to_string(value) + "\n";
    }
    say("world " + std::to_string(world) + " boss against training 3: wins " +
        std::to_string(climb.measureOne(deckText(decks.back()), training).share()).substr(0, 5));
  }
  return text;
}

}  // namespace quorlin::sim
