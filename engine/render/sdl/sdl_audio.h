// The SDL2_mixer backend of the Audio service. At construction it opens the mixer (22050 Hz,
// 16-bit, stereo) and synthesises every music track and effect (sound_synth.h) into chunks;
// music loops on a reserved channel, effects play on the free ones. When no audio device can
// be opened (a machine without sound) it logs once and stays silent; unknown names log once
// each and play nothing. Main thread only; SDL's audio subsystem must not be in use by others.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services/audio.h"

namespace engine {

class PreferenceStore;

class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int sampleRate = 22050;

  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void playMusic(const std::string& name) override;
  void stopMusic() override;
  void playEffect(const std::string& name) override;

  // Whether the mixer is open (false: silent).
  bool open() const { return open_; }
  // The name of the music that loops now, "" when none.
  const std::string& playingMusic() const { return playing_; }
  bool knows(const std::string& name) const { return chunks_.contains(name); }

 private:
  struct Sound {
    std::vector<std::int16_t> stereo;  // kept alive for the chunk
    Mix_Chunk* chunk = nullptr;
  };
  const Sound* find(const std::string& name);

  bool open_ = false;
  std::map<std::string, Sound> chunks_;
  std::set<std::string> unknownLogged_;
  std::string playing_;
};

// Makes the Audio service's switches follow the preferences "Music" and "SFX" (1 on, 0 off,
// default on), checked every frame. Returns the frame hook's token.
int followAudioPreferences(App& app);

}  // namespace engine
