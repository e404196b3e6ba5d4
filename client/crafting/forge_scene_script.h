// ForgeSceneScript: the forge page ("ForgeScene" in the lobby's "Menu"). Shown, it names the
// lobby page "Forge" (Utils::SCENE) and offers its two choices ("Choices"); SetOption(0)
// opens the forge workbench ("Forge"), SetOption(1) the pit workbench ("Pit"), and any other
// value (3 when the page opens) serves neither and shows the choices again. The
// workbenches' "ButtonBack" return to the choices. Main thread only.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"

namespace quorlin {

class ForgeSceneScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ForgeSceneScript"; }

  std::int32_t Option = 3;

  void awake() override;
  void onEnable() override;
  void SetOption(std::int32_t option);
};

}  // namespace quorlin
