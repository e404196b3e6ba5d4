// TutorialScript: the paged help viewer of the help screens. Its child "Panels" holds the
// pages "Panel0" .. "Panel" + (n - 1); the buttons "ButtonNext" and "ButtonPrev" turn them.
// Each time it is shown it opens on page 0 with "previous" disabled.
#pragma once

#include "engine/scene/component.h"

namespace quorlin {

class TutorialScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "TutorialScript"; }
  void awake() override;
  void onEnable() override;
  void NextTutorial();
  void PrevTurorial();
  int page() const { return page_; }
  int pageCount() const;

 private:
  void showPage(int page);
  int page_ = 0;
};

}  // namespace quorlin
