#pragma once
// Skins: each pairs a configuration file with the button styles of one look.
// The build lists its skins in skins.json and picks one with skinIndex.
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/config/GameData.h"
#include "frontend/config/UIStyles.h"

namespace game::config {

struct UIData {
  std::vector<std::string> buttonStyles;
  static UIData load(const std::filesystem::path& file);
};

struct GameSkin {
  GameData gameData;
  UIData uiData;
};

struct GameSkins {
  std::vector<GameSkin> skins;
  int skinIndex = 0;

  // 0 when Game::useGameSkinCleaner is set, else skinIndex.
  int currentSkinIndex() const;
  // Of the skin at currentSkinIndex, clamped to the last skin.
  const GameData& currentGameData() const;
  const UIData& currentUIData() const;

  // Reads skins.json in `folder`; an empty skin list is filled with the
  // folder's GameData*.json and UIData*.json files, in name order.
  static GameSkins load(const std::filesystem::path& folder);
};

// The single shared skins and styles, loaded on first use from the folder set
// at start-up.
class GameSkinData {
 public:
  static void setConfigFolder(const std::filesystem::path& folder);
  static const std::filesystem::path& configFolder();
  static const GameSkins& gameSkin();
  static const StyleLibrary& styles();
  // Forget what was loaded; for tests.
  static void reset();
};

}  // namespace game::config
