/*
 * Turns the wanted track and the two switches into backend calls. music_ holds the wish and
 * musicPlaying_ whether it was started; startMusic() and haltMusic() update that flag and record
 * the request, with or without a backend.
 */
#include "engine/services/audio.h"

namespace engine {

Audio::Audio(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = std::move(backend);
  // The new backend starts silent; it takes over the track that should be heard.
  if (musicPlaying_) {
    musicPlaying_ = false;
    startMusic();
  }
}

void Audio::playMusic(std::string name) {
  music_ = std::move(name);
  if (musicOn_) startMusic();
}

void Audio::stopMusic() {
  // Clearing the name keeps a later setMusicOn(true) from starting the track again.
  music_.clear();
  haltMusic();
}

void Audio::playEffect(const std::string& name) {
  if (!effectsOn_) return;
  requests_.push_back("effect:" + name);
  if (backend_) backend_->playEffect(name);
}

void Audio::setMusicOn(bool on) {
  if (on == musicOn_) return;
  musicOn_ = on;
  if (on) {
    startMusic();
  } else {
    haltMusic();
  }
}

void Audio::setEffectsOn(bool on) { effectsOn_ = on; }

void Audio::startMusic() {
  if (music_.empty()) return;
  musicPlaying_ = true;
  requests_.push_back("music:" + music_);
  if (backend_) backend_->playMusic(music_);
}

void Audio::haltMusic() {
  // Without this check, stopping twice would record "stop music" twice.
  if (!musicPlaying_) return;
  musicPlaying_ = false;
  requests_.push_back("stop music");
  if (backend_) backend_->stopMusic();
}

}  // namespace engine
