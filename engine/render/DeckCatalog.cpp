/*
 * Builds the list of decks by walking folders: SVG files directly inside one are decks themselves,
 * and each subfolder is tried as a KDE deck. Every deck found goes through deckAt, which fills in
 * its name and revision. Folders that cannot be read add nothing, since the walk takes an error
 * code instead of throwing.
 */
#include "engine/render/DeckCatalog.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

namespace engine::render {

namespace {

bool isSvgFile(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".svg" || extension == ".svgz";
}

// For example "kde-oxygen" becomes "Kde oxygen". The casts to unsigned char are needed because
// std::isalpha and std::toupper are undefined for negative values.
std::string displayName(std::string id) {
  std::replace(id.begin(), id.end(), '_', ' ');
  std::replace(id.begin(), id.end(), '-', ' ');
  if (!id.empty() && std::isalpha(static_cast<unsigned char>(id.front())) != 0) {
    id.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(id.front())));
  }
  return id;
}

// Joins size and write time, so an edit that keeps the length still shows through the time.
std::string revisionOf(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  const auto written = std::filesystem::last_write_time(file, error);
  const auto ticks = written.time_since_epoch().count();
  return std::to_string(error ? 0 : size) + "-" + std::to_string(ticks);
}

DeckInfo deckAt(const std::filesystem::path& file, std::string id) {
  DeckInfo info;
  // The name must be made before the id is moved away on the next line.
  info.name = displayName(id);
  info.id = std::move(id);
  info.file = file;
  info.revision = revisionOf(file);
  return info;
}

// A KDE deck folder ("svg-oxygen") holds one SVG file beside its index.desktop.
void addKdeDeck(const std::filesystem::path& folder, std::vector<DeckInfo>& decks) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error) || !isSvgFile(entry.path())) continue;
    std::string name = folder.filename().string();
    // The folder "svg-oxygen" gives the id "kde-oxygen"; a folder without the prefix keeps its
    // whole name.
    if (name.starts_with("svg-")) name = name.substr(4);
    decks.push_back(deckAt(entry.path(), "kde-" + name));
    // One deck per folder: the first SVG met is taken.
    return;
  }
}

}  // namespace

DeckInfo plainDeckInfo() { return {"plain", "Plain", {}, "1"}; }

std::vector<std::filesystem::path> systemDeckFolders() {
  return {"/usr/share/aisleriot/cards", "/usr/share/carddecks"};
}

std::vector<DeckInfo> installedDecks(const std::vector<std::filesystem::path>& folders) {
  std::vector<DeckInfo> decks;
  std::error_code error;
  for (const auto& folder : folders.empty() ? systemDeckFolders() : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.is_directory(error)) {
        addKdeDeck(entry.path(), decks);
      } else if (entry.is_regular_file(error) && isSvgFile(entry.path())) {
        decks.push_back(deckAt(entry.path(), entry.path().stem().string()));
      }
    }
  }
  // Directory iteration has no set order, so sorting makes the list steady. The plain deck is
  // added afterwards to stay last whatever its id.
  std::sort(decks.begin(), decks.end(), [](const DeckInfo& a, const DeckInfo& b) { return a.id < b.id; });
  decks.push_back(plainDeckInfo());
  return decks;
}

}  // namespace engine::render
