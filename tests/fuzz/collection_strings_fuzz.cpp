// Fuzzes the collection and deck string operations on whatever the preference store holds
// (a hand-edited store, an old client's values, a server's record). Input: "Collection",
// "CollectionFoil", "Deck0" and "Deck1" on the first four lines, then a list of operations,
// 5 bytes each: one opcode byte and a little-endian int32 card id or count.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/services/preference_store.h"

namespace {

// Drives the collection and deck helpers with stored strings taken from the input and checks what
// each count change did to the store. The catalogue is loaded once, while the preferences are
// wiped and refilled for each input. The operations then run in sequence on the same store, so
// each one sees what the earlier ones wrote. Only the count changes are compared before and after;
// the other calls just have to return.
struct Fixture {
  engine::App app{engine::AppOptions{.seed = 1}};
  engine::PreferenceStore& store = app.provide(std::make_unique<engine::PreferenceStore>());
  Fixture() {
    engine::log::setLevel(engine::log::Level::off);
    if (!quorlin::XmlReaderScript::readDBFromFile(QUORLIN_SOURCE_DIR "/assets/CardList.xml"))
      __builtin_trap();
  }
};

// Cuts the first line off `rest`, without its newline. When the text runs out it returns empty
// views, so "1,2\n3" fills the first two keys and leaves the other two empty.
std::string_view takeLine(std::string_view& rest) {
  auto end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return line;
}

// A change either adds exactly `delta` to that card's count and leaves every other entry as it
// was, or (refused) writes nothing.
void checkedModify(engine::PreferenceStore& store, std::int32_t pos, std::int32_t delta) {
  using namespace quorlin;
  // Foil ids start at 10000: 10005 is entry 5 of "CollectionFoil".
  const char* key = pos >= 10000 ? "CollectionFoil" : "Collection";
  std::vector<std::string> before = Utils::FromStringToArray(store.getString(key));
  std::int32_t count = Utils::getQuantityFromCollection(pos);
  bool changed =
      delta == -1 ? Utils::RemoveOneCopyFromCollection(pos) : Utils::ModifyCollection(pos, delta);
  std::vector<std::string> after = Utils::FromStringToArray(store.getString(key));
  if (!changed) {
    if (after != before) __builtin_trap();
    return;
  }
  // Added in 64 bits, because a count of 2147483647 plus 1 would overflow an int32.
  if (Utils::getQuantityFromCollection(pos) != static_cast<std::int64_t>(count) + delta)
    __builtin_trap();
  std::size_t index = static_cast<std::size_t>(pos >= 10000 ? pos - 10000 : pos);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i == index) continue;
    // Entries past the old end must be "0": if three entries grow to six for card 5, entries 3 and
    // 4 are padding.
    const std::string& was = i < before.size() ? before[i] : std::string("0");
    if (after[i] != was) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  using namespace quorlin;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  fixture.store.deleteAll();
  for (const char* key : {"Collection", "CollectionFoil", "Deck0", "Deck1"})
    fixture.store.setString(key, takeLine(rest));
  fixture.store.setInt("activeDeck", 0);

  // A tail shorter than five bytes is ignored.
  while (rest.size() >= 5) {
    std::uint8_t op = static_cast<std::uint8_t>(rest[0]);
    std::int32_t value = 0;
    // Copied bytewise because the operand sits at an odd offset and may be unaligned.
    std::memcpy(&value, rest.data() + 1, sizeof value);
    rest.remove_prefix(5);
    switch (op % 9) {
      case 0:
        checkedModify(fixture.store, value, 1);
        break;
      case 1:
        // Splits one operand into a card id of 0 to 16383 and a signed delta: 49157 is card 5 with
        // delta 3, and -16379 is card 5 with delta -1, which takes the remove-one path.
        checkedModify(fixture.store, value & 0x3fff, value >> 14);
        break;
      case 2:
        checkedModify(fixture.store, value, -1);
        break;
      case 3:
        (void)Utils::getQuantityFromCollection(value);
        break;
      case 4:
        (void)Utils::isCardInAnyDecks(value);
        break;
      case 5: {
        std::string deck =
            Utils::replaceCardInDeck(value & 0xffff, value >> 16, fixture.store.getString("Deck0"));
        // Written back, so later operations work on the changed deck.
        fixture.store.setString("Deck0", deck);
        break;
      }
      case 6: {
        std::vector<std::int32_t> ids =
            Utils::FromStringToArrayInt(fixture.store.getString("Deck1"));
        // Orders a local list only; the stored "Deck1" stays as it was.
        Utils::OrderCardList(ids);
        break;
      }
      case 7: {
        if (auto card = XmlReaderScript::getCardFromID(value))
          (void)Utils::isCardAlreadyInDeckString(*card, fixture.store.getString("Deck0"));
        break;
      }
      default:
        (void)Utils::isDeckValid();
        break;
    }
  }
  (void)Utils::FromStringToArray(fixture.store.getString("Collection"));
  (void)XmlReaderScript::getDeckFromString(fixture.store.getString("Deck0"));
  return 0;
}
