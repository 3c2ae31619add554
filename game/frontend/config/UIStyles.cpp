/*
 * Reads the three sections of the style file into maps from style name to a list of entries, and
 * looks styles up by name. load parses the file once and passes each section to readSection with a
 * function that reads one entry of that kind. All three sections must be present, though each may
 * be empty. List order carries meaning, since an entry's position is the skin index it serves.
 */
#include "frontend/config/UIStyles.h"

#include "frontend/config/ConfigFile.h"

namespace game::config {

namespace {

// The maps compare with std::less<>, so a string_view is looked up without building a string. The
// pointer leads into the map and is good only as long as the library is; an unknown name gives
// null.
template <class Map>
auto findIn(const Map& map, std::string_view name) -> const typename Map::mapped_type* {
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

// `section` maps a style name to its list of per-skin entries.
template <class Entry, class ReadEntry>
std::map<std::string, UIStyle<Entry>, std::less<>> readSection(const nlohmann::json& root, const char* section,
                                                               const std::string& file, ReadEntry readEntry) {
  std::map<std::string, UIStyle<Entry>, std::less<>> out;
  FieldReader top(root, file);
  const nlohmann::json& styles = top.at(section);
  if (!styles.is_object()) top.fail(section, "must map style names to lists of entries");
  for (auto it = styles.begin(); it != styles.end(); ++it) {
    // The path grows with each level, so a fault in the second entry of a button style called Play
    // is reported under "buttons.Play[1]".
    std::string where = file + ": " + section + "." + it.key();
    if (!it.value().is_array()) throw ConfigError(where + ": expected a list with one entry per skin");
    UIStyle<Entry> style{it.key(), {}};
    int index = 0;
    // Nothing compares the list's length with the number of skins; currentStyle deals with a short
    // list when it is asked.
    for (const nlohmann::json& entry : it.value())
      style.styles.push_back(readEntry(FieldReader(entry, where + "[" + std::to_string(index++) + "]")));
    out.emplace(it.key(), std::move(style));
  }
  return out;
}

}  // namespace

const UIButtonStyle* StyleLibrary::button(std::string_view name) const { return findIn(buttons, name); }
const UIImageStyle* StyleLibrary::image(std::string_view name) const { return findIn(images, name); }
const UITextStyle* StyleLibrary::text(std::string_view name) const { return findIn(texts, name); }

StyleLibrary StyleLibrary::load(const std::filesystem::path& file) {
  nlohmann::json root = readJsonFile(file);
  const std::string name = file.string();
  StyleLibrary library;
  library.buttons = readSection<UIButtonStyleEntry>(root, "buttons", name, [](const FieldReader& f) {
    UIButtonStyleEntry e;
    e.sprite = f.text("sprite");
    e.normalColor = f.color("normalColor");
    e.disabledColor = f.color("disabledColor");
    e.pressedColor = f.color("pressedColor");
    e.buttonHeight = f.integer("buttonHeight");
    e.verticalPivot = f.number("verticalPivot");
    // An unknown clip name stops the load here, so a loaded button style always holds a valid
    // clip.
    auto clip = audioClipFromName(f.text("buttonTapAudioClip"));
    if (!clip) f.fail("buttonTapAudioClip", "names no sound clip");
    e.buttonTapAudioClip = *clip;
    return e;
  });
  library.images = readSection<UIImageStyleEntry>(root, "images", name, [](const FieldReader& f) {
    return UIImageStyleEntry{f.text("sprite"), f.color("normalColor")};
  });
  library.texts = readSection<UITextStyleEntry>(root, "texts", name, [](const FieldReader& f) {
    UITextStyleEntry e;
    e.normalColor = f.color("normalColor");
    e.uiFontAsset = f.text("uiFontAsset");
    e.fontSize = f.number("fontSize");
    e.fontStyle = f.integer("fontStyle");
    return e;
  });
  return library;
}

}  // namespace game::config
