// The settings panel: each time it opens it records that it was opened ("OpenedSettings")
// and sets its switches from the profile: "MusicSlider", "SFXSlider" and, where the screen
// has them, "VibrateSlider" and "FrameSlider" (a switch reads 0 when its key is 0; the music,
// effects and vibration switches are otherwise left as they stand). The screen that owns the
// panel applies a switch when it is moved. The hint animation "Vibrate" stops.
//
// The audio checkers set the app's music (MusicCheckerScript) or effects (SFXCheckerScript)
// on or off from "Music" / "SFX" whenever their object becomes active. Main thread only.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine::ui {
class Animation;
class Slider;
}  // namespace engine::ui

namespace quorlin {

class PanelSettingsScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PanelSettingsScript"; }

  engine::ui::Slider* musicSlider = nullptr;
  engine::ui::Slider* SFXSlider = nullptr;
  engine::ui::Slider* vibrateSlider = nullptr;
  engine::ui::Slider* frameSlider = nullptr;
  engine::ui::Animation* vibrate = nullptr;

  void awake() override;
  void onEnable() override;
};

class MusicCheckerScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "MusicCheckerScript"; }
  void onEnable() override;
};

class SFXCheckerScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "SFXCheckerScript"; }
  void onEnable() override;
};

}  // namespace quorlin
