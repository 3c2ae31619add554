#pragma once
// Small sound-synthesis blocks: seeded noise, filters, envelopes, additive
// tones and mixing. Every clip is built from these, so the output depends on
// nothing but the code and its fixed seeds.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

inline constexpr float PI = 3.14159265358979f;

using Samples = std::vector<float>;

// White noise in [-1, 1] from a fixed seed (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t seed) : mState(seed ? seed : 0x9E3779B9u) {}
  float next();

 private:
  uint32_t mState;
};

// A second-order filter (the usual audio-cookbook forms); its centre or
// corner can move from sample to sample for sweeps.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, int sampleRate) : mKind(kind), mRate(float(sampleRate)) {}
  void tune(float frequency, float q);
  float process(float x);

 private:
  Kind mKind;
  float mRate;
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Rises as a smooth curve over `attack` seconds, then decays exponentially
// with the time constant `decay`.
float envelope(float t, float attack, float decay);

float midiToHz(float note);

// One partial of an additive tone: frequency ratio, level and decay time.
struct Partial {
  float ratio;
  float level;
  float decay;
};

// A struck or plucked tone: sines at the partials' ratios, each decaying on
// its own, after a short attack.
Samples tone(float seconds, float hz, const std::vector<Partial>& partials, float attack, int sampleRate);

// Band-passed noise whose centre glides from `fromHz` to `toHz`: paper and
// felt sounds.
Samples swish(float seconds, float fromHz, float toHz, float q, float attack, float decay, uint32_t seed,
              int sampleRate);

// A sine whose pitch falls from `fromHz` to `toHz`: thuds and knocks.
Samples thud(float seconds, float fromHz, float toHz, float decay, int sampleRate);

// Adds `part` times `gain` into `out` from `atSeconds`, growing `out` as needed.
void mix(Samples& out, const Samples& part, float atSeconds, float gain, int sampleRate);

// Adds `part` into a loop of `out.size()` samples, wrapping its tail around
// to the start so the loop joins without a seam.
void mixLooped(Samples& out, const Samples& part, size_t atSample, float gain);

// Scales so the loudest sample reaches `peak`.
void normalize(Samples& samples, float peak);

// Short fades at both ends so a clip starts and stops without a click.
void fadeEdges(Samples& samples, float inSeconds, float outSeconds, int sampleRate);

}  // namespace assetgen
