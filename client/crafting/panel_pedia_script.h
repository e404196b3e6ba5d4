// PanelPediaScript: the card encyclopedia ("PanelPedia", its own layout, on the lobby's
// canvas; the deck page's "ButtonPedia" opens it with PanelPediaScript::Open). It lists every
// card family (the level-0 normal card of each: ids 0, 3, ..., 648), owned or not, commons
// first, in pages of as many 290-unit cells (card views at scale 0.93) as the list
// "PanelPediaList" fits. A tap on a cell opens the sibling "PanelDetails" for that family
// (PanelPediaDetails). A list smaller than one cell still gets one cell; with one page the
// next-page button starts disabled. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class CardScript;

class PanelPediaScript : public engine::Behaviour {
 public:
  static constexpr std::int32_t TOTAL_CARDS = 217;
  static constexpr float kCellUnits = 290;
  static constexpr float kCellScale = 0.93f;

  std::string typeName() const override { return "PanelPediaScript"; }

  // Shows the encyclopedia of the active scene (the node "PanelPedia").
  static void Open();

  std::vector<Card> cardList;
  std::int32_t cellCount = 0;
  std::int32_t pageTotal = 0;
  std::int32_t actualPage = 0;

  // Orders by identifier with 10000 taken off golden ones: below 0, 0 or above 0.
  struct CustomComparer {
    static int Compare(const Card& x, const Card& y);
  };

  void awake() override;
  void onEnable() override;
  void onDestroy() override;

  // Measures the list, makes its cells the first time, orders the families and shows page
  // 0 (what the panel does 0.1 s after it is shown).
  void layOut();
  void NextPage();
  void PrevPage();
  void ShowPage(std::int32_t page);

 private:
  engine::Routine layOutSoon();
  bool takeTap(CardScript& cell);
  void setInteractable(engine::ui::Button* button, bool on);

  engine::Node* list_ = nullptr;
  engine::ui::Button* next_ = nullptr;
  engine::ui::Button* prev_ = nullptr;
  engine::ui::Text* page_ = nullptr;
  int tapToken_ = 0;
};

}  // namespace quorlin
