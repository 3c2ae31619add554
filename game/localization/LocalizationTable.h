#pragma once
// The texts of every key in every language, and the language the game shows.
//
//   localization::LocalizationTable table;
//   if (auto error = table.loadFile(path)) { show(error->message()); return; }
//   table.setLanguage(localization::Language::fr);
//   label = table.text(localization::LKeys::PLAY);
//
// A text missing in a language falls back to English, and one missing in
// English too shows the key's name, so the screen never goes blank. Each
// missing key/language pair is reported once on the report stream.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LKeys.h"
#include "Language.h"
#include "LanguageChangedEvent.h"
#include "LoadError.h"
#include "TableFile.h"

namespace localization {

class LocalizationTable {
 public:
  explicit LocalizationTable(std::ostream& reports = std::cerr);

  // Replaces the texts with those of the file. On failure the texts loaded
  // before stay as they were and the error tells the file and the position.
  std::optional<LoadError> loadFile(const std::filesystem::path& file);
  // The same for a table already in memory; `sourceName` names it in errors.
  std::optional<LoadError> loadText(std::string_view content, const std::string& sourceName);

  std::string text(LKeys key, Language language) const;
  std::string text(LKeys key) const { return text(key, mLanguage); }
  // True when the table holds a non-empty text of the key in that language.
  bool hasText(LKeys key, Language language) const;

  Language currentLanguage() const { return mLanguage; }
  // Sets the language and raises the language-changed event, also when the
  // language stays the same so every listener refreshes. A value outside
  // the six languages is refused.
  bool setLanguage(Language language);
  LanguageChangedEvent& languageChanged() { return mLanguageChanged; }

 private:
  const std::string* find(LKeys key, Language language) const;
  void reportMissing(LKeys key, Language language, bool englishToo) const;

  std::ostream& mReports;
  TableTexts mTexts;
  mutable std::vector<bool> mReported;
  Language mLanguage = DEFAULT_LANGUAGE;
  LanguageChangedEvent mLanguageChanged;
};

}  // namespace localization
