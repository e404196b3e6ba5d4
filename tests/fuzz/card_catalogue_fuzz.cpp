// Fuzzes the card catalogue reader with any document text: a load either succeeds or fails
// with its error kept, and every lookup afterwards answers (a card or null) without crashing.
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/services/preference_store.h"

namespace {

struct Fixture {
  engine::App app{engine::AppOptions{.seed = 1}};
  Fixture() { engine::log::setLevel(engine::log::Level::off); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  using quorlin::XmlReaderScript;
  std::string_view xml(reinterpret_cast<const char*>(data), size);
  bool loaded = XmlReaderScript::readDBFromText(xml);
  if (loaded != XmlReaderScript::isLoaded()) __builtin_trap();
  if (!loaded) {
    if (XmlReaderScript::loadError().empty()) __builtin_trap();
    return 0;
  }
  for (std::int32_t id : {0, 1, 2, 3, 100, 543, 650, 10000, 10001, 10543, -1, 2147483647})
    (void)XmlReaderScript::getCardFromID(id);
  for (int rarity = 0; rarity < 3; ++rarity)
    for (int level = 0; level < 3; ++level) (void)XmlReaderScript::getCardList(rarity, level);
  (void)XmlReaderScript::pickRandomCommon();
  (void)XmlReaderScript::pickRandomRare();
  (void)XmlReaderScript::pickRandomEpic();
  (void)XmlReaderScript::pickRandomEpicNG();
  (void)XmlReaderScript::getDeckFromString("0,1,2,10000,x,,543");
  XmlReaderScript::reset();
  return 0;
}
