// The modal alert box of every screen. Utils::ShowCustomAlert puts a copy of the prefab
// "PanelAlert" under the screen's "Canvas" at scale 1 and fills it through
// GenericAlertScript::CreateAlert; the panel's own button ("Panel/ButtonOk") calls
// DestroyMe, which removes it. The panel covers the whole canvas, so nothing under it takes
// a tap while it is shown. Texts are shown as given: callers translate them first where
// their screens say so.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine::ui {
class Text;
}

namespace quorlin {

class GenericAlertScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "GenericAlertScript"; }

  void awake() override;
  // Shows `title` in "Panel/Title" and `content` in "Panel/Text".
  void CreateAlert(std::string_view title, std::string_view content);
  // Removes the panel at the end of the frame.
  void DestroyMe();

 private:
  engine::ui::Text* title_ = nullptr;
  engine::ui::Text* content_ = nullptr;
};

namespace Utils {

// Shows the alert box over the active screen and returns its script; nullptr (and an error
// line) when the screen has no "Canvas" or the prefab is missing.
GenericAlertScript* ShowCustomAlert(std::string_view title, std::string_view text);

}  // namespace Utils
}  // namespace quorlin
