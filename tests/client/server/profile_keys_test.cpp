/*
 * Checks the table of profile keys and the typed reads and writes built on it. The fixture's tests
 * run against a new preference store, so they see the defaults first and then what protected and
 * plain writes leave behind. The table tests need no store: they look rows up by name and compare
 * them with values written out by hand, so a changed name, default, record field or write mode
 * shows here.
 */
#include "client/profile/profile_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace quorlin::profile {
namespace {

class ProfileKeysTest : public ::testing::Test {
 protected:
  ProfileKeysTest() { app.provide(std::make_unique<engine::PreferenceStore>()); }
  engine::App app{engine::AppOptions{}};
};

TEST_F(ProfileKeysTest, AFreshInstallReadsTheDefaults) {
  const std::set<std::string_view> switchedOn = {"Music", "SFX", "Vibration", "FrameRate"};
  for (const KeyEntry& entry : kProfileKeys) {
    if (entry.type == KeyType::String) {
      EXPECT_EQ(read(StringKey{entry.name, entry.stringDefault}), "") << entry.name;
      continue;
    }
    // Integer rows default to 1 for the four switches above and to 0 otherwise. A new key with
    // another default fails here until the expectation learns about it.
    EXPECT_EQ(read(IntKey{entry.name, entry.intDefault}), switchedOn.count(entry.name) ? 1 : 0)
        << entry.name;
  }
  EXPECT_EQ(read(keys::Music), 1);
  EXPECT_EQ(read(keys::achievement(30)), 0);
  writeProtected(keys::achievement(30), 1);
  EXPECT_EQ(read(keys::achievement(30)), 1);
  EXPECT_EQ(engine::prefs().getInt("ac_30"), 1);
}

TEST_F(ProfileKeysTest, APlainWriteAfterAProtectedOneReadsBackThePlainValue) {
  // The protected write leaves a digest made for 1000 beside the value. Reading 750 afterwards
  // shows that this older digest does not turn the read into a default or the old amount.
  writeProtected(keys::Gold, 1000);
  writePlain(keys::Gold, 750);
  EXPECT_EQ(read(keys::Gold), 750);
  writeProtected(keys::Name, "Ada");
  writePlain(keys::Name, "Bea");
  EXPECT_EQ(read(keys::Name), "Bea");
}

TEST(ProfileKeyTableTest, NamesAreUniqueAndRecordFieldsCoverTheRecord) {
  std::set<std::string_view> names;
  std::set<std::int32_t> fields;
  for (const KeyEntry& entry : kProfileKeys) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    if (entry.recordField >= 0) EXPECT_TRUE(fields.insert(entry.recordField).second) << entry.name;
  }
  // Every field but the device identifier (0) and the lobby's values (7..10) has a key.
  std::set<std::int32_t> expected;
  // Yields 1..6 and 11..44, 40 fields in all. Comparing whole sets catches a field that lost its
  // row as well as a row pointing outside the record.
  for (std::int32_t f = 1; f < 45; ++f)
    if (f < 7 || f > 10) expected.insert(f);
  EXPECT_EQ(fields, expected);
}

TEST(ProfileKeyTableTest, RowsCarryTypeDefaultFieldAndMode) {
  const KeyEntry* collection = findKey("Collection");
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->type, KeyType::String);
  EXPECT_EQ(collection->recordField, 3);
  EXPECT_EQ(collection->writeMode, WriteMode::ProtectedAndPlain);
  const KeyEntry* music = findKey("Music");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->intDefault, 1);
  EXPECT_EQ(music->writeMode, WriteMode::Protected);
  EXPECT_EQ(findKey("chest2_type")->recordField, 40);
  EXPECT_TRUE(findKey("TotalMatch")->keptForRecord);
  EXPECT_EQ(findKey("activeDeck")->writeMode, WriteMode::Plain);
  // Both lookups give the address of one row: a numbered achievement is found through its prefix,
  // while a suffix that is not a number finds nothing.
  EXPECT_EQ(findKey("ac_17"), findKey("ac_"));
  EXPECT_FALSE(findKey("ac_x"));
  EXPECT_FALSE(findKey("gold"));  // keys are case-sensitive
}

TEST(ProfileKeyTableTest, SlotAndNumberedKeys) {
  EXPECT_EQ(keys::chestStatus(0).name, "chest0_status");
  EXPECT_EQ(keys::chestTimer(3).name, "chest3_timer");
  EXPECT_EQ(keys::chestType(1).name, "chest1_type");
  EXPECT_EQ(keys::achievement(7).name, "ac_7");
  // Chest slots run from 0 to 3, so 4 is the first one refused.
  EXPECT_THROW(keys::chestStatus(4), std::out_of_range);
}

}  // namespace
}  // namespace quorlin::profile
