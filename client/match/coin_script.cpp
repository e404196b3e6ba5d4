/*
 * Turns the coin by the elapsed time each frame until the angle asked for by StopOn is reached.
 */
#include "client/match/coin_script.h"

#include <cmath>

#include "client/match/match_sounds.h"
#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"

namespace quorlin {

void CoinScript::StartSpin() {
  playMatchSound("coin_spin");
  spinning = true;
  // Drops a stop left from before, so StopOn has to follow StartSpin.
  stopRequested_ = false;
}

void CoinScript::StopOn(bool front) {
  stopRequested_ = true;
  stopAngle_ = front ? 0.f : 180.f;
}

void CoinScript::update() {
  if (!spinning) return;
  const float from = angle;
  const float to = from + degreesPerSecond * static_cast<float>(engine::app().deltaTime());
  if (stopRequested_) {
    // The first stop angle the sweep (from, to] reaches.
    float target = stopAngle_;
    while (target <= from) target += 360.f;
    // From 350 to 370 with a front stop, target becomes 360 and is reached; angle is then set to
    // 0.
    if (target <= to) {
      angle = stopAngle_;
      spinning = false;
      stopRequested_ = false;
      show();
      return;
    }
  }
  angle = std::fmod(to, 360.f);
  show();
}

void CoinScript::show() {
  // The floor of 0.05 keeps an edge-on coin visible.
  node().rect().scale.x = std::max(0.05f, std::abs(std::cos(angle * 3.14159265f / 180.f)));
  if (auto* image = node().getComponent<engine::ui::Image>())
    image->sprite = showsFront() ? "coin_front" : "coin_back";
}

}  // namespace quorlin
