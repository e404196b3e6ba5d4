// The mine ("PanelMine", opened from the lobby's "ButtonMine"): digs cost gold and, one in
// three, raise the progress bar `SliderMining` by 5 out of 100; collecting from 25 on pays
// gems by the price table (reward_rules.h) and empties the bar. From 71 on a dig may find the
// treasure goblin (card 543) instead. Every dig and collection is saved to the server at
// once ("updateGeneric.php" with mine, collection, gold, gem); both buttons stay disabled
// from the start of a save until its "OK", also when the panel is activated again
// meanwhile (the save runs on the lobby's controller, so closing the mine does not end it). Any
// other answer, or a refused key, loads "Login". The first activation also
// shows the help panel `TutorialMine` (plain preference "TutorialMine"). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "client/rewards/random_draw.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class CardScript;
class TopBarScript;

class MiningScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "MiningScript"; }

  std::int32_t mining_value = 0;
  std::int32_t mining_cost = 50;
  std::int32_t prize_value = 0;
  bool goblin_found = false;

  engine::ui::Slider* SliderMining = nullptr;
  engine::ui::Button* ButtonDig = nullptr;
  engine::ui::Text* TextDigPrice = nullptr;
  engine::ui::Button* ButtonCollect = nullptr;
  engine::ui::Image* ImageCollectPrize = nullptr;
  engine::ui::Text* TextCollectPrize = nullptr;
  std::string SpriteFew = "gems_few";
  std::string SpriteMany = "gems_many";
  engine::Node* GoldPiece = nullptr;
  engine::Node* StonePiece = nullptr;
  engine::Node* Effects[4] = {};  // Effect25, Effect50, Effect75, Effect100
  std::string AudioDigSucc = "AudioDigSucc";
  std::string AudioDigFail = "AudioDigFail";
  engine::Node* PanelShowCard = nullptr;
  CardScript* CardShowCard = nullptr;
  engine::Node* TutorialMine = nullptr;
  TopBarScript* TopBar = nullptr;
  rewards::Draw draw = rewards::appDraw();

  void awake() override;
  void onEnable() override;

  void RefreshMine();
  void Mine();
  void Collect();
  bool saving() const { return saving_; }

 private:
  void startSave();
  engine::Routine SaveMineCoroutine();
  void playPiece(engine::Node* piece, const std::string& sound);
  void setButtons(bool dig, bool collect);

  bool saving_ = false;
};

}  // namespace quorlin
