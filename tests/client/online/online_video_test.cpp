// The rewarded video of the online result screen through the build's ad network: offered
// only when the network has a video, paid (100 gold, saved on the server) only when the
// video was watched to its end.
#include <gtest/gtest.h>

#include "engine/services/rewarded_video.h"
#include "engine/ui/button.h"
#include "online_fixture.h"

namespace quorlin {
namespace {

using testing::OnlineClient;
using testing::OnlineWorld;

TEST(OnlineVideo, TheAdNetworkDecidesTheOfferAndOnlyAWatchedVideoPays) {
  struct Case {
    const char* what;
    engine::AdNetwork network;
    double seconds;
    bool closeEarly;
    bool offered;
    bool paid;
  } cases[] = {
      {"watched", engine::AdNetwork::local, 0, false, true, true},
      {"watched to the end in a window", engine::AdNetwork::local, 5, false, true, true},
      {"closed before the end", engine::AdNetwork::local, 5, true, true, false},
      {"a build without ads", engine::AdNetwork::none, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnlineWorld world;
    OnlineClient& player = world.add({11, "Alice", 1500});
    player.http->onPrefix("http://game.test/quorlin_php/crypt_key", "4711");
    player.http->onPrefix("http://game.test/quorlin_php/updateGeneric.php", "OK");
    player.app().makeCurrent();
    auto& video =
        player.app().provide(std::make_unique<engine::RewardedVideo>(c.seconds, c.network));
    player.prefs().setInt("Gold", 300);
    player.open();
    GameScript& game = *player.game();
    engine::ui::Button& button = *game.VideoRewordButton;
    EXPECT_FALSE(button.interactable);  // not during the match

    game.iWin = 1;
    game.myOldElo = game.myElo;
    game.startRoutine(game.ShowGameOverScreen());
    world.run(4);
    EXPECT_EQ(button.node().activeInHierarchy(), c.offered);
    EXPECT_EQ(button.interactable, c.offered);
    if (c.offered) {
      player.app().makeCurrent();
      EXPECT_TRUE(button.click());
      EXPECT_FALSE(button.interactable);  // one video per result screen
      world.run(2);
      if (c.closeEarly) video.close();
      world.run(5);
    }
    EXPECT_EQ(player.prefs().getInt("Gold"), c.paid ? 400 : 300);
    bool saved = false;
    for (const std::string& t : player.http->texts())
      saved = saved || t.find("updateGeneric.php?id=11&gold=400") != std::string::npos;
    EXPECT_EQ(saved, c.paid);
  }
}

}  // namespace
}  // namespace quorlin
