/*
 * Holds the parsed texts and answers lookups through find(), which text(), hasText() and the
 * fallback to English share. Loading goes from file to string to parseTable(), and the result
 * replaces the old texts only when parsing succeeded. The const lookups still write to mReported,
 * which remembers the gaps already reported.
 */
#include "LocalizationTable.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace localization {

namespace {

bool isKnown(Language language) { return languageFromValue(int32_t(language)).has_value(); }

}  // namespace

// The tables have their full size from the start, so a lookup before any load finds no text and
// ends at the key's name.
LocalizationTable::LocalizationTable(std::ostream& reports)
    : mReports(reports), mTexts(size_t(LKEYS_COUNT)), mReported(size_t(LKEYS_COUNT * LANGUAGE_COUNT), false) {}

std::optional<LoadError> LocalizationTable::loadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return LoadError{file.string(), 0, 0, std::string("cannot be read: ") + std::strerror(errno)};
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return LoadError{file.string(), 0, 0, "cannot be read"};
  return loadText(content.str(), file.string());
}

std::optional<LoadError> LocalizationTable::loadText(std::string_view content, const std::string& sourceName) {
  auto parsed = parseTable(content, sourceName);
  if (auto* error = std::get_if<LoadError>(&parsed)) return *error;
  mTexts = std::move(std::get<TableTexts>(parsed));
  // The new texts may have other gaps, so every pair may be reported again.
  mReported.assign(mReported.size(), false);
  return std::nullopt;
}

const std::string* LocalizationTable::find(LKeys key, Language language) const {
  auto keyValue = int32_t(key);
  if (keyValue < 0 || keyValue >= LKEYS_COUNT || !isKnown(language)) return nullptr;
  const auto& text = mTexts[size_t(keyValue)][size_t(language)];
  // An empty string counts as missing, just like an absent one.
  if (!text || text->empty()) return nullptr;
  return &*text;
}

bool LocalizationTable::hasText(LKeys key, Language language) const { return find(key, language) != nullptr; }

std::string LocalizationTable::text(LKeys key, Language language) const {
  if (!isKnown(language)) language = DEFAULT_LANGUAGE;
  if (const auto* wanted = find(key, language)) return *wanted;
  const auto* english = find(key, Language::en);
  reportMissing(key, language, english == nullptr);
  if (english) return *english;
  return std::string(keyName(key));
}

void LocalizationTable::reportMissing(LKeys key, Language language, bool englishToo) const {
  auto keyValue = int32_t(key);
  if (keyValue < 0 || keyValue >= LKEYS_COUNT) {
    // A key outside the range has no slot in mReported, so this message repeats on every lookup.
    mReports << "localization: no key with the value " << keyValue << '\n';
    return;
  }
  // One row of languages per key: key 2 in German (2) gives slot 2 * 6 + 2 = 14.
  auto slot = size_t(keyValue * LANGUAGE_COUNT + int32_t(language));
  if (mReported[slot]) return;
  mReported[slot] = true;
  mReports << "localization: no " << languageCode(language) << " text for " << keyName(key);
  if (language != Language::en) mReports << (englishToo ? ", nor an English one" : "; showing the English text");
  if (englishToo) mReports << "; showing the key's name";
  mReports << '\n';
}

bool LocalizationTable::setLanguage(Language language) {
  if (!isKnown(language)) return false;
  // Stored before the event is raised, so a listener that calls text(key) already gets the new
  // language.
  mLanguage = language;
  mLanguageChanged.raise(language);
  return true;
}

}  // namespace localization
