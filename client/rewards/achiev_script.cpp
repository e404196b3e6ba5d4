/*
 * Keeps the achievement list in step with the server and pays out completed entries. UpdateAchiev
 * stores the server's flags in the profile, and CheckLocalAchiev then redraws the list from those
 * flags and local progress. A redeem click passes from AchievSingleScript to RedeemAchiev, which
 * pays locally first and lets SetAchiev report it. redeemedHere_ bridges the gap: it holds entries
 * redeemed on this device until the server's flags confirm them, so they can't be paid twice
 * meanwhile.
 */
#include "client/rewards/achiev_script.h"

#include <algorithm>

#include "client/lobby/top_bar_script.h"
#include "client/match/match_sounds.h"
#include "client/profile/profile_keys.h"
#include "client/rewards/achievement_rules.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "client/shell/notices.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
const engine::Color kRedeemedTint{0.47058824f, 0.47058824f, 0.47058824f, 1};
constexpr std::string_view kGoldIcon = "UNM_ColorIcons_0";
constexpr std::string_view kRedeemButton = "UNM_Button_01_B";

engine::ui::Text* textAt(engine::Node& node, std::string_view path) {
  engine::Node* n = node.find(path);
  return n ? n->getComponent<engine::ui::Text>() : nullptr;
}

// A whole decimal number: digits only, with an optional leading "-".
std::optional<std::int32_t> strictInt(std::string_view text) {
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // Refuses an empty text, a lone "-", and forms such as "+5" or "1,000".
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return engine::text::parseInt(text);
}

// The number in an entry's name "ac_N", or 0.
std::int32_t numberOf(const engine::Node& entry) {
  const std::string& name = entry.name();
  if (!engine::text::startsWith(name, keys::achievementPrefix)) return 0;
  // "ac_12" gives 12, "ac_x" gives 0, which RedeemAchiev turns away.
  return strictInt(std::string_view(name).substr(keys::achievementPrefix.size())).value_or(0);
}

void setButtonUsable(engine::Node& button, bool on) {
  // The button's own image is switched along with it; images on its children, such as the
  // completed mark, are left alone.
  if (auto* b = button.getComponent<engine::ui::Button>()) b->interactable = on;
  if (auto* image = button.getComponent<engine::ui::Image>()) image->setEnabled(on);
}

}  // namespace

void AchievScript::awake() {
  engine::Node& root = node().root();
  ScrollV = root.findDeep("ScrollV");
  NumberPanel = node().find("NumberPanel");
  NumberText = textAt(node(), "NumberPanel/NumberText");
  if (engine::Node* aviable = node().find("Aviable"))
    Aviable = aviable->getComponent<engine::ui::Animation>();
  panelLoading = root.findDeep("PanelLoading");
  engine::Node* list = root.findDeep("PanelAchiev");
  // Opening the list redraws it from the stored flags and sends no request.
  if (auto* b = node().getComponent<engine::ui::Button>())
    b->onClick.add([this, list] {
      if (list) list->setActive(true);
      CheckLocalAchiev();
    });
  if (list) Utils::TranslateLabels(*list);
}

void AchievScript::UpdateAchievFunction() { startRoutine(UpdateAchiev()); }

engine::Routine AchievScript::UpdateAchiev() {
  std::string answer;
  co_await server::sendPlain(server::texts::achievements(), answer);
  // The flags, less the answer's last character; nothing is written unless all are numbers.
  std::vector<std::int32_t> flags;
  // The empty check also protects the size() - 1 below, which would wrap around on an empty
  // answer.
  bool sound = answer != "-1" && !answer.empty();
  if (sound)
    for (const std::string& field : engine::text::split(answer.substr(0, answer.size() - 1), '/'))
      if (std::optional<std::int32_t> flag = strictInt(field))
        flags.push_back(*flag);
      else
        sound = false;
  if (!sound) {
    engine::log::warn("UpdateAchiev: the achievements answer is unreadable");
    engine::scenes().loadScene("Login");
    co_return;
  }
  // A flag's position is its achievement number: "0/1/0/" stores ac_0 = 0, ac_1 = 1 and ac_2 = 0.
  for (std::size_t i = 0; i < flags.size(); ++i) {
    profile::writeProtected(keys::achievement(static_cast<int>(i)), flags[i]);
    // A zero flag keeps the local mark, since the answer may predate a redemption still on its way
    // to the server.
    if (flags[i] != 0) redeemedHere_.erase(static_cast<std::int32_t>(i));
  }
  CheckLocalAchiev();
}

void AchievScript::CheckLocalAchiev() {
  if (!ScrollV) return;
  redeemable_ = 0;
  const int count = static_cast<int>(ScrollV->childCount());
  for (int n = 1; n <= count; ++n) {
    // Entries are found by name, not by position, because the loop itself reorders the children.
    // Numbers missing from the list are skipped.
    engine::Node* entry = ScrollV->find(std::string(keys::achievementPrefix) + std::to_string(n));
    if (!entry) continue;
    engine::Node* button = entry->find(kRedeemButton);
    if (profile::read(keys::achievement(n)) != 0 || redeemedHere_.contains(n)) {
      entry->setAsLastSibling();
      showRedeemed(*entry);
      continue;
    }
    const rewards::Achievement* rule = rewards::achievement(n);
    if (!rule) continue;
    const rewards::AchievProgress progress = rewards::progressOf(*rule);
    if (progress.complete) {
      HideBar(*entry);
      if (button) {
        button->setActive(true);
        setButtonUsable(*button, true);
        entry->color = engine::Color{};
      }
      // Each completed entry goes in front of the previous one: if 2 and 5 are ready, 5 ends up
      // above 2. Redeemed entries gather at the bottom.
      entry->setAsFirstSibling();
      ++redeemable_;
      continue;
    }
    if (button) button->setActive(false);
    if (progress.showBar)
      SetBar(*entry, progress.actual, progress.max);
    else
      HideBar(*entry);
  }
  if (redeemable_ == 0) {
    StopAnimation();
    if (NumberPanel) NumberPanel->setActive(false);
    return;
  }
  if (NumberPanel) NumberPanel->setActive(true);
  if (NumberText) NumberText->text = std::to_string(redeemable_);
  if (Aviable) {
    Aviable->setEnabled(true);
    // An animation already running is left to go on, so a refresh doesn't restart it.
    if (!Aviable->isPlaying()) Aviable->play();
  }
}

void AchievScript::showRedeemed(engine::Node& entry) {
  entry.color = kRedeemedTint;
  HideBar(entry);
  engine::Node* button = entry.find(kRedeemButton);
  if (!button) return;
  button->setActive(true);
  setButtonUsable(*button, false);
  if (engine::Node* mark = button->child(0))
    if (auto* image = mark->getComponent<engine::ui::Image>()) image->sprite = completed;
}

void AchievScript::SetBar(engine::Node& entry, std::int32_t actual, std::int32_t max) {
  engine::Node* bar = entry.find("Bar");
  if (!bar) return;
  bar->setActive(true);
  if (auto* slider = bar->getComponent<engine::ui::Slider>()) {
    // The range is set first so that the value is placed against this achievement's maximum, not
    // the previous one.
    slider->setRange(0, static_cast<float>(max));
    slider->setValue(static_cast<float>(actual), false);
  }
  if (auto* label = textAt(*bar, "Text")) label->text = std::to_string(actual);
}

void AchievScript::HideBar(engine::Node& entry) {
  if (engine::Node* bar = entry.find("Bar")) bar->setActive(false);
}

void AchievScript::StopAnimation() {
  if (!Aviable) return;
  Aviable->stop();
  Aviable->setEnabled(false);
}

void AchievScript::RedeemAchiev(engine::Node& entry) {
  const std::int32_t number = numberOf(entry);
  // Each entry pays once: one in flight or redeemed before is not paid again.
  if (number == 0 || redeemedHere_.contains(number) || profile::read(keys::achievement(number)))
    return;
  const rewards::Achievement* rule = rewards::achievement(number);
  // Progress is checked again here, so payment doesn't depend on the button's state alone.
  if (!rule || !rewards::progressOf(*rule).complete) return;
  engine::ui::Text* amountText = textAt(entry, "Prize/Text");
  // The amount paid is the number shown on the entry, so that label must hold plain digits;
  // anything else stops the redemption before any state changes.
  std::optional<std::int32_t> prize = amountText ? strictInt(amountText->text) : std::nullopt;
  if (!prize || *prize < 0) {
    engine::log::warn("RedeemAchiev: entry {} has no whole prize", number);
    return;
  }
  engine::Node* icon = entry.find("Prize/Image");
  auto* iconImage = icon ? icon->getComponent<engine::ui::Image>() : nullptr;
  // Any other icon, or none, pays gems.
  const bool gold = iconImage && iconImage->sprite == kGoldIcon;
  idAchiev = number;
  // Marked before paying, so that a second click is stopped by the check above and
  // CheckLocalAchiev below already counts the entry as redeemed.
  redeemedHere_.insert(number);
  if (panelLoading) panelLoading->setActive(true);
  showRedeemed(entry);
  const profile::IntKey& currency = gold ? keys::Gold : keys::Gem;
  profile::writeProtected(currency, profile::read(currency) + *prize);
  playMatchSound("coin");
  CheckLocalAchiev();
  startRoutine(SetAchiev(number));
}

engine::Routine AchievScript::SetAchiev(std::int32_t number) {
  server::KeyedRequest request{.build = [number](const std::string& key) {
    return server::texts::achievementRedeem(key, number);
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  engine::log::info("SetAchiev {}", result.answer);
  // On these answers the loading panel stays up and idAchiev keeps its number; recover() takes
  // over.
  if (result.answer == "-1" || result.answer == "-2" || result.answer == "-3" ||
      result.answer == "-4") {
    server::serverSettings().recover();
    co_return;
  }
  // The currency was written before the request, so the bar just has to reread it.
  if (engine::Node* top = node().root().findDeep("TopBar"))
    if (auto* bar = top->getComponent<TopBarScript>()) bar->RefreshBar();
  if (panelLoading) panelLoading->setActive(false);
  idAchiev = 0;
}

void AchievSingleScript::awake() {
  if (auto* b = node().getComponent<engine::ui::Button>())
    b->onClick.add([this] { SingleRedeemAchiev(); });
}

void AchievSingleScript::SingleRedeemAchiev() {
  // The button must be a direct child of its "ac_N" entry, because RedeemAchiev takes the number
  // from the parent's name.
  engine::Node* entry = node().parent();
  engine::Node* owner = node().root().findDeep("ButtonAchiev");
  auto* script = owner ? owner->getComponent<AchievScript>() : nullptr;
  if (entry && script) script->RedeemAchiev(*entry);
}

}  // namespace quorlin
