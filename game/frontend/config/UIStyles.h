#pragma once
// Style assets: each holds one entry per skin, and widgets take the entry of
// the current skin. A list shorter than the skin index gives no entry, and the
// widget keeps its scene look.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/AudioClips.h"
#include "rules/Color.h"

namespace game::config {

struct UIButtonStyleEntry {
  std::string sprite;
  rules::Color normalColor, disabledColor, pressedColor;
  int buttonHeight = 80;
  float verticalPivot = 0.5f;
  AudioClips buttonTapAudioClip = AudioClips::ButtonTap;
};

struct UIImageStyleEntry {
  std::string sprite;
  rules::Color normalColor;
};

struct UITextStyleEntry {
  rules::Color normalColor;
  std::string uiFontAsset;  // a font family name, e.g. "DejaVu Sans"
  float fontSize = 28.0f;
  int fontStyle = 0;  // 0 normal, 1 bold, 2 italic, 3 bold italic
};

int currentSkinIndex();

template <class Entry>
struct UIStyle {
  std::string name;
  std::vector<Entry> styles;
  // The entry of the current skin, or none.
  const Entry* currentStyle() const {
    int index = currentSkinIndex();
    return index >= 0 && size_t(index) < styles.size() ? &styles[size_t(index)] : nullptr;
  }
};

using UIButtonStyle = UIStyle<UIButtonStyleEntry>;
using UIImageStyle = UIStyle<UIImageStyleEntry>;
using UITextStyle = UIStyle<UITextStyleEntry>;

// Every style asset of the build, by name.
struct StyleLibrary {
  std::map<std::string, UIButtonStyle, std::less<>> buttons;
  std::map<std::string, UIImageStyle, std::less<>> images;
  std::map<std::string, UITextStyle, std::less<>> texts;

  const UIButtonStyle* button(std::string_view name) const;
  const UIImageStyle* image(std::string_view name) const;
  const UITextStyle* text(std::string_view name) const;

  static StyleLibrary load(const std::filesystem::path& file);
};

}  // namespace game::config
