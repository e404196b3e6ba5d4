/*
 * Checks sound playback at two levels. The first tests open the SDL backend directly, play sounds
 * by name and ask SDL's mixer what is running. The last one leaves the backend out: it writes
 * preferences, runs a frame and reads the switches of the Audio service. The driver is chosen
 * through the environment before each test, because SDL reads it when audio is opened.
 */
#include "engine/render/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/services/preference_store.h"

namespace engine {
namespace {

// SDL's dummy audio driver plays into nothing, so the mixer opens on any machine.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlAudioTest, LoopsMusicOnItsChannelAndPlaysEffects) {
  SdlAudioBackend backend;
  ASSERT_TRUE(backend.open());
  EXPECT_TRUE(backend.knows("lobby"));
  EXPECT_TRUE(backend.knows("click"));
  backend.playMusic("lobby");
  EXPECT_EQ(backend.playingMusic(), "lobby");
  EXPECT_TRUE(Mix_Playing(0));
  backend.playEffect("click");
  // Channel -1 asks the mixer for the number of channels playing: the music and the effect make at
  // least two.
  EXPECT_GE(Mix_Playing(-1), 2);
  backend.stopMusic();
  EXPECT_EQ(backend.playingMusic(), "");
}

TEST_F(SdlAudioTest, UnknownNamesLogOnceAndPlayNothing) {
  SdlAudioBackend backend;
  ASSERT_TRUE(backend.open());
  // Capturing starts after open(), so only lines logged by the play calls are counted.
  log::LogCapture capture;
  backend.playEffect("no_such_effect");
  backend.playEffect("no_such_effect");
  backend.playMusic("no_such_track");
  int lines = 0;
  for (const std::string& line : capture.lines())
    lines += line.find("no_such_effect") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(capture.contains("no_such_track"));
  EXPECT_EQ(backend.playingMusic(), "");
}

TEST_F(SdlAudioTest, SwitchesFollowTheMusicAndSfxPreferences) {
  App app;
  auto& prefs = app.provide(std::make_unique<PreferenceStore>());
  auto& audio = app.provide(std::make_unique<Audio>());
  followAudioPreferences(app);
  struct Case {
    int music, sfx;
    bool musicOn, effectsOn;
  } cases[] = {{1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {0, 0, false, false}};
  for (const Case& c : cases) {
    prefs.setInt("Music", c.music);
    prefs.setInt("SFX", c.sfx);
    // Changed preferences reach the switches when a frame runs, not at setInt().
    app.runFrame();
    EXPECT_EQ(audio.musicOn(), c.musicOn) << c.music;
    EXPECT_EQ(audio.effectsOn(), c.effectsOn) << c.sfx;
  }
  // The last case left both switches off, so finding them on again shows that missing preferences
  // count as on.
  prefs.deleteAll();
  app.runFrame();
  EXPECT_TRUE(audio.musicOn()) << "both default to on";
  EXPECT_TRUE(audio.effectsOn());
}

}  // namespace
}  // namespace engine
