#pragma once
// Screens and windows say whether the banner advertisement may show while
// they are up; the advertising manager installs the handler that shows or
// hides it. Until then nothing happens.
#include <functional>

namespace game::frontend {

struct BannerAd {
  static inline std::function<void(bool visible)> setVisible;

  static void show(bool visible) {
    if (setVisible) setVisible(visible);
  }
};

}  // namespace game::frontend
