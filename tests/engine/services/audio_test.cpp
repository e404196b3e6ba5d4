/*
 * Checks which music and effect calls get past the on/off switches, using a backend that writes
 * down what it is told. Audio remembers the current track even while music is off, so switching
 * music on or changing the backend can start it again. Vibration is checked through its counter
 * and the log.
 */
#include "engine/services/audio.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/services/vibration.h"

namespace engine {
namespace {

using Requests = std::vector<std::string>;

class FakeBackend : public AudioBackend {
 public:
  explicit FakeBackend(Requests& heard) : heard_(heard) {}
  void playMusic(const std::string& name) override { heard_.push_back("music:" + name); }
  void stopMusic() override { heard_.push_back("stop music"); }
  void playEffect(const std::string& name) override { heard_.push_back("effect:" + name); }

 private:
  // A reference, because Audio takes ownership of the backend while the test still has to read the
  // list.
  Requests& heard_;
};

TEST(Audio, TheSwitchesDecideWhatReachesTheBackend) {
  Requests heard;
  Audio audio(std::make_unique<FakeBackend>(heard));
  audio.playMusic("Lobby");
  audio.playEffect("Coin");
  // Stops the playing track, hence "stop music" in the expected list; switching effects off sends
  // nothing.
  audio.setMusicOn(false);
  audio.setEffectsOn(false);
  audio.playEffect("Coin");  // silent
  audio.playMusic("Game");   // remembered, silent
  audio.setMusicOn(true);    // the remembered track starts
  audio.setEffectsOn(true);
  audio.playEffect("Card");
  audio.stopMusic();
  audio.setMusicOn(false);  // nothing plays: nothing to stop

  // Eleven calls lead to only six requests, and requests() must agree with what the backend heard.
  Requests expected = {"music:Lobby", "effect:Coin", "stop music",
                       "music:Game",  "effect:Card", "stop music"};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(audio.requests(), expected);
  EXPECT_EQ(audio.music(), "");
}

TEST(Audio, ANewBackendTakesOverTheTrackThatPlays) {
  Audio audio;
  // Played before the fake backend exists; setBackend must pass the remembered track on.
  audio.playMusic("Lobby");
  Requests heard;
  audio.setBackend(std::make_unique<FakeBackend>(heard));
  EXPECT_EQ(heard, Requests{"music:Lobby"});
}

TEST(Vibration, IsLoggedAndCounted) {
  log::LogCapture capture;
  Vibration vibration;
  vibration.vibrate();
  vibration.vibrate();
  EXPECT_EQ(vibration.count(), 2);
  EXPECT_TRUE(capture.contains("Vibrate"));
}

}  // namespace
}  // namespace engine
