// Sound synthesis: the game's music and effects are made at start-up from small recipes, so
// nothing is downloaded or shipped. Each sound is a list of voices (an oscillator with a pitch
// glide and an attack/decay envelope) mixed into mono 16-bit PCM. Music tracks are loops
// built from a chord progression (pad, bass, arpeggio, drums); effects are short one-shots.
//
// Music: "lobby" (calm, major) and "match" (driving, minor). Effects: see effectNames().
// An unknown name gives an empty Pcm. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sound {

struct Pcm {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;  // mono
  double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0; }
};

std::vector<std::string> musicNames();
std::vector<std::string> effectNames();

// A seamless loop of the track (its end joins its start), or empty for an unknown name.
Pcm synthesizeMusic(std::string_view name, int sampleRate);
// A one-shot effect, or empty for an unknown name.
Pcm synthesizeEffect(std::string_view name, int sampleRate);

}  // namespace engine::sound
