#include "tools/sim/stage_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "client/catalogue/xml_reader_script.h"
#include "protocol/stage_list.h"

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

// The average strength of each stage's deck, stage 1 of world 1 first: below the starter deck
// (13.3) at the start, above the hardest training deck (26.1) at the end.
constexpr std::array<double, 50> kTargets{
    11.6, 12.2, 12.8, 13.4, 14.0,  //
    14.5, 15.0, 15.5, 16.0, 16.5,  //
    16.9, 17.3, 17.7, 18.1, 18.5,  //
    18.9, 19.3, 19.7, 20.1, 20.5,  //
    20.9, 21.3, 21.7, 22.1, 22.5,  //
    22.9, 23.3, 23.7, 24.1, 24.5,  //
    24.9, 25.3, 25.7, 26.1, 26.5,  //
    26.9, 27.3, 27.7, 28.1, 28.5,  //
    28.8, 29.1, 29.4, 29.7, 30.0,  //
    30.2, 30.4, 30.6, 30.8, 31.0,  //
};

struct Candidate {
  std::int32_t id;
  double power;
  bool themed;
};

std::vector<Candidate> candidates(const Theme& theme) {
  std::vector<Candidate> out;
  for (const Card& c : XmlReaderScript::catalogue()->cards()) {
    if (c.id >= XmlReaderScript::kTreasureGoblinFirst &&
        c.id <= XmlReaderScript::kTreasureGoblinLast)
      continue;
    out.push_back({c.id, power(c), theme.fits(c)});
  }
  return out;
}

// Five cards, three copies each, whose average strength is nearest `target`; themed cards are
// preferred (another card must come nearer by a whole point). A boss deck puts the strongest
// themed card within reach first, so its fifth stage shows the world's best.
std::vector<std::int32_t> deckFor(const std::vector<Candidate>& pool, double target, bool boss) {
  std::vector<Candidate> chosen;
  double sum = 0;
  auto taken = [&](std::int32_t id) {
    return std::any_of(chosen.begin(), chosen.end(),
                       [&](const Candidate& c) { return c.id == id; });
  };
  if (boss) {
    const Candidate* best = nullptr;
    for (const Candidate& c : pool)
      if (c.themed && c.power <= target + 3 && (!best || c.power > best->power)) best = &c;
    if (best) {
      chosen.push_back(*best);
      sum += best->power;
    }
  }
  while (chosen.size() < 5) {
    const double slots = static_cast<double>(chosen.size() + 1);
    const Candidate* pick = nullptr;
    double pickScore = 0;
    for (const Candidate& c : pool) {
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
  std::sort(chosen.begin(), chosen.end(),
            [](const Candidate& a, const Candidate& b) { return a.id < b.id; });
  std::vector<std::int32_t> deck;
  for (const Candidate& c : chosen)
    for (int copy = 0; copy < 3; ++copy) deck.push_back(c.id);
  return deck;
}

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

}  // namespace

std::string stageList() {
  std::string text;
  for (int world = 1; world <= 10; ++world) {
    const Theme& theme = themes()[world - 1];
    const auto pool = candidates(theme);
    for (int stage = 1; stage <= st::kStagesPerWorld; ++stage) {
      const bool boss = stage == st::kStagesPerWorld;
      std::string deck;
      for (std::int32_t id : deckFor(pool, kTargets[(world - 1) * 5 + stage - 1], boss))
        deck += (deck.empty() ? "" : ",") + std::to_string(id);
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
      text += std::to_string(world) + ";" + std::to_string(stage) + ";" + deck + ";" + kind + ";" +
              std::to_string(value) + "\n";
    }
  }
  return text;
}

}  // namespace quorlin::sim
