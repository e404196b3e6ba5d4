/*
 * Loads one JSON table per language and looks terms up in it, giving back the term itself when
 * there is no entry. setLanguage() replaces the table as a whole, and translate() only reads what
 * it left behind. The free function localize() goes through the current App, while
 * systemLanguage() reads the environment and touches no table.
 */
#include "engine/services/localization.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"

namespace engine {

Localization::Localization(std::filesystem::path tablesDir, std::string language)
    : tablesDir_(std::move(tablesDir)) {
  setLanguage(std::move(language));
}

bool Localization::setLanguage(std::string language) {
  language_ = std::move(language);
  // Cleared before reading, so every early return below leaves an empty table and terms show as
  // they are. The new language name stays set even when false is returned.
  table_.clear();
  std::filesystem::path file = tablesDir_ / (language_ + ".json");
  FileRead read = readWholeFile(file);
  // English is the terms' own language: its table holds only the terms that are no English
  // text themselves ("Camp1"), and without one every term shows as it is.
  if (language_ == "en" && read.status == FileRead::Status::missing) return true;
  if (read.status != FileRead::Status::ok) {
    log::warn("Localisation: no table for \"{}\" ({}); showing English", language_,
              read.status == FileRead::Status::missing ? file.string() + " missing" : read.error);
    return false;
  }
  // Parsing without exceptions gives a discarded value on bad JSON, which the is_object() test
  // then rejects too.
  nlohmann::json table = nlohmann::json::parse(read.text, nullptr, false);
  if (!table.is_object()) {
    log::warn("Localisation: {} is not a JSON object; showing English", file.string());
    return false;
  }
  for (const auto& [term, text] : table.items()) {
    if (text.is_string()) {
      table_.emplace(term, text.get<std::string>());
    } else {
      log::warn("Localisation: {}: the entry \"{}\" is not a text; ignored", file.string(), term);
    }
  }
  return true;
}

std::string Localization::translate(std::string_view term) const {
  auto it = table_.find(term);
  return it == table_.end() ? std::string(term) : it->second;
}

void Localization::setTranslation(std::string term, std::string text) {
  table_.insert_or_assign(std::move(term), std::move(text));
}

std::string localize(std::string_view term) {
  // Checks for an App first, so texts can be asked for before one exists.
  const Localization* localization = App::exists() ? app().find<Localization>() : nullptr;
  return localization ? localization->translate(term) : std::string(term);
}

std::string systemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset; the first non-empty one decides, even if no language can
    // be read from it.
    if (!value || !*value) continue;
    std::string_view locale(value);
    // "C.UTF-8" has to be caught here, as the loop below would turn it into the language "c".
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
    std::string language;
    for (char c : locale) {
      // Stops at the first non-letter, so the region is dropped: "pt_BR.UTF-8" gives "pt".
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return language.empty() ? "en" : language;
  }
  return "en";
}

}  // namespace engine
