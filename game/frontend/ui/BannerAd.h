#pragma once
// Screens and windows say whether the banner advertisement may show while
// they are up (their showBannerAd flag); the program routes that to the
// advertising manager's ShowBanner / HideBanner. Until then nothing happens.
#include <functional>

namespace game::frontend {

struct BannerAd {
  static inline std::function<void(bool visible)> setVisible;

  static void show(bool visible) {
    if (setVisible) setVisible(visible);
  }
};

}  // namespace game::frontend
