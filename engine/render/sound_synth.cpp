/*
 * Mixes named sounds out of voices and returns them as 16-bit samples. A name is looked up in one
 * of two static tables: an effect is a ready list of voices, while a track is expanded bar by bar
 * into pad, bass, arpeggio and drum voices. Either way render() adds one voice at a time to a
 * shared float buffer, and finish() scales and converts that buffer once all voices are in. Music
 * passes a loop length so that tails wrap round to the start; effects get a buffer long enough for
 * their last voice.
 */
#include "engine/render/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine::sound {

namespace {

enum class Wave { sine, triangle, square, saw, noise };

// One oscillator note, filled by position in the tables, so the field order matters. Both pitches
// must be above zero because the glide is a power of f1 / f0, and dur and decay must be above zero
// because render() divides by them.
struct Voice {
  Wave wave;
  double f0, f1;      // start and end pitch (Hz), glided exponentially
  double start, dur;  // seconds
  double attack;      // seconds of linear rise
  double decay;       // time constant of the exponential fall after the attack
  double gain;
};

// Equal temperament around note 69 = 440 Hz, doubling every 12 notes: 81 gives 880 and 57 gives
// 220. Fractional notes work too.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Deterministic white noise, so sounds are the same on every run.
struct Noise {
  std::uint32_t state = 0x12345678u;
  double next() {
    // The unsigned product wraps modulo 2^32, which the generator relies on. Dropping the low 8
    // bits leaves 24, so dividing by 2^23 and subtracting 1 gives values from -1 up to just below
    // 1.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1 << 23) - 1.0;
  }
};

// Adds the voice to what is already in `out`, so voices can be rendered in any order. `loopLength`
// acts only as a switch: above zero, samples past the end wrap by the size of `out`, otherwise
// they are dropped.
void render(std::vector<float>& out, int rate, const Voice& v, double loopLength = 0) {
  const std::size_t first = static_cast<std::size_t>(v.start * rate);
  // Past seven decay constants a voice is inaudible: stop there.
  const double audible = std::min(v.dur, v.attack + 7 * v.decay);
  // For "click" the envelope allows 0.002 + 7 * 0.015 = 0.107 s, so its 0.06 s duration is the
  // limit.
  const std::size_t count = static_cast<std::size_t>(audible * rate);
  const std::size_t attackSamples = static_cast<std::size_t>(v.attack * rate);
  const std::size_t fadeSamples = static_cast<std::size_t>(0.005 * rate);
  Noise noise;
  // Mixing pitch and start time into the seed gives voices that differ in them different noise,
  // while the same voice repeats exactly. In "fire" the two layers add 781600 and 293891.
  noise.state ^= static_cast<std::uint32_t>(v.f0 * 977 + v.start * 7919);
  // Pitch and envelope advance by constant factors per sample: no pow or exp in the loop.
  const double glide = std::pow(v.f1 / v.f0, 1.0 / (v.dur * rate));
  // After decay * rate steps the envelope has fallen to 1/e, about 0.37.
  const double fall = std::exp(-1.0 / (v.decay * rate));
  double f = v.f0, env = 1, phase = 0, lowpass = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Phase counts cycles, not radians, and is kept in 0..1 because the waveforms below read it as
    // a fraction of one period.
    phase += f / rate;
    phase -= std::floor(phase);
    f *= glide;
    double s = 0;
    switch (v.wave) {
      case Wave::sine:
        s = std::sin(2 * M_PI * phase);
        break;
      case Wave::triangle:
        // Runs from 1 at phase 0 down to -1 at 0.5 and back up, so it spans the same range as the
        // sine.
        s = 4 * std::abs(phase - 0.5) - 1;
        break;
      case Wave::square:
        s = phase < 0.5 ? 0.6 : -0.6;
        break;
      case Wave::saw:
        s = (2 * phase - 1) * 0.6;
        break;
      // The filter step is capped at 1, where the raw noise passes unfiltered; a larger step would
      // overshoot. At 44100 Hz a pitch of 3000 gives about 0.41, while 9000 would give 1.22 and is
      // capped.
      case Wave::noise:
        // Noise coloured by the voice's pitch: a one-pole low-pass at about f.
        lowpass += std::min(1.0, f / rate * 6) * (noise.next() - lowpass);
        s = lowpass * 1.5;
        break;
    }
    double level;
    if (i < attackSamples) {
      // Reached only when attackSamples is above zero, so an attack shorter than one sample skips
      // the rise and never divides by zero.
      level = double(i) / attackSamples;
    } else {
      level = env;
      // The fall begins only once the attack is over, so the envelope starts from its full level
      // of 1 there.
      env *= fall;
    }
    // A short fade at the very end avoids clicks when a voice is cut.
    const std::size_t left = count - i;
    // At 44100 Hz the fade covers the last 220 samples, and the final one plays at 1/220 of its
    // level. At rates too low for one fade sample the test is never true, which also avoids a
    // division by zero.
    if (left < fadeSamples) level *= double(left) / fadeSamples;
    std::size_t at = first + i;
    // Carries a tail over the seam of the loop: in a buffer of 1000 samples, position 1005 lands
    // on 5 and sounds under the opening.
    if (loopLength > 0) at %= out.size();
    if (at < out.size()) out[at] += static_cast<float>(s * level * v.gain);
  }
}

Pcm finish(const std::vector<float>& mix, int rate) {
  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  // Only loud mixes are scaled, and as a whole, so the balance between voices holds: a peak of 1.8
  // is halved, a peak of 0.4 is left alone. With the peak at most 0.9, the 16-bit conversion
  // cannot overflow.
  const float scale = peak > 0.9f ? 0.9f / peak : 1.0f;
  Pcm pcm;
  pcm.sampleRate = rate;
  pcm.samples.reserve(mix.size());
  for (float s : mix) pcm.samples.push_back(static_cast<std::int16_t>(s * scale * 32767));
  return pcm;
}

// --- Effects -------------------------------------------------------------------------

const std::map<std::string, std::vector<Voice>, std::less<>>& effects() {
  using W = Wave;
  // Built on the first call and shared afterwards. The transparent comparator lets a string_view
  // be looked up without making a string. Each row reads wave, start pitch, end pitch, start,
  // duration, attack, decay, gain.
  static const std::map<std::string, std::vector<Voice>, std::less<>> table = {
      {"click", {{W::sine, 1500, 900, 0, 0.06, 0.002, 0.015, 0.6}}},
      {"button",
       {{W::triangle, 660, 880, 0, 0.09, 0.003, 0.03, 0.5},
        {W::sine, 1320, 1320, 0, 0.06, 0.002, 0.02, 0.2}}},
      {"card_draw", {{W::noise, 2500, 6000, 0, 0.16, 0.03, 0.05, 0.5}}},
      {"card_place",
       {{W::sine, 200, 80, 0, 0.15, 0.002, 0.05, 0.9},
        {W::noise, 1800, 600, 0, 0.08, 0.001, 0.02, 0.5}}},
      {"card_flip",
       {{W::noise, 1500, 7000, 0, 0.18, 0.04, 0.06, 0.5},
        {W::triangle, 500, 900, 0.05, 0.12, 0.005, 0.04, 0.3}}},
      {"capture",
       {{W::square, 392, 392, 0, 0.09, 0.003, 0.05, 0.35},
        {W::square, 784, 784, 0.08, 0.18, 0.003, 0.08, 0.35}}},
      {"win",
       {{W::triangle, midiHz(72), midiHz(72), 0, 0.2, 0.005, 0.15, 0.5},
        {W::triangle, midiHz(76), midiHz(76), 0.15, 0.2, 0.005, 0.15, 0.5},
        {W::triangle, midiHz(79), midiHz(79), 0.3, 0.2, 0.005, 0.15, 0.5},
        {W::triangle, midiHz(84), midiHz(84), 0.45, 0.9, 0.005, 0.35, 0.6},
        {W::sine, midiHz(60), midiHz(60), 0.45, 0.9, 0.01, 0.4, 0.4}}},
      {"lose",
       {{W::triangle, midiHz(67), midiHz(67), 0, 0.3, 0.005, 0.2, 0.5},
        {W::triangle, midiHz(63), midiHz(63), 0.25, 0.3, 0.005, 0.2, 0.5},
        {W::triangle, midiHz(60), midiHz(58), 0.5, 1.0, 0.005, 0.4, 0.55}}},
      {"draw",
       {{W::triangle, midiHz(67), midiHz(67), 0, 0.3, 0.005, 0.2, 0.5},
        {W::triangle, midiHz(67), midiHz(67), 0.3, 0.6, 0.005, 0.3, 0.5}}},
      {"coin",
       {{W::square, 988, 988, 0, 0.08, 0.001, 0.05, 0.3},
        {W::square, 1319, 1319, 0.07, 0.35, 0.001, 0.15, 0.3}}},
      // Coins poured into a purse: a run of bright clinks over a soft rustle.
      {"money",
       {{W::noise, 3000, 5000, 0, 0.35, 0.02, 0.15, 0.2},
        {W::square, 1568, 1568, 0, 0.07, 0.001, 0.04, 0.25},
        {W::square, 2093, 2093, 0.06, 0.07, 0.001, 0.04, 0.25},
        {W::square, 1760, 1760, 0.12, 0.07, 0.001, 0.04, 0.25},
        {W::square, 2349, 2349, 0.18, 0.08, 0.001, 0.05, 0.25},
        {W::square, 2637, 2637, 0.26, 0.3, 0.001, 0.12, 0.28}}},
      {"coin_spin",
       {{W::sine, 2000, 2600, 0, 0.6, 0.01, 0.3, 0.25},
        {W::noise, 4000, 8000, 0, 0.5, 0.05, 0.2, 0.15}}},
      {"chest_open",
       {{W::noise, 300, 900, 0, 0.35, 0.05, 0.15, 0.5},
        {W::sine, midiHz(84), midiHz(84), 0.3, 0.3, 0.002, 0.12, 0.35},
        {W::sine, midiHz(88), midiHz(88), 0.38, 0.3, 0.002, 0.12, 0.35},
        {W::sine, midiHz(91), midiHz(91), 0.46, 0.5, 0.002, 0.2, 0.35}}},
      {"reward",
       {{W::sine, midiHz(79), midiHz(79), 0, 0.2, 0.002, 0.1, 0.4},
        {W::sine, midiHz(83), midiHz(83), 0.08, 0.2, 0.002, 0.1, 0.4},
        {W::sine, midiHz(86), midiHz(86), 0.16, 0.5, 0.002, 0.2, 0.4}}},
      {"AudioDigSucc",
       {{W::noise, 900, 400, 0, 0.12, 0.002, 0.04, 0.5},
        {W::square, 1319, 1319, 0.1, 0.12, 0.001, 0.06, 0.25},
        {W::square, 1760, 1760, 0.18, 0.3, 0.001, 0.12, 0.25}}},
      {"AudioDigFail",
       {{W::noise, 500, 200, 0, 0.2, 0.002, 0.06, 0.7},
        {W::sine, 120, 60, 0, 0.2, 0.002, 0.07, 0.6}}},
      {"heal",
       {{W::sine, 600, 1200, 0, 0.5, 0.05, 0.2, 0.4},
        {W::sine, 900, 1800, 0.05, 0.5, 0.05, 0.2, 0.25}}},
      {"curse",
       {{W::saw, 300, 120, 0, 0.6, 0.02, 0.3, 0.4}, {W::saw, 310, 118, 0, 0.6, 0.02, 0.3, 0.3}}},
      {"fire",
       {{W::noise, 800, 2500, 0, 0.5, 0.05, 0.2, 0.7},
        {W::noise, 300, 200, 0.1, 0.4, 0.02, 0.15, 0.4}}},
      {"water",
       {{W::sine, 300, 900, 0, 0.08, 0.005, 0.03, 0.5},
        {W::sine, 400, 1100, 0.1, 0.08, 0.005, 0.03, 0.5},
        {W::sine, 350, 1000, 0.2, 0.1, 0.005, 0.04, 0.5}}},
      {"buff", {{W::triangle, 500, 1000, 0, 0.25, 0.01, 0.1, 0.45}}},
      {"debuff", {{W::triangle, 800, 300, 0, 0.3, 0.01, 0.12, 0.45}}},
      {"timer_tick", {{W::sine, 2200, 2200, 0, 0.03, 0.001, 0.01, 0.4}}},
      {"emote",
       {{W::sine, 500, 1200, 0, 0.12, 0.005, 0.05, 0.5},
        {W::sine, 1200, 900, 0.1, 0.1, 0.005, 0.04, 0.3}}},
      {"popup", {{W::sine, 700, 1400, 0, 0.08, 0.003, 0.03, 0.5}}},
      {"error",
       {{W::square, 180, 170, 0, 0.25, 0.005, 0.12, 0.35},
        {W::square, 190, 180, 0, 0.25, 0.005, 0.12, 0.25}}},
      {"whoosh", {{W::noise, 600, 4000, 0, 0.3, 0.1, 0.08, 0.5}}},
  };
  return table;
}

// --- Music ---------------------------------------------------------------------------

struct Track {
  double bpm;
  int rootNote;                          // MIDI note of the key
  std::vector<std::vector<int>> chords;  // semitones above the root, one per bar
  bool drive;                            // driving drums and eighth-note arpeggio
};

const std::map<std::string, Track, std::less<>>& tracks() {
  // The first number of each chord must be its root, because the bass plays chord.front().
  // Negative numbers place a chord below the key note: in "lobby", {-3, 0, 4} on 60 is the notes
  // 57, 60 and 64.
  static const std::map<std::string, Track, std::less<>> table = {
      // I - vi - IV - V, twice with a turn.
      {"lobby",
       {92,
        60,
        {{0, 4, 7},
         {-3, 0, 4},
         {-7, -3, 0},
         {-5, -1, 2},
         {0, 4, 7},
         {-3, 0, 4},
         {-7, -3, 0},
         {-5, -1, 2, 5}},
        false}},
      // i - VI - III - VII in a minor key.
      {"match",
       {118,
        57,
        {{0, 3, 7},
         {-4, 0, 3},
         {3, 7, 10},
         {-2, 2, 5},
         {0, 3, 7},
         {-4, 0, 3},
         {-5, -2, 2},
         {-2, 2, 5}},
        true}},
  };
  return table;
}

Pcm renderTrack(const Track& track, int rate) {
  // Four beats to the bar: at 92 bpm a beat is about 0.652 s and a bar 2.609 s, so the eight bars
  // of "lobby" last about 20.9 s.
  const double beat = 60.0 / track.bpm, bar = beat * 4;
  const double length = bar * track.chords.size();
  std::vector<float> mix(static_cast<std::size_t>(length * rate), 0.f);
  for (std::size_t b = 0; b < track.chords.size(); ++b) {
    const double t0 = b * bar;
    const std::vector<int>& chord = track.chords[b];
    // Pad: the chord held for the bar, two slightly detuned voices per note.
    for (int n : chord) {
      double f = midiHz(track.rootNote + n);
      // Each pad note lasts 0.3 s longer than its bar, so it overlaps the slow rise of the next
      // chord; in the last bar that overlap wraps into the first. The 1.003 ratio of the second
      // voice makes the pair beat slowly, under once a second at middle C.
      render(mix, rate, {Wave::saw, f, f, t0, bar + 0.3, bar * 0.3, bar * 0.9, 0.045}, length);
      render(mix, rate, {Wave::triangle, f * 1.003, f * 1.003, t0, bar + 0.3, bar * 0.3, bar, 0.06},
             length);
    }
    // Bass on the root of the chord, on beats 1 and 3 (every beat when driving).
    const double bassHz = midiHz(track.rootNote - 24 + chord.front());
    // The bass sits two octaves below the chord root: the first bar of "lobby" gives note 60 - 24
    // + 0 = 36, about 65 Hz.
    for (int i = 0; i < 4; ++i) {
      if (!track.drive && i % 2 == 1) continue;
      render(mix, rate,
             {Wave::triangle, bassHz, bassHz, t0 + i * beat, beat * 0.95, 0.005, beat * 0.5, 0.35},
             length);
    }
    // Arpeggio over the chord, an octave up: quarter notes, or eighths when driving.
    const int steps = track.drive ? 8 : 4;
    const double step = bar / steps;
    for (int i = 0; i < steps; ++i) {
      // The bar number shifts the starting chord note, the modulo keeps the index inside chords of
      // three or four notes, and every fourth step jumps a second octave. The first bar of "lobby"
      // picks indexes 0, 2, 1, 0, which gives notes 72, 79, 76, 84.
      int n = chord[(i * (track.drive ? 1 : 2) + b) % chord.size()] + 12 * (i % 4 == 3 ? 2 : 1);
      double f = midiHz(track.rootNote + n);
      render(mix, rate, {Wave::triangle, f, f, t0 + i * step, step * 1.5, 0.004, step * 0.4, 0.16},
             length);
      render(mix, rate, {Wave::sine, f * 2, f * 2, t0 + i * step, step, 0.002, step * 0.2, 0.05},
             length);
    }
    // Drums: kick, snare on the back beats, hats.
    for (int i = 0; i < 4; ++i) {
      const double at = t0 + i * beat;
      if (track.drive || i % 2 == 0)
        render(mix, rate, {Wave::sine, 140, 45, at, 0.25, 0.002, 0.09, track.drive ? 0.7 : 0.45},
               length);
      if (i % 2 == 1)
        render(mix, rate, {Wave::noise, 3000, 1800, at, 0.2, 0.002, 0.05, track.drive ? 0.35 : 0.2},
               length);
      // Driving tracks get a hat on the beat and one half a beat later; the others get only the
      // offbeat one.
      for (int h = 0; h < (track.drive ? 2 : 1); ++h)
        render(mix, rate,
               {Wave::noise, 9000, 9000, at + h * beat / 2 + (track.drive ? 0 : beat / 2), 0.05,
                0.001, 0.012, 0.12},
               length);
    }
  }
  return finish(mix, rate);
}

}  // namespace

std::vector<std::string> musicNames() {
  std::vector<std::string> names;
  for (auto& [name, track] : tracks()) names.push_back(name);
  return names;
}

std::vector<std::string> effectNames() {
  std::vector<std::string> names;
  for (auto& [name, voices] : effects()) names.push_back(name);
  return names;
}

Pcm synthesizeMusic(std::string_view name, int sampleRate) {
  auto it = tracks().find(name);
  // A sample rate of zero or less also gives an empty Pcm, before any buffer size or division
  // depends on it.
  if (it == tracks().end() || sampleRate <= 0) return {};
  return renderTrack(it->second, sampleRate);
}

Pcm synthesizeEffect(std::string_view name, int sampleRate) {
  auto it = effects().find(name);
  if (it == effects().end() || sampleRate <= 0) return {};
  double end = 0;
  // Voices may overlap or start late, so the length is the latest end and not the sum: "capture"
  // ends at 0.08 + 0.18 = 0.26 s.
  for (const Voice& v : it->second) end = std::max(end, v.start + v.dur);
  // The extra sample keeps the buffer non-empty even when the length rounds down to zero.
  std::vector<float> mix(static_cast<std::size_t>(end * sampleRate) + 1, 0.f);
  for (const Voice& v : it->second) render(mix, sampleRate, v);
  return finish(mix, sampleRate);
}

}  // namespace engine::sound
