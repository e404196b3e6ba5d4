// Fuzzes the client's reading of the server's profile record: any answer text is parsed and,
// when it has its 45 fields, stored by both readers into a preference store. Afterwards the
// stored collection and deck strings are read back through the card-string operations the
// lobby uses on them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/server/profile_record.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/services/preference_store.h"

namespace {

struct Fixture {
  engine::App app{engine::AppOptions{.seed = 1}};
  engine::PreferenceStore& store = app.provide(std::make_unique<engine::PreferenceStore>());
  Fixture() {
    engine::log::setLevel(engine::log::Level::off);
    store.setProtectionKeys("fuzz secret", "fuzz salt");
    if (!quorlin::XmlReaderScript::readDBFromFile(QUORLIN_SOURCE_DIR "/assets/CardList.xml"))
      __builtin_trap();
  }
};

// The reader stores its fields in order up to the first field that is not a number where one
// is expected; that key and every later one keep what they held.
void checkedStore(engine::PreferenceStore& store, const quorlin::profile::ProfileRecord& record,
                  quorlin::profile::RecordReader reader) {
  using namespace quorlin::profile;
  auto fields = recordFields(reader);
  for (std::int32_t field : fields) {
    const KeyEntry* entry = keyOfRecordField(field);
    if (entry->type == KeyType::Int)
      store.setInt(entry->name, -7);
    else
      store.setString(entry->name, "old");
  }
  RecordStoreResult result = storeProfileRecord(record, reader);
  if (result.complete != (result.badField < 0)) __builtin_trap();
  bool stopped = false;
  for (std::int32_t field : fields) {
    const KeyEntry* entry = keyOfRecordField(field);
    stopped = stopped || field == result.badField;
    if (stopped) {
      bool kept = entry->type == KeyType::Int ? store.getInt(entry->name) == -7
                                              : store.getString(entry->name) == "old";
      if (!kept || (field == result.badField && entry->name != result.badKey)) __builtin_trap();
    } else if (entry->type == KeyType::Int) {
      if (store.getInt(entry->name) != record.intField(field)) __builtin_trap();
    } else if (store.getString(entry->name) != record.field(field)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  using namespace quorlin;
  std::string_view answer(reinterpret_cast<const char*>(data), size);
  fixture.store.deleteAll();
  auto record = profile::ProfileRecord::parse(answer);
  if (!record) return 0;
  for (int i = 0; i < profile::ProfileRecord::kFieldCount; ++i) (void)record->intField(i);
  (void)record->deviceId();
  for (auto reader : {profile::RecordReader::Refresh, profile::RecordReader::Login}) {
    checkedStore(fixture.store, *record, reader);
  }
  for (std::int32_t id : {0, 1, 650, 651, 10000, 10001, -1}) {
    (void)Utils::getQuantityFromCollection(id);
    (void)Utils::isCardInAnyDecks(id);
  }
  (void)Utils::isDeckValid();
  std::vector<std::int32_t> deck = Utils::FromStringToArrayInt(fixture.store.getString("Deck0"));
  Utils::OrderCardList(deck);
  Utils::ModifyCollection(1, 1);
  Utils::RemoveOneCopyFromCollection(2);
  Utils::ModifyCollection(10003, 2);
  return 0;
}
