/*
 * Keeps one parsed card document for the process and answers lookups, lists and random draws from
 * it. Loads end in install(), which clears the previous state before it keeps either the new
 * document or the reason it failed. Lookups reach the document through catalogue(), which loads it
 * on first use, so callers need no setup call. The draw pools are derived from that document and
 * are dropped with it. Records handed out are copies, so changing one leaves the catalogue as it
 * was.
 */
#include "client/catalogue/xml_reader_script.h"

#include <fstream>
#include <sstream>

#include "client/profile/profile_keys.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/resources.h"
#include "engine/services/analytics.h"
#include "engine/services/preference_store.h"

namespace quorlin {
namespace {

struct FoilChance {
  std::int32_t odds;
  const char* type;
};
// pickRandom indexes this by rarity, so the rows have to stay in the order of the rarity values.
// Odds of 10 mean one draw in ten.
constexpr FoilChance kFoilChance[3] = {{10, "Comm"}, {15, "Rare"}, {20, "Epic"}};

}  // namespace

bool XmlReaderScript::install(CardCatalogue::ParseResult parsed, std::string_view source) {
  // Comes first because it also clears loadFailed and lastLoadError, which the failure branch
  // below then sets. It drops the old pools too, whose ids belong to the previous document.
  reset();
  if (!parsed.catalogue) {
    loadFailed = true;
    lastLoadError = std::string(source) + ": " + parsed.error;
    engine::log::error("Card catalogue {}", lastLoadError);
    return false;
  }
  xmldocument = std::move(parsed.catalogue);
  return true;
}

bool XmlReaderScript::readDB() {
  if (xmldocument) return true;
  if (loadFailed) return false;
  // Without an App, engine::app() is not touched; a missing App, service or resource ends in the
  // same failure below.
  engine::Resources* resources =
      engine::App::exists() ? engine::app().find<engine::Resources>() : nullptr;
  std::optional<std::string> text = resources ? resources->text("CardList") : std::nullopt;
  if (!text) {
    loadFailed = true;
    lastLoadError = "the text resource \"CardList\" is not available";
    engine::log::error("Card catalogue: {}", lastLoadError);
    return false;
  }
  return install(CardCatalogue::parse(*text), "\"CardList\"");
}

bool XmlReaderScript::readDBFromText(std::string_view xml) {
  return install(CardCatalogue::parse(xml), "text");
}

bool XmlReaderScript::readDBFromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Copying through rdbuf() does not change the state of the file stream, so this tests whether
  // the file opened. An empty file goes on to the parser as empty text.
  if (!in) {
    CardCatalogue::ParseResult unreadable;
    unreadable.error = "cannot be read";
    return install(std::move(unreadable), file.string());
  }
  return install(CardCatalogue::parse(text.str()), file.string());
}

bool XmlReaderScript::isLoaded() { return xmldocument.has_value(); }

const std::string& XmlReaderScript::loadError() { return lastLoadError; }

// The pointer refers into xmldocument, so it must not be kept across another load or a reset().
const CardCatalogue* XmlReaderScript::catalogue() {
  readDB();
  return xmldocument ? &*xmldocument : nullptr;
}

void XmlReaderScript::reset() {
  xmldocument.reset();
  listCommon.reset();
  listRare.reset();
  listEpic.reset();
  loadFailed = false;
  lastLoadError.clear();
}

std::optional<Card> XmlReaderScript::getCardFromID(std::string_view id) {
  std::optional<std::int32_t> value = engine::text::parseInt(id);
  if (!value) return std::nullopt;
  return getCardFromID(*value);
}

std::optional<Card> XmlReaderScript::getCardFromID(std::int32_t idint) {
  const CardCatalogue* db = catalogue();
  if (!db) return std::nullopt;
  // With an offset of 10000, id 10543 is looked up as 543, while the record returned keeps 10543
  // as its id.
  const bool foil = idint > kFoilOffset - 1;
  const Card* entry = db->find(foil ? idint - kFoilOffset : idint);
  if (!entry) return std::nullopt;
  Card card = *entry;
  card.id = idint;
  card.isFoil = foil;
  // The record starts without armor or pierce whatever the entry holds; code that needs the
  // entry's own values has to read the catalogue.
  card.armor = 0;
  card.pierce = 0;
  return card;
}

std::vector<std::int32_t> XmlReaderScript::getCardList(std::int32_t rarity, std::int32_t level) {
  std::vector<std::int32_t> ids;
  const CardCatalogue* db = catalogue();
  if (!db) return ids;
  // The loop has no other end than the first missing id, so a gap in the numbering keeps later
  // cards out of the lists and pools.
  for (std::int32_t id = 0;; ++id) {
    const Card* card = db->find(id);
    if (!card) break;
    if (card->rarity == rarity && card->level == level && !isTreasureGoblinCard(id))
      ids.push_back(id);
  }
  engine::log::debug("Card List of rarity {} contains {} cards", rarity, ids.size());
  return ids;
}

bool XmlReaderScript::isTreasureGoblinCard(std::int32_t id) {
  std::int32_t base = id >= kFoilOffset ? id - kFoilOffset : id;
  return base >= kTreasureGoblinFirst && base <= kTreasureGoblinLast;
}

// A rarity other than Common or Rare gets the Epic pool. An empty result is cached as well, and
// the reference holds until the next load or reset().
const std::vector<std::int32_t>& XmlReaderScript::pool(std::int32_t rarity) {
  std::optional<std::vector<std::int32_t>>& list = rarity == kRarityCommon ? listCommon
                                                   : rarity == kRarityRare ? listRare
                                                                           : listEpic;
  if (!list) list = getCardList(rarity, 0);
  return *list;
}

std::optional<Card> XmlReaderScript::pickRandom(std::int32_t rarity, bool withFoilChance) {
  const std::vector<std::int32_t>& ids = pool(rarity);
  if (ids.empty()) {
    engine::log::error("No {} card to draw", GetRarityString(rarity));
    return std::nullopt;
  }
  engine::Random& random = engine::app().random();
  // Relies on range() leaving out its upper end: with 3 ids the index is 0, 1 or 2.
  std::int32_t id = ids[random.range(0, static_cast<std::int32_t>(ids.size()))];
  // The foil roll is a second random number, taken only when foils are allowed, so the two kinds
  // of draw advance the generator differently.
  if (withFoilChance && random.range(0, kFoilChance[rarity].odds) == 0) {
    id += kFoilOffset;
    // Reporting is optional: without analytics the foil is still drawn, and without a preference
    // store the user is sent as 0.
    if (auto* analytics = engine::app().find<engine::Analytics>()) {
      auto* store = engine::app().find<engine::PreferenceStore>();
      std::int32_t user = store ? store->getInt(profile::keys::Id.name) : 0;
      analytics->event("GoldenCardFound",
                       {{"user", engine::text::toText(user)}, {"type", kFoilChance[rarity].type}});
    }
  }
  return getCardFromID(id);
}

std::optional<Card> XmlReaderScript::pickRandomCommon() { return pickRandom(kRarityCommon, true); }
std::optional<Card> XmlReaderScript::pickRandomRare() { return pickRandom(kRarityRare, true); }
std::optional<Card> XmlReaderScript::pickRandomEpic() { return pickRandom(kRarityEpic, true); }
std::optional<Card> XmlReaderScript::pickRandomCommonNG() {
  return pickRandom(kRarityCommon, false);
}
std::optional<Card> XmlReaderScript::pickRandomRareNG() { return pickRandom(kRarityRare, false); }
std::optional<Card> XmlReaderScript::pickRandomEpicNG() { return pickRandom(kRarityEpic, false); }

std::vector<std::optional<Card>> XmlReaderScript::getDeckFromString(std::string_view deck) {
  std::vector<std::optional<Card>> cards;
  // Pieces without a card keep their place as null, so positions in the result match those in the
  // text.
  for (const std::string& piece : engine::text::split(deck, ','))
    cards.push_back(getCardFromID(piece));
  return cards;
}

}  // namespace quorlin
