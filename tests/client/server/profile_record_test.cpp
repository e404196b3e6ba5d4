/*
 * Checks how the client takes a profile record apart and which of its fields the login and the
 * refresh write to the preference store. Each test builds its record from the same sample fields,
 * joins them with slashes, parses the text and hands the result to a reader. A number field i
 * holds 100 + i, so a stored value tells which field it came from. The failure test relies on the
 * readers' order, because a bad field leaves the keys before it new and the rest untouched.
 */
#include "client/server/profile_record.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorlin::profile {
namespace {

// A record whose field i holds 100 + i, with strings where the keys are strings.
std::vector<std::string> sampleFields() {
  std::vector<std::string> fields;
  for (int i = 0; i < ProfileRecord::kFieldCount; ++i) fields.push_back(std::to_string(100 + i));
  fields[0] = "devicefifteench";
  fields[1] = "Ada";
  fields[3] = "2,0,0,1";
  fields[4] = "0,3,6";
  fields[19] = "ada@example.org";
  fields[23] = "0,1";
  // An empty deck is a legal value: the parser has to keep its place between two slashes, and the
  // reader has to store it.
  fields[24] = "";
  fields[29] = "fb";
  fields[30] = "push";
  return fields;
}

std::string joined(const std::vector<std::string>& fields) {
  std::string text;
  // The slash goes in front of every field but the first, so neither a leading nor a trailing
  // separator adds an empty field to the count.
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "/" : "") + fields[i];
  return text;
}

class ProfileRecordTest : public ::testing::Test {
 protected:
  ProfileRecordTest() {
    store = &app.provide(std::make_unique<engine::PreferenceStore>());
    // The keys are set before a test runs, since the readers make protected writes whose digests
    // are checked later.
    store->setProtectionKeys("test secret", "test salt");
  }
  engine::App app{engine::AppOptions{}};
  engine::PreferenceStore* store;
};

TEST_F(ProfileRecordTest, ParsesExactlyFortyFiveFields) {
  std::optional<ProfileRecord> record = ProfileRecord::parse(joined(sampleFields()));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->deviceId(), "devicefifteench");
  // Field 9 holds 100 + 9.
  EXPECT_EQ(record->intField(ProfileRecord::kNextDailyPrizeField), 109);
  std::vector<std::string> fields = sampleFields();
  // With one field fewer there are 44, with "/extra" there are 46; both are refused whole. So is
  // "-1", which is a single field, and an empty answer.
  fields.pop_back();
  EXPECT_FALSE(ProfileRecord::parse(joined(fields)));
  EXPECT_FALSE(ProfileRecord::parse(joined(sampleFields()) + "/extra"));
  EXPECT_FALSE(ProfileRecord::parse("-1"));
  EXPECT_FALSE(ProfileRecord::parse(""));
}

TEST_F(ProfileRecordTest, TheLoginStoresItsSubsetInOrder) {
  // The order matters as much as the choice: when a field cannot be read, the ones behind it in
  // this list are not stored. Field 13 stands before 11 and 12, which the failure test below
  // depends on.
  EXPECT_EQ(std::vector<std::int32_t>(recordFields(RecordReader::Login).begin(),
                                      recordFields(RecordReader::Login).end()),
            (std::vector<std::int32_t>{1, 2, 3, 23, 4, 24, 5, 6, 13, 11, 12, 19, 20, 22, 25, 26}));
  // These keys have record fields the login does not read. Values far from 100 + i make an
  // unwanted write visible.
  store->setInt("Dust", 7);
  store->setInt("chest0_status", 2);
  store->setInt("CardB", 3);
  store->setInt("Evo", 4);
  RecordStoreResult result =
      storeProfileRecord(*ProfileRecord::parse(joined(sampleFields())), RecordReader::Login);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(store->getString("Name"), "Ada");
  EXPECT_EQ(store->getInt("Elo"), 102);
  EXPECT_EQ(store->getString("Collection"), "2,0,0,1");
  EXPECT_EQ(store->getString("Deck1"), "");
  // getString gives "" for the sample's empty deck, so hasKey is what shows that the empty text
  // was really written.
  EXPECT_TRUE(store->hasKey("Deck1"));
  EXPECT_EQ(store->getInt("Gold"), 106);
  EXPECT_EQ(store->getInt("CardFoil"), 126);
  EXPECT_EQ(store->getString("Mail"), "ada@example.org");
  // Not the login's: kept until the profile refresh runs.
  EXPECT_EQ(store->getInt("Dust"), 7);
  EXPECT_EQ(store->getInt("chest0_status"), 2);
  EXPECT_EQ(store->getInt("CardB"), 3);
  EXPECT_EQ(store->getInt("Evo"), 4);
  EXPECT_FALSE(store->hasKey("Id_Dev"));
  // Protected writes leave a digest beside the value.
  EXPECT_TRUE(store->hasKey(engine::PreferenceStore::digestKey("Gold")));
}

TEST_F(ProfileRecordTest, TheRefreshStoresEveryKeyedField) {
  RecordStoreResult result =
      storeProfileRecord(*ProfileRecord::parse(joined(sampleFields())), RecordReader::Refresh);
  EXPECT_TRUE(result.complete);
  for (const KeyEntry& entry : kProfileKeys) {
    // A negative recordField marks a key that does not come from the record.
    if (entry.recordField < 0) continue;
    if (entry.type == KeyType::Int)
      EXPECT_EQ(store->getInt(entry.name), 100 + entry.recordField) << entry.name;
    else
      EXPECT_EQ(store->getString(entry.name), sampleFields()[entry.recordField]) << entry.name;
  }
  // Two results spelled out as numbers, from fields 44 and 43, check the loop above against
  // something other than the table itself.
  EXPECT_EQ(store->getInt("Dust"), 144);
  EXPECT_EQ(store->getInt("chest3_type"), 143);
}

// A non-numeric field stops the reader: keys before it are new, it and later ones old.
TEST_F(ProfileRecordTest, ANonNumericFieldStopsTheReader) {
  struct Case {
    RecordReader reader;
    std::int32_t badField;
    std::string_view before, badKey, after;
  };
  // In the login's order Gold (field 6) comes before the bad field 13 and TotalMatch after it,
  // though its field number is lower. In the refresh TotalWins comes before field 14 and Dust,
  // field 44, after it.
  for (Case c : {Case{RecordReader::Login, 13, "Gold", "WheelWins", "TotalMatch"},
                 Case{RecordReader::Refresh, 14, "TotalWins", "CardB", "Dust"}}) {
    // Clears what the previous case stored, so that old values cannot pass for new ones.
    store->deleteAll();
    // No sample field holds -5, so a key that still reads -5 afterwards was not written.
    for (std::string_view key : {c.before, c.badKey, c.after}) store->setInt(key, -5);
    std::vector<std::string> fields = sampleFields();
    // Starts with digits on purpose: a conversion that stops at the first letter would take it for
    // 12.
    fields[c.badField] = "12a";
    RecordStoreResult result = storeProfileRecord(*ProfileRecord::parse(joined(fields)), c.reader);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.badField, c.badField);
    EXPECT_EQ(result.badKey, c.badKey);
    // For Gold this is 100 + 6, which shows that the keys written before the stop are kept and not
    // rolled back.
    EXPECT_EQ(store->getInt(c.before), 100 + findKey(c.before)->recordField);
    EXPECT_EQ(store->getInt(c.badKey), -5);
    EXPECT_EQ(store->getInt(c.after), -5);
  }
}

}  // namespace
}  // namespace quorlin::profile
