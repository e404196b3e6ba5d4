// The profile record across both sides: the server writes a stored profile, the client reads
// it back, and every field lands where its table row says, with the profile's value.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "client/server/profile_record.h"
#include "protocol/profile_record.h"
#include "services/game-server/profile_record.h"

namespace quorlin::profile {
namespace {

using protocol::record::Field;

// Follows one profile through both sides: the server turns it into record text, the client parses
// that text and stores it, and each field is then checked twice, once in the parsed record and
// once under its key in the store. Rows of the shared field table drive the loop, so a new field
// is checked as soon as it has a row, and needs an entry in the expected map.
TEST(ProfileRecordRoundTrip, EveryFieldArrivesUnderItsKey) {
  engine::App app{engine::AppOptions{}};
  auto* store = &app.provide(std::make_unique<engine::PreferenceStore>());
  store->setProtectionKeys("test secret", "test salt");

  // Every value distinct, so that two swapped fields cannot pass.
  const std::int64_t now = 1767225600;
  gameserver::Profile p;
  p.device = "devicefifteench";
  p.name = "Ada";
  p.collection = "2,0,0,1";
  p.collectionFoil = "0,1";
  p.deck0 = "0,3,6";
  p.deck1 = "9,12";
  p.mail = "ada@example.org";
  p.fbId = "fb7";
  p.pushId = "push8";
  p.elo = 1201, p.gem = 1202, p.gold = 1203, p.dailyIndex = 9, p.totalMatch = 1205;
  p.totalWins = 1206, p.wheelWins = 1207, p.cardB = 1208, p.cardRare = 1209, p.cardEpic = 1210;
  p.evo = 1211, p.dest = 1212, p.starterPack = 1, p.fbShared = 1213, p.mining = 14;
  p.pick = 1215, p.cardFoil = 1216, p.arenas = 1217, p.arenaBestPos = 18, p.chestCount = 1219;
  p.dust = 1220;
  // The profile holds points in time in seconds, the record holds whole minutes since then: now -
  // 21 * 60 has to arrive as "21". Three different ages show a mix-up between wheel, daily and
  // match.
  p.lastWheel = now - 21 * 60, p.lastDaily = now - 22 * 60, p.lastMatch = now - 23 * 60;
  p.chests[0] = {1, 3, 0};
  // The initialiser order is status, type, end time, while the record's order is status, minutes
  // left, type. This chest therefore travels as 2, 90, 2, and an end time of 0, as in slot 0,
  // travels as 0 minutes.
  p.chests[1] = {2, 2, now + 90 * 60};
  p.chests[2] = {0, 1, 0};
  p.chests[3] = {2, 0, now + 5 * 60};

  // What each field must carry, written out here rather than taken from either side.
  const std::map<Field, std::string> expected = {
      {Field::DeviceId, "devicefifteench"},
      {Field::Name, "Ada"},
      {Field::Elo, "1201"},
      {Field::Collection, "2,0,0,1"},
      {Field::Deck0, "0,3,6"},
      {Field::Gem, "1202"},
      {Field::Gold, "1203"},
      {Field::MinutesSinceWheel, "21"},
      {Field::MinutesSinceDaily, "22"},
      {Field::NextDailyPrize, "9"},
      {Field::MinutesSinceMatch, "23"},
      {Field::TotalMatch, "1205"},
      {Field::TotalWins, "1206"},
      {Field::WheelWins, "1207"},
      {Field::CardB, "1208"},
      {Field::CardRare, "1209"},
      {Field::CardEpic, "1210"},
      {Field::Evo, "1211"},
      {Field::Dest, "1212"},
      {Field::Mail, "ada@example.org"},
      {Field::StarterPack, "1"},
      {Field::FbShared, "1213"},
      {Field::Mining, "14"},
      {Field::CollectionFoil, "0,1"},
      {Field::Deck1, "9,12"},
      {Field::Pick, "1215"},
      {Field::CardFoil, "1216"},
      {Field::Arenas, "1217"},
      {Field::ArenaBestPos, "18"},
      {Field::FbId, "fb7"},
      {Field::PushId, "push8"},
      {Field::ChestCount, "1219"},
      {Field::Chest0Status, "1"},
      {Field::Chest0Minutes, "0"},
      {Field::Chest0Type, "3"},
      {Field::Chest1Status, "2"},
      {Field::Chest1Minutes, "90"},
      {Field::Chest1Type, "2"},
      {Field::Chest2Status, "0"},
      {Field::Chest2Minutes, "0"},
      {Field::Chest2Type, "1"},
      {Field::Chest3Status, "2"},
      {Field::Chest3Minutes, "5"},
      {Field::Chest3Type, "0"},
      {Field::Dust, "1220"},
  };
  // Together with the at() in the loop, equal sizes prove that the map and the field table name
  // the same fields.
  ASSERT_EQ(expected.size(), protocol::record::kFields.size());

  // The same now that built the times above is passed in, so the minute counts are exact and do
  // not depend on the clock.
  auto record = ProfileRecord::parse(gameserver::profileRecord(p, now));
  ASSERT_TRUE(record);
  // The refresh is used because the login stores just a subset of the fields.
  ASSERT_TRUE(storeProfileRecord(*record, RecordReader::Refresh).complete);
  for (int i = 0; i < ProfileRecord::kFieldCount; ++i) {
    const auto& row = protocol::record::kFields[i];
    // at() throws for a field that has no entry in the map, so a missing expectation fails the
    // test instead of comparing with an empty string.
    const std::string& want = expected.at(row.field);
    EXPECT_EQ(record->field(i), want) << "field " << i;
    if (row.key.empty()) {
      // A row without a key is carried in the record but has no place in the store, so the
      // client's lookup has to answer null, and there is no stored value to compare.
      EXPECT_EQ(keyOfRecordField(i), nullptr) << "field " << i;
      continue;
    }
    // Numbers are stored as integers, so they are turned back into text to be compared with the
    // same expected string as the raw field.
    if (row.number)
      EXPECT_EQ(std::to_string(store->getInt(row.key)), want) << row.key;
    else
      EXPECT_EQ(store->getString(row.key), want) << row.key;
  }
}

}  // namespace
}  // namespace quorlin::profile
