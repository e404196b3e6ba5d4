/*
 * Draws the stored profile into the lobby's top bar and into the rank information panel. Both
 * classes look up their elements once in awake and read the profile again each time they are
 * enabled, so they keep no copy of the values. Rank, band and badge are all worked out from the
 * rating through Utils.
 */
#include "client/lobby/top_bar_script.h"

#include <cmath>

#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "client/server/screen_refs.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
// Ranks run from 0 to 21. The count sizes the range list and also limits the rows drawn in the
// panel.
constexpr std::int32_t kRankCount = 22;
constexpr engine::Color kOwnBand{0.35f, 0.6f, 1.f, 0.3f};

// A label that awake did not find is null and is skipped, so the rest of the screen is still
// drawn.
void show(engine::ui::Text* label, const std::string& text) {
  if (label) label->text = text;
}

// The range text of every rank, lowest first: every band starts at a multiple of 100.
const std::vector<std::string>& rankRanges() {
  // Built on first use and kept for the rest of the run. The rating climbs in steps of 100, and a
  // range is added only when its rank equals the number already collected. After rank 0 is stored
  // the size is 1, so further steps still in rank 0 are passed over until rank 1 begins. The loop
  // ends only when ranks 0 to 21 have all been met in order.
  static const std::vector<std::string> ranges = [] {
    std::vector<std::string> all;
    for (std::int32_t elo = 0; static_cast<std::int32_t>(all.size()) < kRankCount; elo += 100)
      if (Utils::GetRankFromElo(elo) == static_cast<int>(all.size()))
        all.push_back(Utils::GetEloRangeFromElo(elo));
    return all;
  }();
  return ranges;
}

}  // namespace

void TopBarScript::awake() {
  constexpr std::string_view kScreen = "TopBar";
  sliderRank = needComponent<engine::ui::Slider>(node(), "sliderRank", kScreen);
  textElo = needComponent<engine::ui::Text>(node(), "textElo", kScreen);
  textGem = needComponent<engine::ui::Text>(node(), "textGem", kScreen);
  textGold = needComponent<engine::ui::Text>(node(), "textGold", kScreen);
  textDust = needComponent<engine::ui::Text>(node(), "textDust", kScreen);
  textRank = needComponent<engine::ui::Text>(node(), "textRank", kScreen);
  spriteElo = needComponent<engine::ui::Image>(node(), "spriteElo", kScreen);
}

void TopBarScript::onEnable() { RefreshBar(); }

void TopBarScript::RefreshBar() {
  const std::int32_t elo = profile::read(keys::Elo);
  // The band's limits are taken from its display text: a text such as "100 - 199" gives 100 and
  // 199. The text must contain a hyphen, because at(1) throws when there is no second part. A part
  // that is not a number counts as 0.
  const std::vector<std::string> bounds = engine::text::split(Utils::GetEloRangeFromElo(elo), '-');
  const float low =
      static_cast<float>(engine::text::parseInt(engine::text::trim(bounds.at(0))).value_or(0));
  const float high =
      static_cast<float>(engine::text::parseInt(engine::text::trim(bounds.at(1))).value_or(0));
  if (sliderRank) {
    // The range is set before the value, so the rating is placed within its own band and not the
    // one shown before.
    sliderRank->setRange(low, high);
    sliderRank->setValue(static_cast<float>(elo), false);
  }
  show(textElo, std::to_string(elo) + "/" + std::to_string(static_cast<long>(std::lround(high))));
  show(textGem, std::to_string(profile::read(keys::Gem)));
  show(textGold, std::to_string(profile::read(keys::Gold)));
  show(textDust, std::to_string(profile::read(keys::Dust)));
  const int rank = Utils::GetRankFromElo(elo);
  show(textRank, std::to_string(rank));
  if (spriteElo) spriteElo->sprite = Utils::GetBadgeFromRank(rank);
}

void PanelInfoEloScript::awake() {
  constexpr std::string_view kScreen = "PanelInfoElo";
  goldValue = needComponent<engine::ui::Text>(node(), "goldValue", kScreen);
  percValue = needComponent<engine::ui::Text>(node(), "percValue", kScreen);
}

void PanelInfoEloScript::onEnable() {
  const std::int32_t elo = profile::read(keys::Elo);
  const int rank = Utils::GetRankFromElo(elo);
  show(goldValue, std::to_string(Utils::GetWinGold(elo)));
  // For example, rank 3 shows "130%".
  show(percValue, std::to_string(100 + 10 * rank) + "%");
  engine::Node* rows = node().findDeep("Ranks");
  if (!rows) return;
  // The row's position in the list is its rank. With fewer than 22 rows the higher ranks are not
  // drawn; rows beyond the 22nd are left untouched.
  for (std::int32_t r = 0; r < kRankCount && r < static_cast<std::int32_t>(rows->childCount());
       ++r) {
    engine::Node* row = rows->child(r);
    if (engine::Node* badge = row->find("Badge"))
      if (auto* image = badge->getComponent<engine::ui::Image>())
        image->sprite = Utils::GetBadgeFromRank(r);
    if (engine::Node* range = row->find("Range"))
      if (auto* text = range->getComponent<engine::ui::Text>())
        text->text = std::to_string(r) + "   " + rankRanges()[r];
    // The player's own band stands out on a light plate.
    row->color = r == rank ? kOwnBand : engine::Color{1, 1, 1, 0};
  }
}

}  // namespace quorlin
