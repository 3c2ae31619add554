/*
 * Loads the skins and the style library from one folder and keeps a single copy of each for the
 * program. setConfigFolder comes first; gameSkin and styles then load separately, each on its
 * first call, and later calls return the same object. If a load throws, nothing is stored and the
 * next call tries again. The current skin index chosen here also decides which entry a UIStyle
 * gives.
 */
#include "frontend/config/GameSkins.h"

#include <algorithm>
#include <memory>

#include "frontend/config/ConfigFile.h"
#include "services/Game.h"

namespace game::config {

namespace {

std::filesystem::path gFolder;
std::unique_ptr<GameSkins> gSkins;
std::unique_ptr<StyleLibrary> gStyles;

std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json") found.push_back(entry.path());
  }
  // Directory order is unspecified, and the caller pairs files by position. The order is that of
  // text, so GameData10.json comes before GameData2.json.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

UIData UIData::load(const std::filesystem::path& file) {
  nlohmann::json json = readJsonFile(file);
  return UIData{FieldReader(json, file.string()).texts("buttonStyles")};
}

// The index is returned unclamped. With two skins and skinIndex 5, currentGameData falls back to
// skin 1, while a style list with two entries gives none.
int GameSkins::currentSkinIndex() const { return Game::useGameSkinCleaner ? 0 : skinIndex; }

const GameData& GameSkins::currentGameData() const {
  // The clamp needs at least one skin, which load guarantees by refusing an empty result.
  size_t index = size_t(std::clamp(currentSkinIndex(), 0, int(skins.size()) - 1));
  return skins[index].gameData;
}

const UIData& GameSkins::currentUIData() const {
  size_t index = size_t(std::clamp(currentSkinIndex(), 0, int(skins.size()) - 1));
  return skins[index].uiData;
}

GameSkins GameSkins::load(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "skins.json";
  nlohmann::json json = readJsonFile(file);
  FieldReader f(json, file.string());
  GameSkins result;
  result.skinIndex = f.integer("skinIndex");
  const nlohmann::json& list = f.at("skins");
  if (!list.is_array()) f.fail("skins", "must be a list");
  int index = 0;
  for (const nlohmann::json& item : list) {
    // The index goes into the error text, as in "skins[0]", because the entries have no name to
    // report.
    FieldReader skin(item, file.string() + ": skins[" + std::to_string(index++) + "]");
    result.skins.push_back(
        {GameData::load(folder / skin.text("gameData")), UIData::load(folder / skin.text("uiData"))});
  }
  if (result.skins.empty()) {
    std::vector<std::filesystem::path> data = filesStartingWith(folder, "GameData");
    std::vector<std::filesystem::path> ui = filesStartingWith(folder, "UIData");
    // Files are paired by position: with two GameData files and one UIData file, the second skin
    // gets no button styles. Surplus UIData files are not read.
    for (size_t i = 0; i < data.size(); ++i)
      result.skins.push_back({GameData::load(data[i]), i < ui.size() ? UIData::load(ui[i]) : UIData{}});
  }
  if (result.skins.empty()) throw ConfigError(file.string() + ": the build has no skin");
  return result;
}

int currentSkinIndex() { return GameSkinData::gameSkin().currentSkinIndex(); }

void GameSkinData::setConfigFolder(const std::filesystem::path& folder) {
  gFolder = folder;
  reset();
}

const std::filesystem::path& GameSkinData::configFolder() { return gFolder; }

const GameSkins& GameSkinData::gameSkin() {
  if (!gSkins) gSkins = std::make_unique<GameSkins>(GameSkins::load(gFolder));
  return *gSkins;
}

const StyleLibrary& GameSkinData::styles() {
  if (!gStyles) gStyles = std::make_unique<StyleLibrary>(StyleLibrary::load(gFolder / "styles.json"));
  return *gStyles;
}

// This destroys the loaded objects, so references obtained earlier from gameSkin or styles must
// not be used afterwards.
void GameSkinData::reset() {
  gSkins.reset();
  gStyles.reset();
}

}  // namespace game::config
