// SoundClip: a named sound effect an object carries (layout type "SoundClip", field "clip",
// one of the synthesised effects), played once by Play() through the platform's audio and
// silent while the "SFX" switch is off. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace engine {
struct ComponentEntry;
}

namespace quorlin {

class SoundClip : public engine::Behaviour {
 public:
  static std::unique_ptr<engine::Component> fromLayout(const engine::ComponentEntry& entry);
  std::string typeName() const override { return "SoundClip"; }

  std::string clip;
  void Play();
};

}  // namespace quorlin
