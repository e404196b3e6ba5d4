// Audio: music and sound effects by name, with the player's two switches.
//
// The service keeps the switches and the current music track and hands what should be heard
// to a backend: the window plugs in SDL2_mixer; without a backend (headless runs, tests)
// nothing is heard. Either way every request that reached the backend is recorded in
// requests() ("music:<name>", "stop music", "effect:<name>"). Unknown names are the backend's
// concern (SDL2_mixer logs and stays silent). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `name` as the looping music, replacing the track that plays.
  virtual void playMusic(const std::string& name) = 0;
  virtual void stopMusic() = 0;
  // Plays `name` once, over whatever plays.
  virtual void playEffect(const std::string& name) = 0;
};

class Audio : public Service {
 public:
  explicit Audio(std::unique_ptr<AudioBackend> backend = nullptr);
  void setBackend(std::unique_ptr<AudioBackend> backend);

  // The track to loop. While music is switched off it is remembered and starts when music is
  // switched on again.
  void playMusic(std::string name);
  void stopMusic();
  // Plays an effect once; nothing while effects are switched off.
  void playEffect(const std::string& name);

  void setMusicOn(bool on);
  void setEffectsOn(bool on);
  bool musicOn() const { return musicOn_; }
  bool effectsOn() const { return effectsOn_; }
  // The chosen track ("" for none), whether or not music is on.
  const std::string& music() const { return music_; }

  const std::vector<std::string>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

 private:
  void startMusic();
  void haltMusic();

  std::unique_ptr<AudioBackend> backend_;
  bool musicOn_ = true;
  bool effectsOn_ = true;
  bool musicPlaying_ = false;
  std::string music_;
  std::vector<std::string> requests_;
};

inline Audio& audio() { return app().get<Audio>(); }

}  // namespace engine
