#pragma once

#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuint,
  OutQuint,
  InOutQuint,
  InCirc,
  OutCirc,
  InOutCirc,
  OutBounce,
  SmootherStep,
};

// Maps progress t in [0, 1] to eased progress; 0 maps to 0 and 1 to 1.
float ease(Ease curve, float t);

std::string_view easeName(Ease curve);

}  // namespace engine
