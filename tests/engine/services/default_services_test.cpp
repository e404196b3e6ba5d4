/*
 * Sets up the default services on an app and uses them through their global accessors, once with a
 * data directory and once without. The first test expects files in that directory after the app is
 * gone; the second expects services that work but have no file.
 */
#include "engine/services/default_services.h"

#include <gtest/gtest.h>

#include "engine/net/http_client.h"
#include "engine/services/analytics.h"
#include "engine/services/audio.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/services/push_identity.h"
#include "engine/services/rewarded_video.h"
#include "engine/services/vibration.h"
#include "tests/engine/services/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

TEST(DefaultServices, AHeadlessClientKeepsItsFilesInTheDataDirectory) {
  TempDir dir;
  {
    // The app lives only in this block, so the files are looked for after it and its services have
    // been destroyed.
    AppOptions options;
    options.dataDir = dir / "data";
    options.assetsDir = std::filesystem::path(QUORLIN_SOURCE_DIR) / "assets";
    App app(options);
    DefaultServicesOptions services;
    services.language = "en";
    provideDefaultServices(app, services);

    prefs().setInt("Gold", 1000);
    EXPECT_TRUE(prefs().flush());
    analytics().event("BuyGold", {{"quantity", "500"}});
    notifications().registerChannel({"QN", "Default Channel", "Generic notifications", 3});
    EXPECT_EQ(localize("DECK SAVED"), "DECK SAVED");
    EXPECT_FALSE(pushIdentity().userId().empty());
    EXPECT_TRUE(externalLinks().open("https://example.org/"));  // recorded, not opened
    int rewards = 0;
    // The callback must run before show() returns, as the counter is read right after it.
    rewardedVideo().onFinished([&] { ++rewards; });
    rewardedVideo().show();
    EXPECT_EQ(rewards, 1);
    audio().playEffect("Coin");
    vibration().vibrate();
    // None of the calls above may have left a network request under way.
    EXPECT_EQ(http().transport().inFlight(), 0u);
  }
  for (const char* name :
       {"preferences.txt", "analytics.jsonl", "notifications.json", "push_identity.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / name)) << name;
  }
}

TEST(DefaultServices, WithoutADataDirectoryNothingIsWritten) {
  App app(AppOptions{});
  provideDefaultServices(app);
  prefs().setInt("Gold", 1);
  // Flushing must report success even though there is no file to write, so callers need no special
  // case.
  EXPECT_TRUE(prefs().flush());
  EXPECT_TRUE(prefs().file().empty());
  EXPECT_TRUE(notifications().file().empty());
}

}  // namespace
}  // namespace engine
