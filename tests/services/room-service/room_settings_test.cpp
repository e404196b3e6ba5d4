// The [rooms] table of the server's settings file: values of the wrong kind, negative or
// beyond the field's type are refused with the key named, never wrapped into valid ones.
#include "services/room-service/room_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace roomservice {
namespace {

std::optional<RoomSettings> loadText(const std::string& text, std::string* error) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("quorlin-room-settings-" + std::to_string(::getpid()) + ".toml");
  std::ofstream(file) << text;
  auto settings = loadRoomSettings(file.string(), error);
  std::filesystem::remove(file);
  return settings;
}

TEST(RoomSettingsFile, ReadsGoodValuesAndRefusesBadOnesNamingTheKey) {
  std::string error;
  auto good = loadText("[rooms]\nport = 9001\nenabled = false\n", &error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->port, 9001);
  EXPECT_FALSE(good->enabled);

  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {
           Case{"[rooms]\nport = \"x\"\n", "rooms.port must be an integer"},
           Case{"[rooms]\nenabled = 1\n", "rooms.enabled must be true or false"},
           Case{"[rooms]\nport = -1\n", "rooms.port must not be negative"},
           // 2^32 + 9001 would wrap into port 9001 in a 32-bit field.
           Case{"[rooms]\nport = 4294976297\n", "rooms.port is out of range"},
           // Nodes among several prove themselves with a shared secret; none is built in.
           Case{"[redis]\nurl = \"redis://127.0.0.1:6379\"\n", "rooms.node_secret must be set"},
           Case{"[redis]\nurl = \"redis://127.0.0.1:6379\"\n[rooms]\nnode_secret = \"short\"\n",
                "rooms.node_secret must be set"},
           Case{"[redis]\nurl = \"http://127.0.0.1\"\n", "redis.url must start with redis://"},
           Case{"[redis]\nurl = \"redis://127.0.0.1:99999\"\n", "redis.url has a bad port"},
           Case{"[redis]\nurl = \"redis://h\"\n[rooms]\nnode_secret = \"0123456789abcdef\"\n"
                "node_id = \"a b\"\n",
                "rooms.node_id must be"},
       }) {
    SCOPED_TRACE(c.text);
    error.clear();
    EXPECT_FALSE(loadText(c.text, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace roomservice
