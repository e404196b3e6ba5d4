// Test fixture of the catalogue tests: an App with a seeded random source, an in-memory
// preference store, analytics captured in memory and the real assets, and a reader that
// starts empty. documentOf() writes small catalogues for cases the real one doesn't have.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/app.h"
#include "engine/scene/resources.h"
#include "engine/services/analytics.h"
#include "engine/services/preference_store.h"

namespace quorlin::testing {

// The fixed seed makes the random draws repeat from run to run, so tests that count draws cannot
// pass once and fail the next time.
inline engine::AppOptions seededOptions() {
  engine::AppOptions options;
  options.seed = 20261223;
  options.assetsDir = QUORLIN_SOURCE_DIR "/assets";
  return options;
}

class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() : app(seededOptions()) {
    app.provide(std::make_unique<engine::PreferenceStore>());
    app.provide(std::make_unique<engine::Analytics>());
    app.provide(std::make_unique<engine::Resources>(QUORLIN_SOURCE_DIR "/assets"));
    // The reader keeps its catalogue and pools in static state that outlives any one App.
    // Resetting both here and in the destructor keeps a test from starting with cards loaded by an
    // earlier one.
    XmlReaderScript::reset();
  }
  // The destructor body runs before the members are destroyed, so the reader is reset while app
  // and its services still exist.
  ~CatalogueTest() override { XmlReaderScript::reset(); }

  engine::PreferenceStore& prefs() { return app.get<engine::PreferenceStore>(); }
  engine::Analytics& analytics() { return app.get<engine::Analytics>(); }

  engine::App app;
};

// Only id has to be given; the defaults describe a level-0 Common with life 0 and 1 on each side.
struct CardEntry {
  int id;
  int rarity = 0;
  int level = 0;
  int life = 0;
  std::array<int, 4> stats{1, 1, 1, 1};
  std::vector<std::pair<std::string, int>> skills;
  std::string name = "Test Card";
};

// Names and skill names are inserted without XML escaping, so they must not contain characters
// such as < or &.
inline std::string cardElement(const CardEntry& c) {
  std::string xml = "<Card id=\"" + std::to_string(c.id) + "\"><Name>" + c.name +
                    "</Name><Image>art_" + std::to_string(c.id) + "</Image><Rarity>" +
                    std::to_string(c.rarity) + "</Rarity><Level>" + std::to_string(c.level) +
                    "</Level><Life>" + std::to_string(c.life) + "</Life><Stats>";
  for (int side : c.stats) xml += "<S>" + std::to_string(side) + "</S>";
  xml += "</Stats><Skills>";
  for (const auto& [name, stat] : c.skills)
    xml += "<Skill><N>" + name + "</N><V>" + std::to_string(stat) + "</V></Skill>";
  return xml + "</Skills></Card>\n";
}

inline constexpr const char* kDoctype =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE CardList [ <!ATTLIST Card id ID #REQUIRED> ]>\n";

// Cards are written in the order given and ids are taken as they are, so a caller can leave gaps
// in the numbering on purpose.
inline std::string documentOf(const std::vector<CardEntry>& cards) {
  std::string xml = std::string(kDoctype) + "<CardList>\n";
  for (const CardEntry& c : cards) xml += cardElement(c);
  return xml + "</CardList>\n";
}

}  // namespace quorlin::testing
