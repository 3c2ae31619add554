#pragma once

#include "engine/platform/Clipboard.h"

// The window system's clipboard, through SDL (needs SDL's video started).

namespace engine::app {

class SdlClipboard final : public Clipboard {
 public:
  std::string text() const override;
  void setText(std::string text) override;
};

}  // namespace engine::app
