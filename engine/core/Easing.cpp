/*
 * Evaluates each easing curve with a closed formula. ease clamps t and picks a helper; the
 * polynomial curves share inPower, outPower and inOutPower with the exponent as a parameter. The
 * helpers do no range checks of their own and rely on that clamp.
 */
#include "engine/core/Easing.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float power(float t, int n) {
  float result = 1.0f;
  for (int i = 0; i < n; ++i) result *= t;
  return result;
}

float inPower(float t, int n) { return power(t, n); }
// The in curve turned half a circle, so it starts fast: with n = 2, t = 0.5 already gives 0.75.
float outPower(float t, int n) { return 1.0f - power(1.0f - t, n); }
float inOutPower(float t, int n) {
  // The factor 2^(n-1) makes both halves meet at 0.5: with n = 2, t = 0.25 gives 0.125 and t =
  // 0.75 gives 0.875.
  if (t < 0.5f) return power(2.0f, n - 1) * power(t, n);
  return 1.0f - power(-2.0f * t + 2.0f, n) / 2.0f;
}

float inCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float outCirc(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float inOutCirc(float t) {
  if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
  const float u = -2.0f * t + 2.0f;
  return (std::sqrt(1.0f - u * u) + 1.0f) / 2.0f;
}

float outBounce(float t) {
  // Since n equals d squared, each parabola reaches 1 at the borders between segments. The added
  // constants 0.75, 0.9375 and 0.984375 are the low points of the ever smaller bounces, and each
  // shift of t centres its arc.
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Slope and curvature are zero at both ends, and t = 0.5 gives 0.5.
float smootherStep(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

}  // namespace

float ease(Ease curve, float t) {
  // Without this, t outside the range could put a negative number under the roots of the Circ
  // curves.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (curve) {
    case Ease::Linear: return t;
    case Ease::InQuad: return inPower(t, 2);
    case Ease::OutQuad: return outPower(t, 2);
    case Ease::InOutQuad: return inOutPower(t, 2);
    case Ease::InCubic: return inPower(t, 3);
    case Ease::OutCubic: return outPower(t, 3);
    case Ease::InOutCubic: return inOutPower(t, 3);
    case Ease::InQuint: return inPower(t, 5);
    case Ease::OutQuint: return outPower(t, 5);
    case Ease::InOutQuint: return inOutPower(t, 5);
    case Ease::InCirc: return inCirc(t);
    case Ease::OutCirc: return outCirc(t);
    case Ease::InOutCirc: return inOutCirc(t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::SmootherStep: return smootherStep(t);
  }
  return t;
}

std::string_view easeName(Ease curve) {
  switch (curve) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuint: return "InQuint";
    case Ease::OutQuint: return "OutQuint";
    case Ease::InOutQuint: return "InOutQuint";
    case Ease::InCirc: return "InCirc";
    case Ease::OutCirc: return "OutCirc";
    case Ease::InOutCirc: return "InOutCirc";
    case Ease::OutBounce: return "OutBounce";
    case Ease::SmootherStep: return "SmootherStep";
  }
  return "?";
}

}  // namespace engine
