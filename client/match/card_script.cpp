/*
 * Turns a Card record into what the player sees and carries out on it what the rules core decides.
 * setCard is the entry point: it stores the record, readies it through readyForMatch and draws the
 * face; the rule methods change the record and then redraw the part they touched. Delayed changes
 * run as routines started on the view. The slot's colour stands for ownership: changeColor tints
 * it, update copies it to the card's band and leaveBoard whitens it. A tap closes a reading copy;
 * on a small card it goes to the tap handlers first and opens a copy if none takes it.
 */
#include "client/match/card_script.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>

#include "client/catalogue/foil_values.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_drag.h"
#include "client/match/card_skill_texts.h"
#include "client/match/match_sounds.h"
#include "client/match/slot_script.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tweener.h"
#include "rules/card_rules.h"

namespace quorlin {

namespace {

const engine::Color kSideBackground = engine::Color::rgb(53, 64, 69);
const engine::Color kFoilSideBackground = engine::Color::rgb(255, 225, 0);
// Listed in the order of the card's stats: refreshFace writes stats[0] to the top, then right,
// bottom and left, so the two orders must match.
constexpr const char* kSideParts[4] = {"Front/Top", "Front/Right", "Front/Bot", "Front/Left"};
constexpr const char* kSkillIcons[8] = {"Front/Grow",  "Front/Weakness", "Front/Pierce",
                                        "Front/Armor", "Front/Fire",     "Front/Water",
                                        "Front/Heal",  "Front/Curse"};
// Every effect object directly under a card; a reading copy switches them all off.
constexpr const char* kEffects[] = {"Particle_appear", "Particle_disappear", "Particle_buff",
                                    "Particle_debuff", "Particle_play",      "Particle_fire",
                                    "Particle_water",  "Particle_shield",    "Particle_pierce",
                                    "Particle_heal",   "Particle_curse"};

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because std::toupper is undefined for negative char
  // values.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const char* rarityWord(std::int32_t rarity) {
  return rarity == kRarityCommon ? "comm" : rarity == kRarityRare ? "rare" : "epic";
}

}  // namespace

// Foil values go in first, so readyForPlay works on the adjusted record.
void readyForMatch(Card& card) {
  if (card.id >= kFoilOffset && !XmlReaderScript::isTreasureGoblinCard(card.id))
    applyFoilEffectiveValues(card);
  rules::readyForPlay(card);
}

void CardScript::describe(nlohmann::json& out) const {
  out["id"] = card.id;
  out["name"] = card.name;
  out["stats"] = card.stats;
  out["life"] = card.life;
  out["isPlayer"] = isPlayer;
  out["position"] = position;
}

// --- Face -------------------------------------------------------------------------------

void CardScript::showPart(const char* path, bool show) {
  if (engine::Node* n = node().find(path)) n->setActive(show);
}

void CardScript::setPartText(const char* path, const std::string& text) {
  if (engine::Node* n = node().find(path))
    if (auto* t = n->getComponent<engine::ui::Text>()) t->text = text;
}

// RemoveOneLife skips a card whose life is 0 or less, so a number is shown only while there is a
// countdown to read.
void CardScript::refreshLife() {
  engine::Node* life = node().find("Front/Life");
  if (!life) return;
  const bool limited = card.life > 0;
  if (auto* icon = life->getComponent<engine::ui::Image>())
    icon->sprite = limited ? "hearth" : "dead";
  if (engine::Node* number = life->find("TextLife")) {
    number->setActive(limited);
    if (auto* t = number->getComponent<engine::ui::Text>())
      t->text = limited ? std::to_string(card.life) : "0";
  }
}

// Leaves the name, border and stars alone: setCard draws them, so a change to card.name does not
// show through this method.
void CardScript::refreshFace() {
  for (int s = 0; s < 4; ++s)
    setPartText((std::string(kSideParts[s]) + "/Text").c_str(), std::to_string(card.stats[s]));
  refreshLife();
}

void CardScript::setDraggable(bool draggable) {
  // The hand's CardDrag in a match, the deck page's own gestures there.
  for (const auto& component : node().components())
    if (dynamic_cast<engine::ui::DragHandler*>(component.get())) component->setEnabled(draggable);
}

engine::Node* CardScript::slotNode() const {
  engine::Node* parent = node().parent();
  return parent && parent->getComponent<SlotScript>() ? parent : nullptr;
}

void CardScript::setCard(Card input) {
  setDraggable(true);
  // CardDrag lets raycasts through while a card is dragged; a view given a new record must take
  // hits again.
  if (auto* group = node().getComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = true;
  card = std::move(input);
  isPlayer = true;

  const bool foil = card.id >= kFoilOffset;
  for (const char* side : kSideParts)
    if (engine::Node* n = node().find(side))
      n->color = foil ? kFoilSideBackground : kSideBackground;
  if (engine::Node* border = node().find("Front/Border"))
    if (auto* image = border->getComponent<engine::ui::Image>()) {
      image->sprite = std::string("border_") + rarityWord(card.rarity) + (foil ? "_gold" : "");
      image->material = foil ? goldenMaterial : normalMaterial;
    }
  if (engine::Node* name = node().findDeep("CardName"))
    if (auto* t = name->getComponent<engine::ui::Text>()) t->text = card.name;
  const std::string star = std::string("border_stars_") + rarityWord(card.rarity) + "_1_sep";
  for (const char* row : {"Front/Stars1", "Front/Stars2"})
    if (engine::Node* stars = node().find(row))
      for (auto& s : stars->children())
        if (auto* image = s->getComponent<engine::ui::Image>()) image->sprite = star;
  // The rows add up: level 1 shows the first, level 2 or more both, level 0 neither.
  showPart("Front/Stars1", card.level > 0);
  showPart("Front/Stars2", card.level > 1);

  // Must come before the numbers are drawn, because the foil step can change the values that
  // refreshFace and the skill loop print.
  readyForMatch(card);

  refreshFace();
  if (engine::Node* art = node().find("Front/Image"))
    if (auto* image = art->getComponent<engine::ui::Image>()) image->sprite = "art:" + card.image;

  // All icons go off first, so none is left from a record this view showed before.
  for (const char* icon : kSkillIcons) showPart(icon, false);
  for (const Skill& skill : card.skills) {
    // Upper-cased so that the comparison ignores case. If a skill occurs twice, its icon shows the
    // last value; an unknown name shows nothing.
    const std::string name = upper(skill.name);
    const std::string value = std::to_string(skill.stat);
    if (name == skills::GROWTH) {
      showPart("Front/Grow", true);
      setPartText("Front/Grow/TextGrow", value);
    } else if (name == skills::WEAKNESS) {
      showPart("Front/Weakness", true);
      setPartText("Front/Weakness/TextWeakness", value);
    } else if (name == skills::PIERCE) {
      showPart("Front/Pierce", true);
    } else if (name == skills::ARMOR) {
      showPart("Front/Armor", true);
      setPartText("Front/Armor/TextArmor", value);
    } else if (name == skills::FIRE) {
      showPart("Front/Fire", true);
      setPartText("Front/Fire/TextLeader", value);
    } else if (name == skills::WATER) {
      showPart("Front/Water", true);
      setPartText("Front/Water/TextLeader", value);
    } else if (name == skills::HEAL) {
      showPart("Front/Heal", true);
      setPartText("Front/Heal/Text", value);
    } else if (name == skills::CURSE) {
      showPart("Front/Curse", true);
      setPartText("Front/Curse/Text", value);
    }
  }
}

void CardScript::setCardEnemy(Card input) {
  isPlayer = false;
  setDraggable(false);
  setCard(std::move(input));
  // setCard turns dragging back on, so this second switch-off is the one that lasts.
  setDraggable(false);
}

// --- Rules ------------------------------------------------------------------------------

void CardScript::AddRemoveAttPoints(std::int32_t points) {
  card.AddRemoveAttPoints(points);
  refreshFace();
}

void CardScript::FireAbility() {
  rules::zoneEffect(card, rules::ZoneKind::fire);
  refreshFace();
}

void CardScript::WaterAbility() {
  rules::zoneEffect(card, rules::ZoneKind::water);
  refreshFace();
}

std::int32_t CardScript::HealCurseAbility() const {
  engine::log::debug("Checking Heal/Curse");
  return rules::healCurse(card);
}

void CardScript::AlterLife(std::int32_t delta, std::function<void()> landed) {
  // The view, the delta and the callback are passed as parameters, not captured: parameters are
  // kept in the coroutine's frame, while captures would be gone with the temporary lambda before
  // the first wait ends.
  startRoutine([](CardScript& self, std::int32_t d, std::function<void()> done) -> engine::Routine {
    co_await engine::wait(1.0);
    if (engine::Node* life = self.node().find("Front/Life")) {
      engine::ui::tweens().restart(*life, "1");
      engine::ui::tweens().restart(*life, "2");
    }
    co_await engine::wait(0.5);
    self.applyLifeChange(d);
    if (done) done();
  }(*this, delta, std::move(landed)));
}

void CardScript::applyLifeChange(std::int32_t delta) {
  engine::log::info("{} {}", delta <= 0 ? "Cursed" : "Healed", delta);
  card.life = rules::alteredLife(card.life, delta);
  refreshLife();
}

// The growth flag only picks the effect. The change itself is points, passed on as it comes, sign
// included.
void CardScript::showSideChange(bool growth, std::int32_t points) {
  if (growth) {
    BuffParticle();
  } else {
    DebuffParticle();
  }
  AddRemoveAttPoints(points);
}

// Each matching skill is applied by itself in the card's order, so a card with two of them plays
// two effects and changes twice; skills for which turnStartChange returns nothing are skipped.
void CardScript::EotAbilities() {
  for (const Skill& skill : card.skills)
    if (auto change = rules::turnStartChange(skill))
      showSideChange(skill.is(skills::GROWTH), *change);
}

void CardScript::RemoveOneLife() {
  if (card.life <= 0) return;
  // The result is held until the life icon is redrawn; leaveBoard comes last because it detaches
  // and destroys the view.
  const bool leaves = rules::countDownLife(card);
  refreshLife();
  if (leaves) leaveBoard();
}

// Shows results the core has already worked out: the life is copied from event.after, not counted
// again. Calling RemoveOneLife or EotAbilities afterwards for the same turn start would apply the
// change a second time.
void CardScript::playTurnStart(const rules::Event& event) {
  switch (event.kind) {
    case rules::EventKind::growth:
    case rules::EventKind::weakness:
      showSideChange(event.kind == rules::EventKind::growth, event.amount);
      break;
    case rules::EventKind::lifeCountdown:
      card.life = event.after;
      refreshLife();
      break;
    case rules::EventKind::removed:
      leaveBoard();
      break;
    default:
      break;
  }
}

void CardScript::leaveBoard() {
  // Comes first because it reads the card's world position, which must still be the one on the
  // slot.
  Disappear();
  engine::Node& self = node();
  if (engine::Node* slot = slotNode()) {
    // A fade begun by changeColor would otherwise go on tinting the slot after it is whitened.
    engine::ui::tweens().kill(*slot);
    slot->color = kEmptySlotColor;
    // Detached now so the slot is free (and counts for no one) from this moment on.
    engine::Scene* scene = self.scene();
    self.setParent(scene->root());
    self.setActive(false);
    scene->destroy(self);
  } else {
    self.scene()->destroy(self);
  }
}

void CardScript::eatedCard() {
  playMatchSound("capture");
  isPlayer = !isPlayer;
  engine::Node& self = node();
  // The flip: the card turns edge-on and back.
  engine::ui::tweens().kill(self);
  self.rect().scale = {0.05f, 1};
  engine::ui::tweens().scaleTo(self, {1, 1}, {.duration = 0.3});
  startRoutine([](CardScript& card) -> engine::Routine {
    // Matches the length of the scale tween, so the slot starts to change colour when the card is
    // at full width again.
    co_await engine::wait(0.3);
    card.changeColor();
  }(*this));
}

void CardScript::changeColor() {
  if (engine::Node* slot = slotNode())
    engine::ui::tweens().colorTo(*slot, isPlayer ? kPlayerColor : kEnemyColor, {.duration = 1});
}

void CardScript::update() {
  engine::Node* band = node().find("Front/OwnerBand");
  if (!band) return;
  engine::Node* slot = slotNode();
  band->setActive(slot != nullptr);
  if (slot) band->color = {slot->color.r, slot->color.g, slot->color.b, 1};
}

// --- Effects ----------------------------------------------------------------------------

void CardScript::switchEffect(const char* name, bool restart) {
  for (auto& child : node().children())
    if (child->name() == name) {
      if (restart) child->setActive(false);
      child->setActive(true);
      return;
    }
}

void CardScript::Appear() { switchEffect("Particle_appear", true); }

void CardScript::Disappear() {
  engine::Node* canvas = engine::scenes().find("Canvas");
  auto* layouts = engine::app().find<engine::LayoutLibrary>();
  if (!canvas || !layouts || !layouts->has("DisappearEffect")) return;
  // Placed under the canvas and not under the card, because leaveBoard destroys the card while the
  // effect still has its second to run.
  engine::Node& effect = engine::instantiate("DisappearEffect", *canvas);
  effect.setWorldPosition(node().worldPosition());
  canvas->scene()->destroy(effect, 1.0);
}

void CardScript::DrawEffect() {
  if (engine::Node* front = node().find("Front")) {
    front->rect().scale = {0.6f, 0.6f};
    engine::ui::tweens().scaleTo(*front, {1, 1},
                                 {.duration = 0.25, .ease = engine::ui::Ease::inOutQuad});
  }
}

void CardScript::BuffParticle() { switchEffect("Particle_buff", true); }
void CardScript::DebuffParticle() { switchEffect("Particle_debuff", true); }
void CardScript::PlayParticle() { switchEffect("Particle_play", false); }
void CardScript::FireParticle() { switchEffect("Particle_fire", false); }
void CardScript::WaterParticle() { switchEffect("Particle_water", false); }
void CardScript::ArmorParticle() { switchEffect("Particle_shield", false); }
void CardScript::PierceParticle() { switchEffect("Particle_pierce", false); }
void CardScript::HealParticle() { switchEffect("Particle_heal", false); }
void CardScript::CurseParticle() { switchEffect("Particle_curse", false); }

void CardScript::ShowCheck(int show) {
  engine::Node* mark = node().find("Front/Check");
  switch (show) {
    case 0:
      if (mark) mark->setActive(false);
      setDraggable(true);
      break;
    case 1:
    case 2:
      if (mark) {
        mark->setActive(true);
        showPart("Front/Check/Check", show == 2);
        showPart("Front/Check/Black", true);
      }
      setDraggable(false);
      break;
    default:
      break;
  }
}

// --- Taps -------------------------------------------------------------------------------

namespace {

// The map is ordered by token and tokens only grow, so handlers are asked in the order they were
// added.
std::map<int, std::function<bool(CardScript&)>>& tapHandlers() {
  static std::map<int, std::function<bool(CardScript&)>> handlers;
  return handlers;
}

}  // namespace

int CardScript::addTapHandler(std::function<bool(CardScript&)> handler) {
  static int lastToken = 0;
  tapHandlers().emplace(++lastToken, std::move(handler));
  return lastToken;
}

void CardScript::removeTapHandler(int token) { tapHandlers().erase(token); }

void CardScript::OnClickCard() {
  // A tap on a reading copy closes it without asking the handlers. Its tweens are killed before
  // the move so that none of them can work against it.
  if (!isSmall) {
    engine::Node& self = node();
    engine::ui::tweens().kill(self);
    self.setLocalPosition({-3000, -3000});
    self.scene()->destroy(self, 1.0);
    return;
  }
  if (tapHandler && tapHandler(*this)) return;
  // A copy: a handler may remove itself while it takes the tap.
  auto handlers = tapHandlers();
  // The first handler that returns true keeps the tap; the reading copy opens only when none does.
  for (auto& [token, handler] : handlers)
    if (handler(*this)) return;
  openReadingCopy();
}

// Builds a second view from the same record, then overrides what setCard sets for a playable card,
// such as owner and dragging. Those lines must therefore stay after setCard.
void CardScript::openReadingCopy() {
  engine::Node* canvas = engine::scenes().find("Canvas");
  auto* layouts = engine::app().find<engine::LayoutLibrary>();
  if (!canvas || !layouts || !layouts->has("CardPrefab")) return;
  engine::Node& copy = engine::instantiate("CardPrefab", *canvas);
  auto* view = copy.getComponent<CardScript>();
  if (!view) {
    canvas->scene()->destroy(copy);
    return;
  }
  view->setCard(card);
  view->isPlayer = isPlayer;
  // A copy looks like the card it is made from: the face keeps its tint, and a card seen
  // from the back (the CPU's hand) stays seen from the back.
  for (const char* part : {"Front", "Back"})
    if (engine::Node* from = node().find(part))
      if (engine::Node* to = copy.find(part)) {
        to->setActive(from->activeSelf());
        to->color = from->color;
      }
  view->isSmall = false;
  view->setDraggable(false);
  for (const char* effect : kEffects) view->showPart(effect, false);
  view->showPart("PanelBig", true);
  view->setPartText("PanelBig/Skills", describeSkills(card));
  view->showPart("PanelName", false);
  copy.rect().size = {300, 300};
  // The copy starts on top of the tapped card and at its scale, so the zoom seems to grow out of
  // it.
  copy.setWorldPosition(node().worldPosition());
  copy.rect().scale = node().worldScale();
  clone = engine::ui::NodeRef(copy);
  view->startRoutine([](CardScript& big) -> engine::Routine {
    engine::Node& n = big.node();
    const engine::Vec2 targetScale = n.rect().scale * 3.f;  // three times the card's size
    // With the defaults, 0.1 / 0.01 + 0.5 = 10.5 is cut to 10; the half guards against a float
    // quotient just under 10. Each step closes a tenth of the remaining gap, so the zoom starts
    // fast and slows down.
    const int steps = static_cast<int>(big.lerpDuration / big.lerpSmoothness + 0.5f);
    for (int i = 0; i < steps; ++i) {
      n.setWorldPosition(engine::lerp(n.worldPosition(), engine::Vec2{0, 0}, 0.1f));
      n.rect().scale = engine::lerp(n.rect().scale, targetScale, 0.1f);
      co_await engine::wait(big.lerpSmoothness);
    }
    big.showPart("PanelName", true);
    big.keepInsideCanvas();
  }(*view));
}

void CardScript::keepInsideCanvas() {
  // The parts below and above the card, in canvas units (the canvas is 1920 high, centred).
  constexpr float kHalfHeight = 960, kMargin = 16;
  // low goes negative by the overlap at the bottom, high positive by the overlap at the top; 0
  // means the parts fit. A panel centred at -800 with a half height of 200 gives -800 - 200 + 960
  // - 16 = -56, so the card moves up by 56.
  float low = 0, high = 0;
  for (const char* part : {"PanelBig", "PanelName"})
    if (engine::Node* n = node().find(part)) {
      const float half = n->size().y * n->worldScale().y / 2;
      low = std::min(low, n->worldPosition().y - half + kHalfHeight - kMargin);
      high = std::max(high, n->worldPosition().y + half - kHalfHeight + kMargin);
    }
  engine::Vec2 at = node().worldPosition();
  // If both ends stick out, the bottom wins: the card moves up and the overlap at the top stays.
  at.y += low < 0 ? -low : -high;
  node().setWorldPosition(at);
}

}  // namespace quorlin
