// CardScript: one card on screen (a card view) - in a hand, on the board, in the deck
// editor, in the encyclopedia or enlarged for reading. It shows a Card record and plays what
// the rules core (rules/) decides for it during a match: the Fire and Water zone effects,
// heal and curse (landing 1.5 s after they are cast), growth and weakness at every turn
// start, the life countdown that removes the card from the board, and the change of owner on
// capture. The per-card rules themselves are the core's (rules/card_rules.h).
//
// The rules state (card, isPlayer, position) lives here and works without any face: a view
// built in a test with no "Front" children plays the same rules and simply shows nothing.
// The face is found by name under "Front" ("Top", "Right", "Bot", "Left", "Border", "Stars1",
// "Stars2", "Life"/"TextLife", "Image", the skill icons) and the effect objects directly
// under the card ("Particle_play", ...); a missing part is skipped.
//
// Side values never leave 0..10; a curse never removes a card. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/ui/node_ref.h"
#include "engine/ui/pointer_handlers.h"
#include "rules/events.h"

namespace engine::ui {
class Text;
}

namespace quorlin {

// The two owner colours of the board.
inline const engine::Color kPlayerColor = engine::Color::rgb(0, 157, 255);
inline const engine::Color kEnemyColor = engine::Color::rgb(230, 36, 0);
inline const engine::Color kEmptySlotColor{1, 1, 1, 1};

// A record as it plays in a match (what setCard does to it): a foil's effective values (not
// for the treasure-goblin family), armour and pierce from its skills.
void readyForMatch(Card& card);

class CardScript : public engine::Behaviour, public engine::ui::ClickHandler {
 public:
  std::string typeName() const override { return "CardScript"; }
  void describe(nlohmann::json& out) const override;

  // --- Rules state ------------------------------------------------------------------
  Card card;
  bool isPlayer = true;
  std::int32_t position = 0;
  bool isSmall = true;  // false for the enlarged reading copy
  engine::ui::NodeRef clone;
  float lerpDuration = 0.1f;
  float lerpSmoothness = 0.01f;
  std::string normalMaterial = "";
  std::string goldenMaterial = "golden";

  // Shows `input` and prepares it for play: foil effective values, armour and pierce from the
  // skills, the face. The view becomes the local player's (isPlayer true), draggable.
  void setCard(Card input);
  // An opponent card: not draggable, then setCard; the creator sets isPlayer false after.
  void setCardEnemy(Card input);

  void FireAbility();
  void WaterAbility();
  // +HEAL or -CURSE of the first of those skills; 0 when the card has neither.
  std::int32_t HealCurseAbility() const;
  // The life change lands 1.5 s later (routine owned by this view); `landed` is called then.
  void AlterLife(std::int32_t life, std::function<void()> landed = {});
  // The life change itself (the end of AlterLife's wait).
  void applyLifeChange(std::int32_t delta);
  void EotAbilities();
  // Counts a turn start; at 0 the card leaves the board (its slot turns white, the view is
  // detached at once and destroyed at the end of the frame).
  void RemoveOneLife();
  void AddRemoveAttPoints(std::int32_t points);
  // Shows a turn-start event of the core on this card: growth or weakness (with its effect),
  // the life countdown, the removal from the board.
  void playTurnStart(const rules::Event& event);
  // Capture: the owner flips at once; the slot takes the new owner's colour 0.3 s later.
  void eatedCard();
  // Fades the slot under the card to the owner's colour over 1 s.
  void changeColor();
  // The owner band ("Front/OwnerBand") takes the colour of the slot under the card every
  // frame, so whose card it is reads on the card itself, whatever its frame or art; it is
  // hidden off the board (hands, reading copies).
  void update() override;

  // --- Display only -------------------------------------------------------------------
  void Appear();
  void Disappear();
  void DrawEffect();
  void BuffParticle();
  void DebuffParticle();
  void PlayParticle();
  void FireParticle();
  void WaterParticle();
  void ArmorParticle();
  void PierceParticle();
  void HealParticle();
  void CurseParticle();
  // 0 hides the selection mark and enables dragging; 1 shows it with "Black" only; 2 with
  // "Check" and "Black"; dragging off for 1 and 2; other values do nothing.
  void ShowCheck(int show);
  // The face's side texts, life icon and name from the record as it stands.
  void refreshFace();

  // A tap: closes a reading copy, or opens one (the match and every screen that does not
  // take the tap itself through tapHandler).
  void OnClickCard();
  // Set by screens that handle taps on their cards themselves (the encyclopedia, the deck
  // editor): called first, and returning true when the tap was theirs.
  static inline std::function<bool(CardScript&)> tapHandler;
  // More screens may take taps at once (the encyclopedia opened over the deck editor): each
  // adds its own handler, asked after tapHandler, and removes it by the token when it goes.
  static int addTapHandler(std::function<bool(CardScript&)> handler);
  static void removeTapHandler(int token);
  void onPointerClick(const engine::ui::PointerEvent&) override { OnClickCard(); }

  // Switches the card's drag handler (if any) on or off.
  void setDraggable(bool draggable);
  // The slot node the card stands on, or nullptr when its parent is no board slot.
  engine::Node* slotNode() const;

 private:
  void showPart(const char* path, bool show);
  void setPartText(const char* path, const std::string& text);
  void switchEffect(const char* name, bool restart);
  void refreshLife();
  void openReadingCopy();
  // Moves a reading copy up or down so its name and its panel stay inside the canvas.
  void keepInsideCanvas();
  void showSideChange(bool growth, std::int32_t points);
  // Leaves the board: the slot turns white, the view is detached at once and destroyed at the
  // end of the frame.
  void leaveBoard();
};

}  // namespace quorlin
