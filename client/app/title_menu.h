// The title screen's menu: the game's first screen until the login and lobby screens take
// its place. Its buttons open the tutorial and the four training matches against the
// computer ("Canvas/Menu/ButtonTutorial", "ButtonTraining0".."ButtonTraining3").
#pragma once

#include "engine/scene/component.h"

namespace quorlin {

class TitleMenuScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "TitleMenuScript"; }
  void awake() override;
};

}  // namespace quorlin
