/*
 * Turns help pages by switching child nodes on and off. The clicks wired in awake and each
 * enabling of the node lead to showPage, which alone sets the page index, the visible panel and
 * the state of both buttons. The page count is read from the scene each time, so it follows the
 * children of "Panels".
 */
#include "client/match/tutorial_script.h"
#include <algorithm>
#include <string>

#include "engine/scene/node.h"
#include "engine/ui/button.h"

namespace quorlin {

namespace {
engine::ui::Button* button(engine::Node& root, const char* name) {
  engine::Node* n = root.findDeep(name);
  return n ? n->getComponent<engine::ui::Button>() : nullptr;
}
}  // namespace

int TutorialScript::pageCount() const {
  engine::Node* pages = node().find("Panels");
  return pages ? static_cast<int>(pages->childCount()) : 0;
}

void TutorialScript::awake() {
  if (auto* next = button(node(), "ButtonNext")) next->onClick.add([this] { NextTutorial(); });
  if (auto* prev = button(node(), "ButtonPrev")) prev->onClick.add([this] { PrevTurorial(); });
}

void TutorialScript::onEnable() { showPage(0); }

void TutorialScript::showPage(int page) {
  engine::Node* pages = node().find("Panels");
  if (!pages || pageCount() == 0) return;
  // Clamping holds the index at both ends: with 4 panels, "next" on page 3 asks for 4 and stays on
  // 3.
  page_ = std::clamp(page, 0, pageCount() - 1);
  for (int i = 0; i < pageCount(); ++i)
    if (engine::Node* p = pages->find("Panel" + std::to_string(i))) p->setActive(i == page_);
  if (auto* prev = button(node(), "ButtonPrev")) prev->interactable = page_ > 0;
  if (auto* next = button(node(), "ButtonNext")) next->interactable = page_ < pageCount() - 1;
}

void TutorialScript::NextTutorial() { showPage(page_ + 1); }
void TutorialScript::PrevTurorial() { showPage(page_ - 1); }

}  // namespace quorlin
