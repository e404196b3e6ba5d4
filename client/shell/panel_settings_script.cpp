/*
 * Brings the settings switches in line with the profile and passes the sound settings on to the
 * audio service. The panel looks its controls up once in awake and reads the keys again on each
 * onEnable, so later changes to the profile show at the next opening.
 */
#include "client/shell/panel_settings_script.h"

#include "client/profile/profile_keys.h"
#include "client/server/screen_refs.h"
#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/services/audio.h"
#include "engine/ui/animation.h"
#include "engine/ui/slider.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;

// Unlike needComponent it logs nothing, because a screen may rightly lack these controls.
template <class T>
T* optionalComponent(engine::Node& root, std::string_view name) {
  engine::Node* n = root.findDeep(name);
  return n ? n->getComponent<T>() : nullptr;
}

// Acts in one direction only: a key of 0 moves the slider to 0, while a key of 1 does not touch
// it.
void offWhenZero(engine::ui::Slider* slider, profile::IntKey key) {
  if (slider && profile::read(key) == 0) slider->setValue(0, false);
}

}  // namespace

void PanelSettingsScript::awake() {
  constexpr std::string_view kScreen = "PanelSettings";
  musicSlider = needComponent<engine::ui::Slider>(node(), "MusicSlider", kScreen);
  SFXSlider = needComponent<engine::ui::Slider>(node(), "SFXSlider", kScreen);
  vibrateSlider = optionalComponent<engine::ui::Slider>(node(), "VibrateSlider");
  frameSlider = optionalComponent<engine::ui::Slider>(node(), "FrameSlider");
  vibrate = optionalComponent<engine::ui::Animation>(node(), "Vibrate");
}

void PanelSettingsScript::onEnable() {
  profile::writePlain(keys::OpenedSettings, 1);
  if (vibrate) vibrate->setEnabled(false);
  offWhenZero(musicSlider, keys::Music);
  offWhenZero(SFXSlider, keys::SFX);
  offWhenZero(vibrateSlider, keys::Vibration);
  // Written in both directions, and any nonzero rate counts as on: 60 gives 1, 0 gives 0.
  if (frameSlider) frameSlider->setValue(profile::read(keys::FrameRate) != 0 ? 1.f : 0.f, false);
}

void MusicCheckerScript::onEnable() {
  // Without an audio service there is nothing to switch, and the call is skipped.
  if (auto* audio = engine::app().find<engine::Audio>())
    audio->setMusicOn(profile::read(keys::Music) != 0);
}

void SFXCheckerScript::onEnable() {
  if (auto* audio = engine::app().find<engine::Audio>())
    audio->setEffectsOn(profile::read(keys::SFX) != 0);
}

}  // namespace quorlin
