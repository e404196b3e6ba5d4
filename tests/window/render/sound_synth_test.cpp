/*
 * Checks synthesised effects and music by measuring their samples, with no audio device involved.
 * Length, peak level and end samples stand in for listening, and equality of whole sample vectors
 * shows that a name alone fixes the sound.
 */
#include "engine/render/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace engine::sound {
namespace {

constexpr int rate = 22050;

// Widens each sample before taking its size, so -32768 counts as 32768. No samples give 0.
int peak(const Pcm& pcm) {
  int p = 0;
  for (std::int16_t s : pcm.samples) p = std::max(p, std::abs(int(s)));
  return p;
}

TEST(SoundSynth, EveryEffectIsAShortAudibleOneShot) {
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(effectNames().empty());
  for (const std::string& name : effectNames()) {
    SCOPED_TRACE(name);
    Pcm pcm = synthesizeEffect(name, rate);
    EXPECT_EQ(pcm.sampleRate, rate);
    EXPECT_GT(pcm.seconds(), 0.02);
    EXPECT_LT(pcm.seconds(), 2.0);
    EXPECT_GT(peak(pcm), 3000) << "audible";
    // The limit works out at 29491.3, so a peak of 29491 still passes.
    EXPECT_LE(peak(pcm), 32767 * 0.9 + 1) << "headroom, no clipping";
    // Ends in silence, so a cut-off never clicks.
    EXPECT_LT(std::abs(int(pcm.samples.back())), 200);
  }
}

TEST(SoundSynth, MusicTracksAreWholeBarLoops) {
  for (const std::string& name : {std::string("lobby"), std::string("match")}) {
    SCOPED_TRACE(name);
    Pcm pcm = synthesizeMusic(name, rate);
    EXPECT_GT(pcm.seconds(), 10);
    EXPECT_LT(pcm.seconds(), 40);
    EXPECT_GT(peak(pcm), 8000);
    // The loop point joins smoothly: the last and first samples are close.
    EXPECT_LT(std::abs(int(pcm.samples.back()) - int(pcm.samples.front())), 4000);
  }
  // A new track fails here until it is added, a reminder to extend the loop above as well.
  EXPECT_EQ(musicNames(), (std::vector<std::string>{"lobby", "match"}));
}

TEST(SoundSynth, SameNameGivesTheSameSamples) {
  EXPECT_EQ(synthesizeEffect("coin", rate).samples, synthesizeEffect("coin", rate).samples);
  EXPECT_NE(synthesizeEffect("coin", rate).samples, synthesizeEffect("click", rate).samples);
}

TEST(SoundSynth, UnknownNamesAndBadRatesGiveNothing) {
  EXPECT_TRUE(synthesizeEffect("no_such_effect", rate).samples.empty());
  EXPECT_TRUE(synthesizeMusic("no_such_track", rate).samples.empty());
  // The names are valid here, so only the rate can empty the result.
  EXPECT_TRUE(synthesizeEffect("coin", 0).samples.empty());
  EXPECT_TRUE(synthesizeMusic("lobby", -5).samples.empty());
}

}  // namespace
}  // namespace engine::sound
