// The client's build settings file: the store the build is made for and its four pages.
#include "client/app/build_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/server/build_info.h"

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

}  // namespace
}  // namespace quorlin
