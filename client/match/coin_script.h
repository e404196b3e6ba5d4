// CoinScript: the coin of the toss ("CoinPanel"/"Coin"). It spins about its vertical axis at
// 400 degrees per second, showing its back between 90 and 270 degrees (drawn as a flat coin
// whose width follows the turn and whose sprite is "coin_front" or "coin_back"). A stop
// request ends the spin the next time the turn passes 0 degrees (front; the first 20 degrees
// of the turn) or 180 degrees (back), even when a long frame sweeps past it.
#pragma once

#include "engine/scene/component.h"

namespace quorlin {

class CoinScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "CoinScript"; }

  float degreesPerSecond = 400;
  float angle = 0;  // 0..360
  bool spinning = false;

  void StartSpin();
  void StopOn(bool front);
  bool stopping() const { return stopRequested_; }
  bool showsFront() const { return angle < 90 || angle > 270; }

  void update() override;

 private:
  void show();
  bool stopRequested_ = false;
  float stopAngle_ = 0;
};

}  // namespace quorlin
