// The rating prompt's buttons ("ButtonOk", "ButtonLater" inside the panel): OK opens the
// game's store page; Later sets "Sessions" back to 2, so the prompt returns on the fourth
// online lobby start after that.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class RateScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "RateScript"; }
  void awake() override;
  void OkPressed();
  void LaterPressed();
};

}  // namespace quorlin
