#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The card decks on this machine: the SVG decks of Debian's card packages
// (gnome-cards-data in /usr/share/aisleriot/cards, kdegames-card-data-kf5 in
// /usr/share/carddecks/svg-*), and always our plain drawn deck.

namespace engine::render {

struct DeckInfo {
  std::string id;              // "anglo", "kde-oxygen", "plain"
  std::string name;            // for people: "Anglo"
  std::filesystem::path file;  // empty for the plain deck
  // Changes whenever the file does, so a cached rendering of an older file is never used.
  std::string revision;

  bool isPlain() const { return file.empty(); }
};

DeckInfo plainDeckInfo();

// Every SVG deck under the folders (the system's when none are given), by id,
// then the plain deck last.
std::vector<DeckInfo> installedDecks(const std::vector<std::filesystem::path>& folders = {});

std::vector<std::filesystem::path> systemDeckFolders();

}  // namespace engine::render
