// The server's profile record: the answer of the login endpoint, one line of exactly 45
// fields separated by "/", laid out by protocol/profile_record.h. Most fields are stored
// under a profile key (the recordField of kProfileKeys, taken from that table); field 0 is
// the device identifier registered for the account (compared, never stored) and fields
// 7..10 are minutes and counters the lobby keeps.
//
// Two readers store it, both by protected write, field by field:
//   - the login screen stores its subset in its own order (1, 2, 3, 23, 4, 24, 5, 6, 13,
//     11, 12, 19, 20, 22, 25, 26);
//   - the profile refresh stores every keyed field, in field order.
// A field that is not a decimal integer where a number is expected stops the reader: keys
// stored before it keep their new values, the bad key and every later one keep their old
// values, and the result names the field.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/profile/profile_keys.h"
#include "protocol/profile_record.h"

namespace quorlin::profile {

class ProfileRecord {
 public:
  static constexpr int kFieldCount = protocol::record::kFieldCount;
  static constexpr int kDeviceIdField = indexOf(protocol::record::Field::DeviceId);
  static constexpr int kMinutesSinceWheelField =
      indexOf(protocol::record::Field::MinutesSinceWheel);
  static constexpr int kMinutesSinceDailyField =
      indexOf(protocol::record::Field::MinutesSinceDaily);
  static constexpr int kNextDailyPrizeField = indexOf(protocol::record::Field::NextDailyPrize);
  static constexpr int kMinutesSinceMatchField =
      indexOf(protocol::record::Field::MinutesSinceMatch);

  // Splits an answer into its fields. Nullopt when it does not have exactly 45 fields
  // (an error text, a truncated answer). Fields are kept as received, not trimmed.
  static std::optional<ProfileRecord> parse(std::string_view answer);

  // REQUIRES 0 <= index < kFieldCount.
  const std::string& field(int index) const { return fields_.at(index); }
  // The field as a decimal int32; nullopt when it is not one.
  std::optional<std::int32_t> intField(int index) const;
  const std::string& deviceId() const { return field(kDeviceIdField); }

 private:
  explicit ProfileRecord(std::vector<std::string> fields) : fields_(std::move(fields)) {}
  std::vector<std::string> fields_;
};

enum class RecordReader { Login, Refresh };

// The fields a reader stores, in the order it stores them.
std::span<const std::int32_t> recordFields(RecordReader reader);

// The key stored from record field `field`; nullptr for fields 0 and 7..10.
const KeyEntry* keyOfRecordField(std::int32_t field);

struct RecordStoreResult {
  bool complete = true;        // every field of the reader was stored
  std::int32_t badField = -1;  // the field that stopped the reader
  std::string_view badKey;     // its key
};

// The first field the reader needs as a number that is not one (for the refresh, the lobby's
// own fields 7..10 too); -1 when every one is. Lets a reader refuse a record before writing
// anything.
std::int32_t firstBadField(const ProfileRecord& record, RecordReader reader);

// Stores the reader's fields by protected write into engine::prefs() (see the header
// comment for a non-numeric field).
RecordStoreResult storeProfileRecord(const ProfileRecord& record, RecordReader reader);

}  // namespace quorlin::profile
