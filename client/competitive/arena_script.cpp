/*
 * Runs the arena page as a cycle around one server record. Enabling the page, regaining focus, a
 * finished timer or a completed action requests the record, and show() turns it into labels,
 * ranking rows, the countdown and the status behind the single action button. A press of that
 * button joins, starts a match or collects the prize, depending on that status. Joining and
 * collecting send a keyed request and refresh after "OK", whereas starting a match hands the
 * tournament to the game scene. The busy_ flag keeps the button from starting a second action
 * during a request, and a refresh counter discards answers that have been overtaken.
 */
#include "client/competitive/arena_script.h"

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/competitive/ladder_arena_item_script.h"
#include "client/competitive/ladder_scripts.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/server/server_settings.h"
#include "client/shell/generic_alert_script.h"
#include "client/shell/notices.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "protocol/arena_rules.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr std::string_view kScreen = "Arena";
// The own-row area at the bottom takes this much of the list's height when shown.
constexpr float kOwnRowHeight = 130;

void setActive(engine::Node* n, bool on) {
  if (n) n->setActive(on);
}

void setText(engine::ui::Text* t, const std::string& text) {
  if (t) t->text = text;
}

// Any stored value other than 1 selects the first deck.
std::string activeDeckString() {
  return profile::read(keys::activeDeck) == 1 ? profile::read(keys::Deck1)
                                              : profile::read(keys::Deck0);
}

}  // namespace

// The way back to the page is scr, which ArenaScript::awake sets.
void TimerTournament::ended() {
  engine::log::info("Timer finito");
  if (scr) scr->TournamentTimerEnded();
}

// Collects the page's parts once and wires the buttons. A part that was not found stays null,
// which is why later uses test the pointer first.
void ArenaScript::awake() {
  engine::Node& root = node();
  loading_ = needNode(root, "PanelLoadingArena", kScreen);
  hint_ = needNode(root, "Hint", kScreen);
  hintText_ = needComponent<engine::ui::Text>(root, "HintText", kScreen);
  refreshButton_ = needNode(root, "ButtonRefresh", kScreen);
  actionButton_ = needNode(root, "ButtonTournament", kScreen);
  actionLabel_ = actionButton_
                     ? actionButton_->findDeep("Label")
                           ? actionButton_->findDeep("Label")->getComponent<engine::ui::Text>()
                           : nullptr
                     : nullptr;
  statusText_ = needComponent<engine::ui::Text>(root, "StatusText", kScreen);
  captionText_ = needComponent<engine::ui::Text>(root, "CaptionText", kScreen);
  timer_ = needComponent<TimerTournament>(root, "TimerTournament", kScreen);
  if (timer_) timer_->scr = this;
  pictures_ = needNode(root, "TypePictures", kScreen);
  list_ = needNode(root, "List", kScreen);
  if (list_) {
    // The layout's own height and position are kept as the base. show() computes from them each
    // time, so repeated refreshes do not shrink the list further.
    listHeight_ = list_->rect().size.y;
    listY_ = list_->rect().position.y;
  }
  ownRow_ = needComponent<LadderArenaItemScript>(root, "OwnRow", kScreen);
  if (ownRow_) ownRow_->owner = this;
  prizePanel_ = needNode(root, "PanelPrize", kScreen);
  // The rows are a fixed pool taken from the layout. show() fills and hides them but creates none,
  // so ranking entries beyond the pool are not displayed.
  if (engine::Node* content = list_ ? list_->findDeep("Content") : nullptr)
    for (const auto& child : content->children())
      if (auto* row = child->getComponent<LadderArenaItemScript>()) {
        row->owner = this;
        rows_.push_back(row);
      }
  // The pointer to the member is captured by value, because the click comes long after this
  // lambda's arguments are gone.
  auto wire = [&](std::string_view name, void (ArenaScript::*action)()) {
    if (auto* b = needComponent<engine::ui::Button>(root, name, kScreen))
      b->onClick.add([this, action] { (this->*action)(); });
  };
  wire("ButtonTournament", &ArenaScript::ButtonTournamentPressed);
  wire("ButtonRefresh", &ArenaScript::RefreshTournamentPage);
  wire("ButtonHint", &ArenaScript::ShowHint);
  if (auto* ladders = needComponent<engine::ui::Button>(root, "ButtonLadders", kScreen))
    ladders->onClick.add([] {
      // The ladders panel lies outside this page, so it is looked up at each click; its first tab
      // is chosen before it becomes visible.
      if (engine::Node* panel = engine::scenes().find("PanelLadders")) {
        if (auto* tabs = panel->getComponent<LaddersPanelScript>()) tabs->ShowTab(0);
        panel->setActive(true);
      }
    });
  if (auto* close = needComponent<engine::ui::Button>(root, "ButtonClosePrize", kScreen))
    close->onClick.add([this] { setActive(prizePanel_, false); });
}

void ArenaScript::onEnable() { RefreshTournamentPage(); }

void ArenaScript::onApplicationFocus(bool focused) {
  // The countdown and ranking come from the last answer, so coming back to the app asks for a new
  // one, but only while the page is visible.
  if (focused && node().activeInHierarchy()) RefreshTournamentPage();
}

void ArenaScript::showLoading(bool on) { setActive(loading_, on); }

// May be called while an earlier refresh is still waiting; the routine sorts out which answer
// counts.
void ArenaScript::RefreshTournamentPage() {
  showLoading(true);
  setActive(hint_, false);
  startRoutine(TournamentCoroutine());
}

engine::Routine ArenaScript::TournamentCoroutine() {
  // Until the new record is shown the status is -1, for which ButtonTournamentPressed does
  // nothing.
  TOURNAMENT_BUTTON_STATUS = -1;
  setActive(actionButton_, false);
  // With two refreshes numbered 4 and 5, the answer to number 4 finds refreshes_ at 5 and is
  // ignored, whichever arrives first.
  const int mine = ++refreshes_;
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::tournament(), answer);
  co_await request;
  if (mine != refreshes_) co_return;  // a later refresh is on its way
  auto record = arena::parseTournamentRecord(answer);
  // An empty answer and an unreadable one both lead to "Login"; the warning is logged only for the
  // unreadable one.
  if (!record) {
    engine::log::info("Error");
    if (!answer.empty()) engine::log::warn("Arena: the tournament record does not read");
    engine::scenes().loadScene("Login");
    co_return;
  }
  show(*record);
}

void ArenaScript::show(const arena::TournamentRecord& r) {
  // Starts as true for each record and is withdrawn below when there is nobody to play against.
  canPlay = true;
  tournamentId = r.tournamentId;
  tournamentType = r.tournamentType;
  tournamentStatus = r.tournamentStatus;
  setText(statusText_, r.open ? "OPEN" : "ENDED");
  setText(captionText_, r.open ? "TIME LEFT" : "NEXT ARENA");
  setActive(refreshButton_, r.open);
  if (refreshButton_)
    if (auto* b = refreshButton_->getComponent<engine::ui::Button>()) b->interactable = r.open;
  TimeLeft = static_cast<double>(r.remainingSeconds);
  // With 600 s left the timer runs for 601 s, so it ends after the phase change and not right on
  // it.
  if (timer_) timer_->startTimer(TimeLeft + 1);
  valuePrizes = r.valuePrizes;
  // The pictures are named after the type numbers, so type 3 shows the child called "3" and hides
  // the others.
  if (pictures_)
    for (const auto& picture : pictures_->children())
      picture->setActive(picture->name() == std::to_string(tournamentType));

  const std::string myId = std::to_string(profile::read(keys::Id));
  // Cleared first, so a player missing from the new ranking does not keep the old row. The entry
  // is copied, because own_ is needed for the prize long after the record is gone.
  own_.reset();
  static const std::vector<arena::LadderArenaItem> kNone;
  const auto& items = r.ranking ? *r.ranking : kNone;
  for (const auto& item : items)
    if (item.id == myId) own_ = item;  // the last one that matches
  if (!r.ranking) {
    canPlay = false;
    engine::log::info("Still noone: {}", r.rankingError);
  } else if (items.size() == 1) {
    canPlay = false;
  }
  // In an open type 5 tournament the other players' points read "?", while the player's own stay
  // visible. Once it is closed, all points are shown.
  const bool hidePoints = tournamentType == 5 && r.open;
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    // Positions from 101 on are hidden. One that is not a number reads as 9999 and is hidden by
    // the same test.
    const bool shown = k < items.size() && arena::positionNumber(items[k].position) < 101;
    rows_[k]->node().setActive(shown);
    if (!shown) continue;
    const bool isMe = items[k].id == myId;
    rows_[k]->setInfo(items[k].position, hidePoints && !isMe ? "?" : items[k].dummy, items[k].name,
                      isMe);
  }
  if (own_) {
    // 9999 is also the value for unreadable text, so the text itself is compared: a real "9999" is
    // stored, while an empty field leaves the saved rating alone.
    if (auto rating = arena::positionNumber(own_->dummy); rating != 9999 || own_->dummy == "9999")
      profile::writeProtected(keys::EloArena, rating);
    if (ownRow_) {
      ownRow_->node().setActive(true);
      ownRow_->setInfo(own_->position, own_->dummy, own_->name, true);
    }
  } else if (ownRow_) {
    ownRow_->node().setActive(false);
  }
  if (list_) {
    // The list gives the own-row area its room at the bottom.
    const float taken = own_ ? kOwnRowHeight : 0;
    // With the own row shown, the height drops by 130 and the position moves by 65. Shifting by
    // half the loss keeps the top edge still, so the space opens at the bottom.
    list_->rect().size.y = listHeight_ - taken;
    list_->rect().position.y = listY_ + taken / 2;
    if (auto* scroll = list_->getComponent<engine::ui::ScrollView>())
      scroll->setNormalizedPosition({0, 1});
  }
  // Must follow the ranking code above, which settles own_ and canPlay.
  const auto button = arena::actionButton(r.open, own_ ? &*own_ : nullptr, canPlay);
  TOURNAMENT_BUTTON_STATUS = button.status;
  setActive(actionButton_, button.shown);
  setText(actionLabel_, button.label);
  showLoading(false);
}

void ArenaScript::ButtonTournamentPressed() {
  // The flag is set while a join or prize request runs, so a second press cannot send another one.
  if (busy_) return;
  switch (TOURNAMENT_BUTTON_STATUS) {
    case 0:
      TournamentJoin();
      break;
    case 1:
      TournamentPlay();
      break;
    case 2:
      TournamentGetPrize();
      break;
    default:
      break;
  }
}

// Checks the type's rule and reports nothing to the player; deckAllowed adds the messages.
bool ArenaScript::IsDeckReady() {
  return arena::deckFollowsRule(tournamentType,
                                XmlReaderScript::getDeckFromString(activeDeckString()));
}

// Gate for joining and playing, with two kinds of refusal: an incomplete deck raises an alert,
// while a complete deck that breaks the type's rule opens the hint. The deck is read from the
// profile at each call, so a deck saved since the last press counts.
bool ArenaScript::deckAllowed() {
  auto deck = XmlReaderScript::getDeckFromString(activeDeckString());
  bool complete = deck.size() == 15;
  for (const auto& card : deck) complete = complete && card.has_value();
  if (!complete) {
    Utils::ShowCustomAlert(engine::localize("ALERT"),
                           engine::localize("Your Deck is not valid, please check it"));
    return false;
  }
  if (IsDeckReady()) return true;
  // The hint explains the rule; it stays shown when it already is.
  if (!hint_ || !hint_->activeSelf()) ShowHint();
  return false;
}

void ArenaScript::TournamentJoin() {
  if (!deckAllowed()) return;
  startRoutine(TournamentJoinCoroutine());
}

// Sends the join request and lets the server's answer decide: "OK" fetches the record again, in
// which the player should now be listed, and any other answer reloads the scene.
engine::Routine ArenaScript::TournamentJoinCoroutine() {
  busy_ = true;
  showLoading(true);
  server::KeyedRequest request{.key = server::KeyKind::open, .build = [](const std::string& key) {
                                 return server::texts::tournamentJoin(key);
                               }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  // Released before the outcome is examined, so every exit below leaves the button usable again.
  busy_ = false;
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  if (result.answer == "OK") {
    RefreshTournamentPage();
    co_return;
  }
  engine::log::info("TournamentJoinCoroutine Error");
  engine::scenes().reloadActive();
}

void ArenaScript::TournamentPlay() {
  if (!deckAllowed()) return;
  // These static fields carry the choice into the game scene, so they must be set before the scene
  // is loaded.
  GameModeScript::isMultiplayer = true;
  GameModeScript::gameMode = kModeArena;
  GameModeScript::arenaType = tournamentType;
  GameModeScript::arenaId = tournamentId;
  engine::scenes().loadScene("Game");
}

// Draws the card and credits the currency, then leaves the card, the counters and the server to
// the routine. Without an own ranking entry there is no prize to collect.
void ArenaScript::TournamentGetPrize() {
  if (!own_ || !ownRow_) return;
  const int rarity = ownRow_->chestRarity;
  carta = rarity == 2   ? XmlReaderScript::pickRandomEpic()
          : rarity == 1 ? XmlReaderScript::pickRandomRare()
                        : XmlReaderScript::pickRandomCommon();
  // Tested before anything is credited, so a failed draw leaves the profile unchanged.
  if (!carta) {
    engine::log::error("Arena: the catalogue has no card of rarity {}", rarity);
    return;
  }
  prizeType = ownRow_->gems ? 0 : 1;
  prizeValue = arena::positionNumber(ownRow_->prizeValue);
  // Here 9999 from unreadable text must not be paid out, so it becomes 0 unless the text really
  // says "9999".
  if (prizeValue == 9999 && ownRow_->prizeValue != "9999") prizeValue = 0;
  const auto currency = prizeType == 0 ? keys::Gem : keys::Gold;
  profile::writeProtected(currency, profile::read(currency) + prizeValue);
  startRoutine(TournamentPrizeCoroutine());
}

// Records the prize in the profile first, then reports it to the server. On "OK" the page is
// refreshed and the prize shown; any other answer is handed to recover().
engine::Routine ArenaScript::TournamentPrizeCoroutine() {
  busy_ = true;
  showLoading(true);
  // Copied, so that the card shown after the wait is the one added before it.
  const Card prize = *carta;
  Utils::ModifyCollection(prize.id, 1);
  const std::int32_t position = arena::positionNumber(own_->position);
  // 9999 tells the request that there is no new best. With a stored best of 10, position 4 is
  // saved and sent as 4, while position 12 sends 9999.
  std::int32_t tprize = 9999;
  if (position < profile::read(keys::ArenaBestPos)) {
    profile::writeProtected(keys::ArenaBestPos, position);
    tprize = position;
  }
  profile::writeProtected(keys::Arenas, profile::read(keys::Arenas) + 1);
  // A golden rare card sets both rare and foil, and so raises two counters.
  server::texts::FoundCards found{
      .rare = prize.rarity == 1, .epic = prize.rarity == 2, .foil = prize.isFoil};
  if (found.foil) profile::writeProtected(keys::CardFoil, profile::read(keys::CardFoil) + 1);
  if (found.rare) profile::writeProtected(keys::CardRare, profile::read(keys::CardRare) + 1);
  if (found.epic) profile::writeProtected(keys::CardEpic, profile::read(keys::CardEpic) + 1);
  server::KeyedRequest request{.build = [tprize, found](const std::string& key) {
    return server::texts::arenaPrize(key, tprize, found);
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  busy_ = false;
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  if (result.answer != "OK") {
    engine::log::info("TournamentPrizeCoroutine {}", result.answer);
    server::serverSettings().recover();
    co_return;
  }
  showLoading(false);
  RefreshTournamentPage();
  ShowBigCardPanel(prize, prizeType == 0 ? 0 : 1, prizeValue);
  // Comes after the counters were raised, because the notices look for exact counts.
  CheckAchiev();
}

void ArenaScript::ShowHint() {
  if (!hint_) return;
  // A second call hides the hint again, so the same button opens and closes it.
  if (hint_->activeSelf()) {
    hint_->setActive(false);
    return;
  }
  hint_->setActive(true);
  setText(hintText_, engine::localize(arena::hintText(tournamentType)));
  if (auto* clip = hint_->getComponent<engine::ui::Animation>()) clip->play();
}

std::string ArenaScript::GetValueFromPosition(std::int32_t pos) const {
  return arena::GetValueFromPosition(valuePrizes, pos);
}

// Fills the prize panel from its arguments; prizeT 1 means gold and any other value gems. Pieces
// missing from the layout are skipped.
void ArenaScript::ShowBigCardPanel(const Card& prize, int prizeT, std::int32_t prizeV) {
  if (!prizePanel_) return;
  prizePanel_->setActive(true);
  if (engine::Node* big = prizePanel_->findDeep("BigCard"))
    if (auto* card = big->getComponent<CardScript>()) card->setCard(prize);
  if (engine::Node* name = prizePanel_->findDeep("PrizeName"))
    if (auto* t = name->getComponent<engine::ui::Text>()) t->text = prize.name;
  if (engine::Node* stars = prizePanel_->findDeep("PrizeStars")) {
    // The stars add up: level 2 lights both, level 0 neither.
    setActive(stars->find("Star1"), prize.level >= 1);
    setActive(stars->find("Star2"), prize.level >= 2);
  }
  static constexpr const char* kParticles[] = {"Particle_comm", "Particle_rare", "Particle_epic"};
  // A golden card of rarity 2 selects "Particle_epic_gold". The clamp keeps an unexpected rarity
  // inside the table.
  const std::string chosen =
      std::string(kParticles[std::clamp(prize.rarity, 0, 2)]) + (prize.isFoil ? "_gold" : "");
  // Goes through all six effects, so the one left on by an earlier prize is switched off.
  for (const char* base : kParticles)
    for (const std::string& name : {std::string(base), std::string(base) + "_gold"}) {
      engine::Node* effect = prizePanel_->findDeep(name);
      if (!effect) continue;
      effect->setActive(false);  // switching on again restarts it
      effect->setActive(name == chosen);
    }
  if (engine::Node* icon = prizePanel_->findDeep("PrizeIcon"))
    if (auto* image = icon->getComponent<engine::ui::Image>())
      image->sprite = prizeT == 1 ? "icon_gold" : "icon_gem";
  if (engine::Node* value = prizePanel_->findDeep("PrizeValue"))
    if (auto* t = value->getComponent<engine::ui::Text>()) t->text = std::to_string(prizeV);
  if (auto* clip = prizePanel_->getComponent<engine::ui::Animation>()) clip->play();
}

void ArenaScript::TournamentTimerEnded() { startRoutine(RefreshAfterTimer()); }

// The loading panel goes up at once, but the new record is requested only five seconds after the
// timer has ended.
engine::Routine ArenaScript::RefreshAfterTimer() {
  showLoading(true);
  co_await engine::wait(5);
  RefreshTournamentPage();
}

void ArenaScript::CheckAchiev() {
  // Reads carta directly, so it may run only after a prize has been drawn.
  for (const auto& notice : arena::prizeNotices(*carta))
    Utils::ShowPopDown(notice.title, notice.text);
}

}  // namespace quorlin
