/*
 * Plays a one-shot effect with two tweens of equal length, one for scale and one for alpha.
 */
#include "client/match/particle_effect.h"

#include <nlohmann/json.hpp>

#include "engine/scene/layout.h"
#include "engine/scene/node.h"

namespace quorlin {

std::unique_ptr<engine::Component> ParticleEffect::fromLayout(const engine::ComponentEntry& entry) {
  auto effect = std::make_unique<ParticleEffect>();
  effect->duration = entry.fields.value("duration", 1.0);
  effect->grow = entry.fields.value("grow", 1.6f);
  return effect;
}

void ParticleEffect::onEnable() {
  engine::Node& n = node();
  // The previous run left the node enlarged and transparent, so both values are reset first.
  n.rect().scale = {1, 1};
  n.color.a = 1;
  auto& tw = engine::ui::tweens();
  scale_ = tw.scaleTo(n, {grow, grow}, {.duration = duration});
  fade_ = tw.fadeTo(n, 0, {.duration = duration, .onComplete = [&n] { n.setActive(false); }});
}

// Killing the tweens keeps an interrupted run's completion from switching off a restarted effect.
void ParticleEffect::onDisable() {
  auto& tw = engine::ui::tweens();
  tw.kill(scale_);
  tw.kill(fade_);
}

}  // namespace quorlin
