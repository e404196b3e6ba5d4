// The match screen's sound effects, synthesised by the platform's audio ("card_place",
// "capture", "win", ...). Nothing plays while the "SFX" switch is off or there is no audio.
#pragma once

#include <string>

#include "engine/core/app.h"
#include "engine/services/audio.h"

namespace quorlin {

inline void playMatchSound(const std::string& name) {
  if (!engine::App::exists()) return;
  if (auto* audio = engine::app().find<engine::Audio>()) audio->playEffect(name);
}

}  // namespace quorlin
