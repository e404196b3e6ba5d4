/*
 * Splits the login answer into text fields and copies those a reader wants into the preference
 * store. The key table drives this: a field number is looked up there for the key's name and for
 * whether the text must parse as a number. Storing has no rollback, so a caller that must not
 * leave a half-written profile runs firstBadField before storeProfileRecord.
 */
#include "client/server/profile_record.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace quorlin::profile {
namespace {

// A bad field 13 also leaves 11 and 12 unstored, since they come later here. Each number needs a
// row in kProfileKeys, because the loops below use the row found without a null test.
constexpr std::array<std::int32_t, 16> kLoginFields = {1,  2,  3,  23, 4,  24, 5,  6,
                                                       13, 11, 12, 19, 20, 22, 25, 26};

// Every keyed field in ascending order, taken from the key table.
const std::vector<std::int32_t>& refreshFields() {
  // Static because recordFields hands out a span over this vector, which must outlive the call.
  static const std::vector<std::int32_t> fields = [] {
    std::vector<std::int32_t> all;
    for (const KeyEntry& entry : kProfileKeys)
      if (entry.recordField >= 0) all.push_back(entry.recordField);
    // The table isn't in field order: Gold (6) stands before Gem (5).
    std::sort(all.begin(), all.end());
    return all;
  }();
  return fields;
}

}  // namespace

std::optional<ProfileRecord> ProfileRecord::parse(std::string_view answer) {
  std::vector<std::string> fields = engine::text::split(answer, '/');
  if (fields.size() != kFieldCount) {
    engine::log::warn("Profile record has {} fields instead of {}", fields.size(), kFieldCount);
    return std::nullopt;
  }
  return ProfileRecord(std::move(fields));
}

std::optional<std::int32_t> ProfileRecord::intField(int index) const {
  return engine::text::parseInt(field(index));
}

std::span<const std::int32_t> recordFields(RecordReader reader) {
  if (reader == RecordReader::Login) return kLoginFields;
  return refreshFields();
}

const KeyEntry* keyOfRecordField(std::int32_t field) {
  for (const KeyEntry& entry : kProfileKeys)
    if (entry.recordField == field) return &entry;
  return nullptr;
}

std::int32_t firstBadField(const ProfileRecord& record, RecordReader reader) {
  // Fields 7 to 10 have no key, so the table-driven loop below would miss them.
  if (reader == RecordReader::Refresh)
    for (int field = ProfileRecord::kMinutesSinceWheelField;
         field <= ProfileRecord::kMinutesSinceMatchField; ++field)
      if (!record.intField(field)) return field;
  for (std::int32_t field : recordFields(reader))
    if (keyOfRecordField(field)->type == KeyType::Int && !record.intField(field)) return field;
  return -1;
}

RecordStoreResult storeProfileRecord(const ProfileRecord& record, RecordReader reader) {
  engine::PreferenceStore& store = engine::prefs();
  for (std::int32_t field : recordFields(reader)) {
    const KeyEntry* entry = keyOfRecordField(field);
    if (entry->type == KeyType::String) {
      store.setStringProtected(entry->name, record.field(field));
      continue;
    }
    std::optional<std::int32_t> value = record.intField(field);
    // With "abc" in field 6, the login reader has already stored 1, 2, 3, 23, 4, 24 and 5, and
    // returns {false, 6, "Gold"}.
    if (!value) {
      engine::log::warn("Profile record field {} ({}) is not a number: \"{}\"", field, entry->name,
                        record.field(field));
      return {false, field, entry->name};
    }
    store.setIntProtected(entry->name, *value);
  }
  return {};
}

}  // namespace quorlin::profile
