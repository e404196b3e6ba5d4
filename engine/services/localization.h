// Localisation: maps an English term to the text of the current language.
//
// Each language has one table, assets/i18n/<lang>.json: a JSON object from English term to
// translated text. English needs one only for terms that are no English text themselves (the
// world names "Camp1".."Camp10"). A term missing from the table, a language without a table,
// and a table that cannot be read all give the English term itself (a broken table is logged
// once, when it is loaded; English without a table is no fault). Main thread only.
//
//   label.setText(engine::localize("Daily prize aviable!"));
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/app.h"

namespace engine {

class Localization : public Service {
 public:
  // English only.
  Localization() = default;
  // Tables in `tablesDir` (assets/i18n), starting with `language` ("en", "es", ...).
  Localization(std::filesystem::path tablesDir, std::string language);

  // Switches to `language` and loads its table. Returns false when the language has no
  // readable table (its texts are then the English terms).
  bool setLanguage(std::string language);
  const std::string& language() const { return language_; }

  // The text of `term` in the current language, or `term` itself.
  std::string translate(std::string_view term) const;

  // Adds or replaces one translation of the current language (tests, scenarios).
  void setTranslation(std::string term, std::string text);

 private:
  std::filesystem::path tablesDir_;
  std::string language_ = "en";
  std::map<std::string, std::string, std::less<>> table_;
};

// The current App's translation of `term`; the term itself when the App has no Localization.
std::string localize(std::string_view term);

// The language of the user's environment (LC_ALL, LC_MESSAGES, LANG: "es_ES.UTF-8" -> "es");
// "en" when none is set or it is "C" / "POSIX".
std::string systemLanguage();

}  // namespace engine
