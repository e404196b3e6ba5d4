// Fuzzes the reader of match record files (what `quorlin --replay FILE` and `quorlin-sim
// replay FILE` open): any bytes are parsed; a record that reads is written back and must read
// as the same record, and is replayed through the rules core with the shipped catalogue.
#include <cstdint>
#include <string_view>

#include "client/catalogue/xml_reader_script.h"
#include "client/match/room_record_replay.h"
#include "engine/core/log.h"

namespace {

struct Fixture {
  Fixture() {
    engine::log::setLevel(engine::log::Level::off);
    if (!quorlin::XmlReaderScript::readDBFromFile(QUORLIN_SOURCE_DIR "/assets/CardList.xml"))
      __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto record = matchrecord::parseRecord(text, nullptr);
  if (!record) return 0;
  auto again = matchrecord::fromJson(matchrecord::toJson(*record), nullptr);
  if (!again || !(*again == *record)) __builtin_trap();
  const auto verdict = quorlin::replayWithCatalogue(*record);
  (void)quorlin::divergence(*record, verdict);
  return 0;
}
