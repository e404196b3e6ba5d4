// The rotating tips panel: the children of its "Tips" container are the tips. While the
// panel is active one tip at a time turns in about the horizontal axis (from -90 degrees
// over 1 s), stays 7 s, turns away (to 90 degrees over 1 s), and after 1 s the next tip,
// chosen at random among the others, takes its place. A container with a single tip keeps
// showing it; an empty one shows nothing. Main thread only.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Node;
}

namespace quorlin {

class PanelTipsScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PanelTipsScript"; }

  engine::Node* Tips = nullptr;
  int totalTips = 0;
  engine::Node* actualTip = nullptr;
  engine::Node* nextTip = nullptr;

  void awake() override;
  void onEnable() override;

 private:
  engine::Routine cycle();
  engine::Routine turn(engine::Node& tip, float fromDegrees, float toDegrees);
  engine::Node* randomTip() const;
};

}  // namespace quorlin
