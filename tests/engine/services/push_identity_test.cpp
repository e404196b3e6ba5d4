/*
 * Checks a user id and a push token that are made as UUIDs and, when a path is given, kept in a
 * file for later runs. A handler receives both as soon as it is set. A file that cannot be read is
 * moved to a ".broken" name and new identifiers take its place.
 */
#include "engine/services/push_identity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/engine/services/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

// Lowercase only; the third group must start with the version, 4, and the fourth with 8, 9, a or
// b.
bool isUuidV4(const std::string& text) {
  static const std::regex form(
      "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_match(text, form);
}

TEST(PushIdentity, HandsTheIdentifiersToTheHandlerAtOnce) {
  PushIdentity identity;
  std::string userId, pushToken;
  identity.setHandler([&](const std::string& u, const std::string& p) {
    userId = u;
    pushToken = p;
  });
  EXPECT_EQ(userId, identity.userId());
  EXPECT_EQ(pushToken, identity.pushToken());
  EXPECT_TRUE(isUuidV4(userId));
  EXPECT_TRUE(isUuidV4(pushToken));
  EXPECT_NE(userId, pushToken);
  EXPECT_EQ(identity.deliveries(), 1);
}

TEST(PushIdentity, EachDeviceMakesItsOwnIdentifiers) {
  EXPECT_NE(PushIdentity().userId(), PushIdentity().userId());
}

TEST(PushIdentity, TheIdentifiersAreKeptAcrossRuns) {
  TempDir dir;
  PushIdentity first(dir / "push_identity.txt");
  // The first object is still alive, so its constructor must already have written the file.
  PushIdentity second(dir / "push_identity.txt");
  EXPECT_EQ(first.userId(), second.userId());
  EXPECT_EQ(first.pushToken(), second.pushToken());
}

TEST(PushIdentity, AnUnreadableFileIsMovedAsideAndNewIdentifiersAreMade) {
  TempDir dir;
  std::ofstream(dir / "push_identity.txt") << "not an identifier\n";
  PushIdentity identity(dir / "push_identity.txt");
  EXPECT_TRUE(isUuidV4(identity.userId()));
  EXPECT_TRUE(std::filesystem::exists(dir / "push_identity.txt.broken"));
  EXPECT_EQ(PushIdentity(dir / "push_identity.txt").userId(), identity.userId());
}

}  // namespace
}  // namespace engine
