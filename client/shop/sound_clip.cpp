/*
 * Builds the component from its layout entry, where an absent clip reads as an empty name, and
 * hands that name to the match sounds.
 */
#include "client/shop/sound_clip.h"

#include "client/match/match_sounds.h"
#include "engine/scene/layout.h"
#include "engine/ui/layout_fields.h"

namespace quorlin {

std::unique_ptr<engine::Component> SoundClip::fromLayout(const engine::ComponentEntry& entry) {
  engine::ui::checkKnownFields(entry, {"clip"});
  auto sound = std::make_unique<SoundClip>();
  sound->clip = engine::ui::stringField(entry, "clip", "");
  return sound;
}

void SoundClip::Play() { playMatchSound(clip); }

}  // namespace quorlin
