// ParticleEffect: a small effect object (a glow, sparks, a shield) that plays each time it is
// switched on: it grows and fades out over `duration` seconds and then switches itself off,
// so switching it off and on again restarts it. Layout type "ParticleEffect" with
// "duration" and "grow" (the scale it reaches).
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/tweener.h"

namespace engine {
struct ComponentEntry;
}

namespace quorlin {

class ParticleEffect : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ParticleEffect"; }
  static std::unique_ptr<engine::Component> fromLayout(const engine::ComponentEntry& entry);

  double duration = 1;
  float grow = 1.6f;

  void onEnable() override;
  void onDisable() override;

 private:
  engine::ui::TweenHandle scale_, fade_;
};

}  // namespace quorlin
