/*
 * Draws a chest slot from its stored state and turns presses into server calls. SetChest keeps the
 * four values it is given, and the press, the countdown and both calls read them later, so it must
 * run before any of these. An accepted start redraws through a lobby refresh, while an accepted
 * opening empties the slot at once and asks the lobby for the cards inside. The early-opening
 * panel remembers the slot that opened it and runs the same opening call with a gem price. The
 * loading overlay goes up with each call and is taken down here when the call is refused.
 */
#include "client/lobby/chest_script.h"

#include "client/lobby/lobby_rules.h"
#include "client/lobby/lobby_script.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/shell/notices.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/services/local_notifications.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr std::string_view kScreen = "Chest";
constexpr int kChestNotification = 3;
constexpr engine::Color kIdleTint{0.6039216f, 0.62352943f, 0.8117647f, 0.5882353f};
constexpr engine::Color kReadyTint{0.57254905f, 1.f, 0.f, 0.5882353f};

// Reads the stored profile statuses, not the slot objects, so SetChest has to store a finished
// chest as ready for it to stop counting.
bool anotherUnlocking() {
  for (int slot = 0; slot < Utils::kChestSlotCount; ++slot)
    if (profile::read(keys::chestStatus(slot)) == Utils::kChestUnlocking) return true;
  return false;
}

void refreshLobby() {
  if (LobbyScript* lobby = LobbyScript::instance()) lobby->UpdateEloFun();
}

void showLoading(bool on) {
  if (LobbyScript* lobby = LobbyScript::instance()) lobby->showLoading(on);
}

// The chest calls end silently on a refused key; "-3" is logged under `name`. True when
// the server took the request.
bool accepted(const server::KeyedResult& result, std::string_view name) {
  if (result.outcome != server::KeyedResult::Outcome::answered) return false;
  if (result.answer == "-3") {
    engine::log::info("{} Error", name);
    return false;
  }
  return true;
}

// The endpoint is copied into the closure, which builds the call text only when a key is supplied
// and so must not lean on the caller's view.
server::KeyedRequest chestRequest(std::string_view endpoint, engine::FormFields form) {
  return {.recoverOnKeyRefusal = false,
          .build = [endpoint = std::string(endpoint)](
                       const std::string& key) { return server::texts::chestCall(key, endpoint); },
          .form = std::move(form)};
}

}  // namespace

void ChestScript::awake() {
  ActiveChest = needNode(node(), "ActiveChest", kScreen);
  InactiveChest = needNode(node(), "InactiveChest", kScreen);
  ChestImage = needComponent<engine::ui::Image>(node(), "ChestImage", kScreen);
  TextChest = needComponent<engine::ui::Text>(node(), "TextChest", kScreen);
  // Optional, unlike the glow: an image without an animation leaves this null and setPulse passes
  // over it.
  AnimationSize = ChestImage ? ChestImage->node().getComponent<engine::ui::Animation>() : nullptr;
  AnimationColor = needComponent<engine::ui::Animation>(node(), "Glow", kScreen);
  if (auto* button = ActiveChest ? ActiveChest->getComponent<engine::ui::Button>() : nullptr)
    button->onClick.add([this] { PressedChest(); });
}

void ChestScript::setPulse(bool on) {
  for (engine::ui::Animation* pulse : {AnimationColor, AnimationSize}) {
    if (!pulse) continue;
    if (on) {
      pulse->play();
    } else {
      pulse->rewind();
      pulse->stop();
    }
  }
}

// Every redraw first drops the pulse and the ready tint, then switches on what the new status
// needs, so nothing of the previous state lingers. An unlocking chest is split by its minutes:
// above 0 it counts down, at 0 or below it is drawn as ready.
void ChestScript::SetChest(std::int32_t id, std::int32_t status, std::int32_t type,
                           std::int32_t time) {
  _idC = id;
  _statusC = status;
  _typeC = type;
  _timeC = time;
  setPulse(false);
  node().color = kIdleTint;
  if (status == Utils::kChestEmpty) {
    if (InactiveChest) InactiveChest->setActive(true);
    if (ActiveChest) ActiveChest->setActive(false);
    return;
  }
  if (ActiveChest) ActiveChest->setActive(true);
  if (InactiveChest) InactiveChest->setActive(false);
  if (ChestImage) ChestImage->sprite = Utils::GetChestImageFromType(type);
  if (status == Utils::kChestLocked) {
    if (TextChest) TextChest->text = engine::localize("START UNLOCKING");
    return;
  }
  if (status != Utils::kChestUnlocking) return;
  if (time > 0) {
    setPulse(true);
    if (TextChest) TextChest->text = "TIMER HERE";
    // The profile refresh calls this again while a countdown may be running. Two loops would both
    // lower _currCountdownValue and lose two minutes for each one that passes.
    if (_countdouwn) stopRoutine(*_countdouwn);
    _countdouwn = startRoutine(StartCountdown(static_cast<float>(time)));
    if (auto* notices = engine::app().find<engine::LocalNotifications>()) {
      // The pending notification is replaced, as it may hold an older end time. Minutes become
      // seconds here, so 90 gives 5400, and the cast comes before the product so that it can't
      // overflow 32 bits.
      notices->cancel(kChestNotification);
      notices->scheduleIn(
          {kChestNotification, "Quorlin", engine::localize("Chest unlocked!"), "QN", 0},
          static_cast<std::int64_t>(time) * 60);
    }
    return;
  }
  node().color = kReadyTint;
  // Only the stored status becomes ready; _statusC still says unlocking. PressedChest therefore
  // tells a ready chest by _timeC, not by its status.
  profile::writeProtected(keys::chestStatus(id), Utils::kChestReady);
  if (TextChest) TextChest->text = engine::localize("OPEN CHEST!");
}

// Draws the minutes left, waits one minute and counts down. A value of 3 shows 3, 2 and 1, and the
// lobby refresh follows 3 seconds after the last minute, about 183 seconds from the start.
engine::Routine ChestScript::StartCountdown(float countdownValue) {
  _currCountdownValue = countdownValue;
  while (_currCountdownValue > 0) {
    // Checked each minute: once the stored status falls below unlocking, as when the chest was
    // opened early with gems, the loop ends without a refresh.
    if (profile::read(keys::chestStatus(_idC)) < Utils::kChestUnlocking) co_return;
    if (TextChest)
      TextChest->text =
          Utils::ChestCountdownText(static_cast<std::int32_t>(_currCountdownValue), _typeC);
    co_await engine::wait(60.0);
    _currCountdownValue -= 1;
  }
  co_await engine::wait(3.0);
  refreshLobby();
}

// The button sits on ActiveChest, which SetChest hides for an empty slot, so a press concerns a
// locked, unlocking or ready chest. Any chest not locked is judged by its minutes alone.
void ChestScript::PressedChest() {
  if (_statusC == Utils::kChestLocked) {
    if (anotherUnlocking()) {
      Utils::ShowPopup(engine::localize("Another chest is already unlocking"));
      return;
    }
    startRoutine(StartChestCall());
    showLoading(true);
    return;
  }
  if (_timeC > 0) {
    LobbyScript* lobby = LobbyScript::instance();
    if (lobby && lobby->panelChestToOpen) lobby->panelChestToOpen->ShowFor(*this);
    return;
  }
  startRoutine(OpenChestCall(0));
  showLoading(true);
}

engine::Routine ChestScript::StartChestCall() {
  server::KeyedRequest request = chestRequest(
      "start_chest.php", server::texts::startChestForm(_idC, Utils::ChestUnlockHours(_typeC)));
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (!accepted(result, "StartChestCall")) {
    showLoading(false);
    co_return;
  }
  // Nothing is redrawn here: the slot keeps its locked look until the refresh calls SetChest with
  // the server's values.
  refreshLobby();
}

// A ready chest passes 0 gems and the panel passes its price. The amount only lowers the local gem
// count, and only after the request is accepted, so a refusal takes nothing from it.
engine::Routine ChestScript::OpenChestCall(std::int32_t gemSpent) {
  server::KeyedRequest request = chestRequest("open_chest.php", server::texts::openChestForm(_idC));
  server::KeyedResult result;
  showLoading(true);
  co_await server::sendKeyed(std::move(request), result);
  if (!accepted(result, "OpenChestCall")) {
    showLoading(false);
    co_return;
  }
  profile::writePlain(keys::Gem, profile::read(keys::Gem) - gemSpent);
  // The server emptied the slot; drawn empty now rather than at the next refresh, so an
  // opened chest never stays on screen to be opened again.
  profile::writeProtected(keys::chestStatus(_idC), Utils::kChestEmpty);
  // The type is passed on unchanged because the switch below still reads _typeC after the slot is
  // emptied.
  SetChest(_idC, Utils::kChestEmpty, _typeC, 0);
  LobbyScript* lobby = LobbyScript::instance();
  if (!lobby) co_return;
  // The argument is not the chest type: type 0 asks for GetNewCard(0), but type 2 for
  // GetNewCard(1) and type 3 for GetNewCard(2). Type 1 alone asks for three cards. The default
  // case lowers the overlay itself, as no card request follows.
  switch (_typeC) {
    case 0:
      lobby->GetNewCard(0);
      break;
    case 1:
      lobby->GetNewCards(3);
      break;
    case 2:
      lobby->GetNewCard(1);
      break;
    case 3:
      lobby->GetNewCard(2);
      break;
    default:
      showLoading(false);
      break;  // an unknown kind holds nothing
  }
}

void PanelChestToOpenScript::awake() {
  constexpr std::string_view kPanel = "PanelChestToOpen";
  ChestImage = needComponent<engine::ui::Image>(node(), "ChestImage", kPanel);
  ChestPrice = needComponent<engine::ui::Text>(node(), "ChestPrice", kPanel);
  // The pay button is the parent of its price label, so moving the label in the layout would
  // disconnect it.
  engine::Node* pay = ChestPrice ? ChestPrice->node().parent() : nullptr;
  if (auto* button = pay ? pay->getComponent<engine::ui::Button>() : nullptr)
    button->onClick.add([this] { OpenChestWithGems(); });
}

void PanelChestToOpenScript::ShowFor(ChestScript& slot) {
  // Shown first: a panel that was never open wakes (and finds its labels) only then.
  node().setActive(true);
  ChestCaller = &slot;
  const std::int32_t price = Utils::ChestGemPrice(slot._timeC);
  if (ChestImage && slot.ChestImage) ChestImage->sprite = slot.ChestImage->sprite;
  if (ChestPrice) ChestPrice->text = std::to_string(price);
  engine::Node* pay = ChestPrice ? ChestPrice->node().parent() : nullptr;
  if (auto* button = pay ? pay->getComponent<engine::ui::Button>() : nullptr)
    button->interactable = profile::read(keys::Gem) >= price;
}

void PanelChestToOpenScript::OpenChestWithGems() {
  if (!ChestCaller) return;
  // Worked out again from the slot rather than read off the label, since a refresh may have
  // changed _timeC while the panel was open.
  const std::int32_t price = Utils::ChestGemPrice(ChestCaller->_timeC);
  node().setActive(false);
  // Started on the slot, not on this panel, which has just been hidden.
  ChestCaller->startRoutine(ChestCaller->OpenChestCall(price));
  showLoading(true);
}

}  // namespace quorlin
