// The title screen's menu, standing in for the lobby ("Lobby") until the lobby screen takes
// its place. Its buttons open the tutorial and the four training matches against the
// computer ("Canvas/Menu/ButtonTutorial", "ButtonTraining0".."ButtonTraining3"); "Player"
// greets the logged-in player by name. Like the lobby, it hands the push-identity service's
// identifiers to the push registration.
#pragma once

#include "engine/scene/component.h"

namespace quorlin {

class TitleMenuScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "TitleMenuScript"; }
  void awake() override;
  void start() override;
};

}  // namespace quorlin
