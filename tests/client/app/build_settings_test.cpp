// The client's build settings file: the store the build is made for and its four pages, and
// the ad network of rewarded videos.
#include "client/app/build_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/app/client_setup.h"
#include "client/server/build_info.h"
#include "engine/services/rewarded_video.h"

namespace quorlin {
namespace {

std::optional<std::string> readText(const std::string& toml, BuildSettings& settings) {
  auto file = std::filesystem::temp_directory_path() /
              ("quorlin-build-settings-" + std::to_string(::getpid()) + ".toml");
  std::ofstream(file) << toml;
  auto error = readBuildSettings(file, settings);
  std::filesystem::remove(file);
  return error;
}

TEST(BuildSettings, TheStoreNamesWhichPageTheClientOpens) {
  struct Case {
    const char* toml;
    bool readable;
    const char* marketUrl;
  } cases[] = {
      {"", true, ""},  // the shipped desktop build names no store
      {"store = \"apple\"\napple_link = \"https://apps.example/q\"\n"
       "google_play_link = \"https://play.example/q\"",
       true, "https://apps.example/q"},
      {"store = \"google_play\"\ngoogle_play_link = \"https://play.example/q\"", true,
       "https://play.example/q"},
      {"store = \"samsung\"", true, ""},  // a store whose page the build does not give
      {"store = \"steam\"", false, ""},
      {"store = 3", false, ""},
      // A file of an older build: its single store link is no setting any more.
      {"store_page_link = \"https://quorlin.example/store\"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    BuildSettings settings;
    EXPECT_EQ(!readText(c.toml, settings).has_value(), c.readable);
    if (!c.readable) continue;
    engine::App app{engine::AppOptions{}};
    app.provide(makeBuildInfo(settings));
    EXPECT_EQ(Utils::GetMarketURL(), c.marketUrl);
  }
}


// The ad network is chosen by name; the client's video service then offers videos or not.
TEST(BuildSettings, TheAdNetworkDecidesWhetherVideosAreOffered) {
  struct Case {
    const char* toml;
    bool readable;
    bool videos;
    double seconds;
  } cases[] = {
      {"", true, true, 5},  // shipped: our local network
      {"ad_network = \"local\"\nad_video_seconds = 12", true, true, 12},
      {"ad_network = \"none\"", true, false, 5},
      {"ad_network = \"admob\"", false, false, 0},  // no such network in this build
      {"ad_network = 1", false, false, 0},
      {"ad_video_seconds = -1", false, false, 0},
      {"ad_video_seconds = \"5\"", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    BuildSettings settings;
    EXPECT_EQ(!readText(c.toml, settings).has_value(), c.readable);
    if (!c.readable) continue;
    EXPECT_EQ(settings.adVideoSeconds, c.seconds);
    ClientOptions options;
    options.headless = true;
    options.assetsDir = QUORLIN_SOURCE_DIR "/assets";
    options.settings = settings;
    auto app = makeClient(options);
    EXPECT_EQ(app->get<engine::RewardedVideo>().available(), c.videos);
  }
}

}  // namespace
}  // namespace quorlin
