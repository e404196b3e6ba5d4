// The wheel panel ("panelWheel", the gold chest): eight prize labels `prizes` ("Prize0" ..
// "Prize7" around the wheel at 180 - 45 k degrees), the pointer `dagger`, the win effect
// `particleEff` and the panel's own button ("ButtonBack", which leaves through LoadLobby).
//
// Each activation writes the labels for the player's rank (the multiplier `percPrizes` in
// single precision) and sets the pointer at -45 degrees. An activation granted by the wheel
// button (grantOpening) also draws the zone (n in 1..100), pays it at once, saves gold and
// gems with "wheel=1" and then spins the pointer onto the drawn label: 2 s, then 7 s of an
// in-out turn, the effect at 7.5 s and the button 1 s later. An activation without a grant
// (the panel shown again) draws and pays nothing and leaves the button on. A refused key or a
// save answer other than "OK" loads "Login" instead of spinning to a prize the server did not
// store. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "client/rewards/random_draw.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

namespace quorlin {

class LobbyScript;
class TopBarScript;
namespace rewards {
struct WheelZone;
}

class WheelScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "WheelScript"; }

  engine::Node* dagger = nullptr;
  engine::Node* prizes = nullptr;
  engine::Node* particleEff = nullptr;
  engine::ui::Button* button = nullptr;
  TopBarScript* bar = nullptr;
  float percPrizes = 1;
  std::string randomPrize;  // zone name of the drawn prize
  std::int32_t rnd = 0;     // the drawn number
  bool isCard = false;      // no wheel prize is a card
  rewards::Draw draw = rewards::appDraw();

  void awake() override;
  void onEnable() override;

  // The wheel button's press: the next activation draws and pays once.
  void grantOpening() { ++grantedOpenings_; }
  void LoadLobby();
  // Whether the spin of the last draw has ended (the button is back).
  bool spinning() const { return spinning_; }

 private:
  void writeLabels();
  void drawAndPay();
  engine::Routine SaveWheelCoroutine(const rewards::WheelZone& zone);
  engine::Routine Spin(const rewards::WheelZone& zone);

  int grantedOpenings_ = 0;
  bool spinning_ = false;
};

// The slice detector on the pointer: each frame it looks which slice collider ("Gold0" ..
// "Gem3", under the panel's "Wheel") holds the centre of the pointer's "TriggerArea" and
// keeps the name of the last one entered. The prize never depends on it.
class SpindIndexScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "SpindIndexScript"; }
  void start() override;
  void update() override;
  const std::string& GetLastSliceName() const { return lastSlice_; }

 private:
  engine::Node* trigger_ = nullptr;
  std::vector<engine::Node*> slices_;
  std::string lastSlice_;
};

}  // namespace quorlin
