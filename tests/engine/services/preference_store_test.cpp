/*
 * Exercises a store of integers and strings that lives in memory and, when given a path, in one
 * text file. Setters change the memory; flush() writes a temporary file and renames it over the
 * old one, and the destructor flushes what is still unsaved. Opening a path reads the file back,
 * or moves it to a ".broken" name if it cannot be read. Protected setters also store a digest
 * under a second key, which needs the protection keys to be handed over first. Most disk checks
 * open a second store on the same path, so they see what was written and not what the first store
 * remembers.
 */
#include "engine/services/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "tests/engine/services/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

std::string readFile(const std::filesystem::path& path) { return readWholeFile(path).text; }

// Binary mode keeps the bytes as given, and the unnamed stream closes within the statement, so a
// store opened next sees the whole text.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Without a path the store is memory only. Reading a missing key must not create it, which the
// last check shows after four reads.
TEST(PreferenceStore, MissingKeysReadTheirDefaults) {
  PreferenceStore store;
  EXPECT_EQ(store.getInt("Gold"), 0);
  EXPECT_EQ(store.getInt("Music", 1), 1);
  EXPECT_EQ(store.getString("Name"), "");
  EXPECT_EQ(store.getString("Name", "guest"), "guest");
  EXPECT_FALSE(store.hasKey("Gold"));
}

// Nothing is converted between the types: "0,3,6" does not read as 0 but as the caller's 7.
TEST(PreferenceStore, AKeyOfTheOtherTypeReadsTheDefault) {
  PreferenceStore store;
  store.setString("Deck0", "0,3,6");
  store.setInt("Gold", 1000);
  EXPECT_EQ(store.getInt("Deck0", 7), 7);
  EXPECT_EQ(store.getString("Gold", "none"), "none");
  EXPECT_TRUE(store.isInt("Gold"));
  EXPECT_FALSE(store.isInt("Deck0"));
}

TEST(PreferenceStore, EveryValueSurvivesAFlushAndAReopen) {
  TempDir dir;
  // The explicit length keeps the zero byte and the "end" behind it; a plain C string would stop
  // after 21 characters. The newline and "3:x" imitate the file's own record ends and length
  // prefixes.
  const std::string awkward = std::string("line one\nline two 3:x\0end", 25);
  {
    PreferenceStore store(dir / "prefs.txt");
    store.setInt("Gold", 1000);
    store.setInt("Id", -1);
    store.setInt("Max", std::numeric_limits<std::int32_t>::max());
    store.setInt("Min", std::numeric_limits<std::int32_t>::min());
    store.setString("Name", "Zoë");
    store.setString("Empty", "");
    store.setString("Awkward", awkward);
    store.setString("key with spaces\n", "v");
    ASSERT_TRUE(store.flush());
  }
  PreferenceStore reopened(dir / "prefs.txt");
  EXPECT_EQ(reopened.size(), 8u);
  EXPECT_EQ(reopened.getInt("Gold"), 1000);
  EXPECT_EQ(reopened.getInt("Id"), -1);
  EXPECT_EQ(reopened.getInt("Max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(reopened.getInt("Min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(reopened.getString("Name"), "Zoë");
  EXPECT_TRUE(reopened.hasKey("Empty"));
  EXPECT_EQ(reopened.getString("Awkward"), awkward);
  EXPECT_EQ(reopened.getString("key with spaces\n"), "v");
}

// The unnamed store dies at the end of its statement without a call to flush(), so the 3 can reach
// the disk only through the destructor.
TEST(PreferenceStore, TheDestructorFlushesUnsavedChanges) {
  TempDir dir;
  { PreferenceStore(dir / "prefs.txt").setInt("Sessions", 3); }
  EXPECT_EQ(PreferenceStore(dir / "prefs.txt").getInt("Sessions"), 3);
}

TEST(PreferenceStore, ProtectedWriteStoresTheValueAndADigestBesideIt) {
  PreferenceStore store;
  store.setProtectionKeys("secret", "salt");
  store.setIntProtected("Gold", 1000);
  store.setStringProtected("Name", "Alice");
  EXPECT_EQ(store.getInt("Gold"), 1000);
  EXPECT_EQ(store.getString("Name"), "Alice");
  std::string digest = store.getString(PreferenceStore::digestKey("Gold"));
  EXPECT_EQ(digest.size(), 64u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two values and a digest for each: digests are ordinary entries and count in size().
  EXPECT_EQ(store.size(), 4u);
}

TEST(PreferenceStore, DigestsDependOnKeysNameAndValue) {
  // A new store for each call, so equal digests show that nothing random and nothing tied to one
  // store goes into them.
  auto digest = [](std::string secret, std::string key, std::int32_t value) {
    PreferenceStore store;
    store.setProtectionKeys(secret, "salt");
    store.setIntProtected(key, value);
    return store.getString(PreferenceStore::digestKey(key));
  };
  std::string base = digest("secret", "Gold", 1000);
  EXPECT_EQ(base, digest("secret", "Gold", 1000));
  EXPECT_NE(base, digest("other", "Gold", 1000));
  EXPECT_NE(base, digest("secret", "Gem", 1000));
  EXPECT_NE(base, digest("secret", "Gold", 1001));
}

TEST(PreferenceStore, EveryConfiguredKeyTakesPartInTheDigest) {
  auto digest = [](const std::vector<std::string>& keys) {
    PreferenceStore store;
    store.setProtectionKeys(keys);
    store.setIntProtected("Gold", 1000);
    return store.getString(PreferenceStore::digestKey("Gold"));
  };
  auto pairDigest = [](std::string secret, std::string salt) {
    PreferenceStore store;
    store.setProtectionKeys(std::move(secret), std::move(salt));
    store.setIntProtected("Gold", 1000);
    return store.getString(PreferenceStore::digestKey("Gold"));
  };
  // Two keys keep the digests stores already hold.
  EXPECT_EQ(digest({"secret", "salt"}), pairDigest("secret", "salt"));
  EXPECT_EQ(digest({"secret"}), pairDigest("secret", ""));
  EXPECT_EQ(digest({}), pairDigest("", ""));
  // The boundaries between extra keys must count: "a", "bc" and "ab", "c" join to the same "abc"
  // but need different digests. A trailing empty extra key counts as well, whereas a missing
  // second key equals an empty one, as checked above.
  struct Case {
    std::vector<std::string> a, b;
  } different[] = {
      {{"secret", "salt", "third"}, {"secret", "salt"}},
      {{"secret", "salt", "third"}, {"secret", "salt", "other"}},
      {{"secret", "salt", "a", "bc"}, {"secret", "salt", "ab", "c"}},
      {{"secret", "salt", "x", ""}, {"secret", "salt", "x"}},
  };
  for (const auto& c : different) EXPECT_NE(digest(c.a), digest(c.b)) << c.a.size();
}

TEST(PreferenceStore, APlainWriteAfterAProtectedOneReadsBackThePlainValue) {
  PreferenceStore store;
  store.setProtectionKeys("secret", "salt");
  store.setIntProtected("Gold", 1000);
  std::string oldDigest = store.getString(PreferenceStore::digestKey("Gold"));
  store.setInt("Gold", 250);
  EXPECT_EQ(store.getInt("Gold"), 250);
  // The old digest stays behind, untouched.
  EXPECT_EQ(store.getString(PreferenceStore::digestKey("Gold")), oldDigest);
}

TEST(PreferenceStore, ReadsNeverVerifyTheDigest) {
  TempDir dir;
  {
    PreferenceStore store(dir / "prefs.txt");
    store.setProtectionKeys("secret", "salt");
    store.setStringProtected("Name", "Alice");
    // The digest's key can be written like any other, which is how a mismatch is staged here.
    store.setString(PreferenceStore::digestKey("Name"), "forged");
    ASSERT_TRUE(store.flush());
  }
  EXPECT_EQ(PreferenceStore(dir / "prefs.txt").getString("Name"), "Alice");
}

// A value whose digest no longer matches is kept and read as stored, as every read is, but it
// is not taken in silence: the start-up hand-over of the keys names it in the log.
TEST(PreferenceStore, ValuesWhoseDigestNoLongerMatchesAreKeptAndNamedAtStartUp) {
  TempDir dir;
  {
    PreferenceStore store(dir / "prefs.txt");
    store.setProtectionKeys("secret", "salt");
    store.setIntProtected("Gold", 1000);
    store.setInt("Gold", 250);  // a plain write after a protected one, as rewards do
    store.setStringProtected("Name", "Alice");
    store.setString(PreferenceStore::digestKey("Name"), "forged");  // changed outside the game
    store.setIntProtected("Elo", 1200);                             // still matching
    store.setInt("Plain", 3);                                       // never protected
    // Listed in key order. "Elo" still matches and "Plain" has no digest, so neither appears.
    EXPECT_EQ(store.keysWithStaleDigest(), (std::vector<std::string>{"Gold", "Name"}));
    ASSERT_TRUE(store.flush());
  }
  log::LogCapture capture;
  PreferenceStore reopened(dir / "prefs.txt");
  EXPECT_TRUE(reopened.keysWithStaleDigest().empty()) << "nothing can be judged before the keys";
  // Handing over the keys is what runs the comparison, so the capture must already be in place.
  reopened.setProtectionKeys(std::vector<std::string>{"secret", "salt"});
  EXPECT_TRUE(capture.contains("no longer match their digest")) << "named in the log";
  EXPECT_TRUE(capture.contains("Gold, Name"));
  EXPECT_EQ(reopened.getInt("Gold"), 250);
  EXPECT_EQ(reopened.getString("Name"), "Alice");
  // Other keys derive other digests: then every protected value is stale.
  PreferenceStore other(dir / "prefs.txt");
  other.setProtectionKeys("another", "salt");
  // "Elo" now joins the list, while "Plain" stays out because there is no digest to compare.
  EXPECT_EQ(other.keysWithStaleDigest(), (std::vector<std::string>{"Elo", "Gold", "Name"}));
}

TEST(PreferenceStore, AProtectedWriteBeforeTheKeysStoresTheValueWithoutADigest) {
  log::LogCapture capture;
  PreferenceStore store;
  store.setIntProtected("Id", 12);
  EXPECT_EQ(store.getInt("Id"), 12);
  EXPECT_FALSE(store.hasKey(PreferenceStore::digestKey("Id")));
  EXPECT_TRUE(capture.contains("before the keys were handed over"));
}

TEST(PreferenceStore, DeleteAllEmptiesTheStoreOnDiskToo) {
  TempDir dir;
  PreferenceStore store(dir / "prefs.txt");
  store.setProtectionKeys("secret", "salt");
  store.setIntProtected("Id", 12);
  store.setString("Deck0", "0,3");
  ASSERT_TRUE(store.flush());
  // Three entries go: "Id", its digest and "Deck0". The flush that follows must write a valid
  // store of none, not skip the write because there is nothing to save.
  store.deleteAll();
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(store.getInt("Id"), 0);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(PreferenceStore(dir / "prefs.txt").size(), 0u);
}

// Files a store must refuse: each is moved aside and the store starts from its defaults.
TEST(PreferenceStore, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  // After the header comes one record a line: a type letter, the key as length:bytes, then the
  // value, which for strings has a length prefix too. The line "end N" closes the file with the
  // number of records, so "i 4:Gold 1000" must be followed by "end 1".
  const std::string header = "quorlin-preferences 1\n";
  // Each text breaks one rule. "cut short" lacks the end line, "wrong count" announces 2 records
  // and holds 1, 99999999999 exceeds the 32-bit maximum of 2147483647, and the length 900 runs
  // past the 5 bytes of "Alice".
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"garbage", "\x01\x02 not a store"},
      {"empty file", ""},
      {"cut short", header + "i 4:Gold 1000\n"},
      {"wrong count", header + "i 4:Gold 1000\nend 2\n"},
      {"int out of range", header + "i 4:Gold 99999999999\nend 1\n"},
      {"int with a fraction", header + "i 4:Gold 10.5\nend 1\n"},
      {"length past the end", header + "s 4:Name 900:Alice\nend 1\n"},
      {"duplicate key", header + "i 4:Gold 1\ni 4:Gold 2\nend 2\n"},
      {"unknown type", header + "f 4:Gold 1.5\nend 1\n"},
      {"bytes after the end", header + "end 0\nextra"},
  };
  for (const auto& [name, text] : broken) {
    SCOPED_TRACE(name);
    // A new directory for each case, so a ".broken" file left by an earlier one cannot satisfy the
    // checks.
    TempDir dir;
    writeFile(dir / "prefs.txt", text);
    // Loading happens in the constructor, so the capture has to come first.
    log::LogCapture capture;
    PreferenceStore store(dir / "prefs.txt");
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.getInt("Gold"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.txt"));
    EXPECT_EQ(readFile(dir / "prefs.txt.broken"), text);
    EXPECT_TRUE(capture.contains("moved to"));
    // The store goes on working and writes a good file again.
    store.setInt("Gold", 5);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(PreferenceStore(dir / "prefs.txt").getInt("Gold"), 5);
  }
}

TEST(PreferenceStore, AFailedFlushKeepsTheOldFileAndTheValuesInMemory) {
  TempDir dir;
  PreferenceStore store(dir / "prefs.txt");
  store.setInt("Gold", 100);
  ASSERT_TRUE(store.flush());
  std::string before = readFile(dir / "prefs.txt");

  // A directory where the temporary file must go makes the write fail.
  std::filesystem::create_directory(dir / "prefs.txt.tmp");
  store.setInt("Gold", 200);
  log::LogCapture capture;
  EXPECT_FALSE(store.flush());
  EXPECT_TRUE(capture.contains("flush failed"));
  EXPECT_EQ(readFile(dir / "prefs.txt"), before);
  EXPECT_EQ(store.getInt("Gold"), 200);

  std::filesystem::remove(dir / "prefs.txt.tmp");
  // No setter ran since the failure, so a failed flush must leave the change marked as unsaved;
  // otherwise this call would have nothing to write and the file would keep 100.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(PreferenceStore(dir / "prefs.txt").getInt("Gold"), 200);
}

TEST(PreferenceStore, AFailedRenameLeavesNoTemporaryFileBehind) {
  TempDir dir;
  PreferenceStore store(dir / "prefs.txt");
  // A non-empty directory at the store's own path cannot be replaced by rename.
  std::filesystem::create_directories(dir / "prefs.txt" / "occupied");
  // Here the temporary file can be written and the later rename fails, so the cleanup after that
  // step is what is tested. The directory is made after the store was opened, which keeps it out
  // of loading.
  store.setInt("Gold", 1);
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.txt.tmp"));
  EXPECT_EQ(store.getInt("Gold"), 1);
}

// A child process flushes generation after generation of 200 keys and is killed at a random
// moment; whatever is on disk must then be one whole generation.
TEST(PreferenceStore, AKilledFlushNeverLeavesABrokenFile) {
  TempDir dir;
  const auto file = dir / "prefs.txt";
  for (int round = 0; round < 25; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferenceStore store(file);
      // The loop has no exit, so the child never returns into the test runner; the kill is what
      // ends it.
      for (std::int32_t generation = 1;; ++generation) {
        for (int k = 0; k < 200; ++k) store.setInt("key" + std::to_string(k), generation);
        store.flush();
      }
    }
    // The delay grows from 0.5 ms in round 0 to 17.3 ms in round 24, to hit different points of
    // the writing. Waiting for the killed child makes sure it is gone before the file is opened.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + 700 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    if (!std::filesystem::exists(file)) continue;  // killed before the first rename
    PreferenceStore store(file);
    // Must follow the opening, since it is the constructor that would move a damaged file aside.
    ASSERT_FALSE(std::filesystem::exists(dir / "prefs.txt.broken")) << "round " << round;
    ASSERT_EQ(store.size(), 200u);
    // One generation gives its number to all 200 keys, so any key that differs from this one would
    // reveal a mixture of two.
    std::int32_t generation = store.getInt("key0");
    for (int k = 1; k < 200; ++k) ASSERT_EQ(store.getInt("key" + std::to_string(k)), generation);
  }
}

}  // namespace
}  // namespace engine
