// The two small notices beside the alert box (generic_alert_script.h), used by every screen:
//   - Utils::ShowPopDown(title, desc): the achievement banner, a copy of the prefab
//     "PanelAchievPop" under "Canvas" at scale 1, moved to horizontal position 0 (its height
//     kept), with "Panel/Title" and "Panel/Desc" filled; it removes itself 5 s later.
//   - Utils::ShowPopup(message): a short message, a copy of "PopupText" under "Canvas"
//     shown through PopupScript::ShowMessage; its own fade-out clip ends in DestroySelf.
// Texts are shown as given (callers translate first). A screen without "Canvas" or a missing
// prefab logs an error and shows nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace quorlin {

class PopupScript : public engine::Behaviour {
 public:
  static constexpr double kShownSeconds = 2.0;
  std::string typeName() const override { return "PopupScript"; }
  void ShowMessage(std::string_view message);
  void DestroySelf();

 private:
  engine::Routine fadeAndGo();
};

// The banner's own timer: removes the banner kSeconds after it appears.
class AchievPopScript : public engine::Behaviour {
 public:
  static constexpr double kSeconds = 5.0;
  std::string typeName() const override { return "AchievPopScript"; }
  void start() override;

 private:
  engine::Routine removeLater();
};

namespace Utils {

engine::Node* ShowPopDown(std::string_view title, std::string_view desc);
PopupScript* ShowPopup(std::string_view message);
// Every label under `root` (inactive ones too), written in English in a layout, in the
// player's language.
void TranslateLabels(engine::Node& root);
// A local notification titled "Quorlin" on channel "QN" with the translation of `text`,
// `minutes` from now; the one with the same id is cancelled first. Nothing without the
// notification service.
void ScheduleReminder(int id, std::string_view text, std::int64_t minutes);

}  // namespace Utils
}  // namespace quorlin
