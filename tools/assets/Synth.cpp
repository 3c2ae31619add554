/*
 * Generates and combines sample buffers for the clips. tone, swish and thud each return a new
 * buffer of seconds times sample rate, rounded down; swish feeds Noise through a Biquad that it
 * retunes for each sample. mix and mixLooped add such buffers into a larger one, and normalize and
 * fadeEdges then finish it in place. Noise and Biquad carry state from call to call, so their
 * calls must follow sample order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

float Noise::next() {
  // These steps turn a nonzero state into another nonzero state, while zero would stay zero
  // forever; that is why the constructor replaces a zero seed.
  mState ^= mState << 13;
  mState ^= mState >> 17;
  mState ^= mState << 5;
  // Dividing by 2 to the 31st maps the 32-bit state to 0..2, and subtracting 1 centres it.
  return float(mState) / 2147483648.0f - 1.0f;
}

void Biquad::tune(float frequency, float q) {
  // Keeps the frequency below half the sample rate, where the formulas stop working; at 44100 Hz
  // the upper limit is 19845 Hz. `q` must be above zero, as it is a divisor below.
  frequency = std::clamp(frequency, 10.0f, mRate * 0.45f);
  float w = 2.0f * PI * frequency / mRate;
  float alpha = std::sin(w) / (2.0f * q);
  float cosW = std::cos(w);
  float a0 = 1.0f + alpha;
  switch (mKind) {
    case Kind::LowPass:
      b0 = (1.0f - cosW) / 2.0f;
      b1 = 1.0f - cosW;
      b2 = b0;
      break;
    case Kind::HighPass:
      b0 = (1.0f + cosW) / 2.0f;
      b1 = -(1.0f + cosW);
      b2 = b0;
      break;
    case Kind::BandPass:
      b0 = alpha;
      b1 = 0.0f;
      b2 = -alpha;
      break;
  }
  // process has no a0 term, so the other coefficients are all scaled by it here.
  b0 /= a0;
  b1 /= a0;
  b2 /= a0;
  a1 = -2.0f * cosW / a0;
  a2 = (1.0f - alpha) / a0;
}

float Biquad::process(float x) {
  // The last two inputs and outputs are the filter's memory. tune leaves them alone, so a sweep
  // goes on without a restart.
  float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return y;
}

float envelope(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) {
    float x = t / attack;
    // This curve is flat at both ends: a quarter of the way in gives 0.156 and halfway gives 0.5.
    // It reaches 1 where the decay starts at 1, so there is no jump.
    return x * x * (3.0f - 2.0f * x);
  }
  return std::exp(-(t - attack) / decay);
}

// Note 69 is 440 Hz and each 12 notes double it, so 81 gives 880 Hz.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

Samples tone(float seconds, float hz, const std::vector<Partial>& partials, float attack, int sampleRate) {
  Samples out(size_t(seconds * float(sampleRate)), 0.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / float(sampleRate);
    float rise = t < attack ? t / attack : 1.0f;
    float value = 0.0f;
    for (const auto& partial : partials) {
      // The levels are simply summed, so the result can exceed 1 until it is normalized.
      value += partial.level * std::exp(-t / partial.decay) * std::sin(2.0f * PI * hz * partial.ratio * t);
    }
    out[i] = value * rise;
  }
  return out;
}

Samples swish(float seconds, float fromHz, float toHz, float q, float attack, float decay, uint32_t seed,
              int sampleRate) {
  Samples out(size_t(seconds * float(sampleRate)), 0.0f);
  Noise noise(seed);
  Biquad band(Biquad::Kind::BandPass, sampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float progress = float(i) / float(out.size());
    float t = float(i) / float(sampleRate);
    // The glide is even in pitch, not in hertz: halfway from 1000 to 4000 Hz it is at 2000. Both
    // ends must be above zero.
    band.tune(fromHz * std::pow(toHz / fromHz, progress), q);
    out[i] = band.process(noise.next()) * envelope(t, attack, decay);
  }
  return out;
}

Samples thud(float seconds, float fromHz, float toHz, float decay, int sampleRate) {
  Samples out(size_t(seconds * float(sampleRate)), 0.0f);
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / float(sampleRate);
    float hz = toHz + (fromHz - toHz) * std::exp(-t / (decay * 0.5f));
    // The phase is summed up step by step because the pitch changes; computing it from `t` times
    // the current pitch would bend the sweep.
    phase += 2.0f * PI * hz / float(sampleRate);
    out[i] = std::sin(phase) * envelope(t, 0.002f, decay);
  }
  return out;
}

void mix(Samples& out, const Samples& part, float atSeconds, float gain, int sampleRate) {
  auto start = size_t(std::max(0.0f, atSeconds) * float(sampleRate));
  // Grows only when the part reaches past the end, and new space starts silent. A negative start
  // time counts as zero.
  if (out.size() < start + part.size()) out.resize(start + part.size(), 0.0f);
  for (size_t i = 0; i < part.size(); ++i) out[start + i] += part[i] * gain;
}

void mixLooped(Samples& out, const Samples& part, size_t atSample, float gain) {
  if (out.empty()) return;
  // The modulo also handles a part longer than the loop, which then wraps more than once; the
  // check above avoids a modulo by zero.
  for (size_t i = 0; i < part.size(); ++i) out[(atSample + i) % out.size()] += part[i] * gain;
}

void normalize(Samples& samples, float peak) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  // Silence has no peak to scale and would divide by zero.
  if (loudest <= 0.0f) return;
  for (float& s : samples) s *= peak / loudest;
}

void fadeEdges(Samples& samples, float inSeconds, float outSeconds, int sampleRate) {
  // Fades are limited to the clip's length. The very first and very last samples become exactly
  // zero, and in a short clip the two fades may overlap and multiply.
  auto fadeIn = std::min(samples.size(), size_t(inSeconds * float(sampleRate)));
  auto fadeOut = std::min(samples.size(), size_t(outSeconds * float(sampleRate)));
  for (size_t i = 0; i < fadeIn; ++i) samples[i] *= float(i) / float(fadeIn);
  for (size_t i = 0; i < fadeOut; ++i) samples[samples.size() - 1 - i] *= float(i) / float(fadeOut);
}

}  // namespace assetgen
