// The achievements: AchievScript sits on the page bar's "ButtonAchiev" and keeps the list
// `ScrollV` (entries "ac_1".."ac_40" in the panel "PanelAchiev", each with a progress "Bar"
// and its "Text" label, a "Title" and "Desc", the redeem button "UNM_Button_01_B" whose
// first child is an image, and a "Prize" with its "Text" amount and currency "Image"), the
// redeemable badge `NumberPanel`/`NumberText`, the attention animation `Aviable` and the
// loading overlay `panelLoading`. Pressing the button opens the list.
//
// UpdateAchiev loads the redeemed flags ("achiev_V2.php"): "-1", an empty answer or a field
// that is not an integer writes no key and loads "Login". CheckLocalAchiev redraws every
// entry from the counters (achievement_rules.h) and the badge. RedeemAchiev pays an entry's
// prize once and saves it ("achiev_redeem_V2.php"); an entry redeemed here counts as
// redeemed until the server's flags say so, so reopening or redrawing the list never offers
// it again. Main thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Animation;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class AchievScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "AchievScript"; }

  engine::Node* ScrollV = nullptr;
  engine::Node* NumberPanel = nullptr;
  engine::ui::Text* NumberText = nullptr;
  engine::ui::Animation* Aviable = nullptr;
  std::string completed = "achiev_done";
  engine::Node* panelLoading = nullptr;
  std::int32_t idAchiev = 0;

  void awake() override;

  void UpdateAchievFunction();
  void CheckLocalAchiev();
  void RedeemAchiev(engine::Node& entry);
  void SetBar(engine::Node& entry, std::int32_t actual, std::int32_t max);
  void HideBar(engine::Node& entry);
  void StopAnimation();
  // Entries complete and not redeemed at the last redraw (the badge's number).
  int redeemable() const { return redeemable_; }

 private:
  engine::Routine UpdateAchiev();
  engine::Routine SetAchiev(std::int32_t number);
  void showRedeemed(engine::Node& entry);

  std::set<std::int32_t> redeemedHere_;
  int redeemable_ = 0;
};

// The redeem button of one entry: redeems its parent entry.
class AchievSingleScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "AchievSingleScript"; }
  void awake() override;
  void SingleRedeemAchiev();
};

}  // namespace quorlin
