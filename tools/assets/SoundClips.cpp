/*
 * Builds each sound effect in code from the tones, noise sweeps and thuds of Synth. makeEffect
 * finds the name in RECIPES, runs that entry's function, then scales and fades the result. Most
 * recipes start from an empty buffer and mix layers into it at offsets in seconds, so the buffer
 * grows to the end of its latest layer. Nothing is kept between calls and the noise seeds are
 * fixed, so a name gives the same samples each time.
 */
#include "SoundClips.h"

#include <functional>
#include <utility>

namespace assetgen {

namespace {

constexpr int RATE = EFFECT_SAMPLE_RATE;

// A light metallic clink: inharmonic partials that die away fast.
Samples clink(float hz, float length) {
  // Each entry is frequency ratio, level and decay time. The higher partials are weaker and die
  // sooner, so the sound starts bright and ends close to a plain sine.
  return tone(length, hz, {{1.0f, 1.0f, 0.09f}, {2.76f, 0.45f, 0.05f}, {5.40f, 0.25f, 0.03f}, {8.93f, 0.12f, 0.015f}},
              0.001f, RATE);
}

// A soft electric-piano note for the little tunes.
Samples keyNote(float midi, float length) {
  return tone(length, midiToHz(midi),
              {{1.0f, 1.0f, 0.7f}, {2.0f, 0.30f, 0.35f}, {3.0f, 0.10f, 0.2f}, {4.0f, 0.05f, 0.12f}}, 0.006f, RATE);
}

// A brighter, brassy note for the win fanfare.
Samples brassNote(float midi, float length, float decay) {
  // Harmonic n gets level 1/n and decay time decay/n. With a decay of 0.7 the third harmonic
  // starts at a third of the fundamental's level and has a time constant of about 0.23 seconds.
  std::vector<Partial> partials;
  for (int n = 1; n <= 6; ++n) partials.push_back({float(n), 1.0f / float(n), decay / float(n)});
  return tone(length, midiToHz(midi), partials, 0.015f, RATE);
}

// Both layers start at zero: the thud gives the body and the very short noise burst gives the
// contact click.
Samples buttonTap() {
  Samples out;
  mix(out, thud(0.07f, 1300.0f, 780.0f, 0.018f, RATE), 0.0f, 0.8f, RATE);
  mix(out, swish(0.02f, 3500.0f, 3000.0f, 2.0f, 0.001f, 0.004f, 11, RATE), 0.0f, 0.6f, RATE);
  return out;
}

Samples cardDeal() {
  Samples out;
  mix(out, swish(0.17f, 1800.0f, 4200.0f, 0.9f, 0.03f, 0.045f, 21, RATE), 0.0f, 1.0f, RATE);
  // The click and the thud share the offset 0.13, so the card seems to land while the 0.17 second
  // slide is still dying away.
  mix(out, swish(0.03f, 6000.0f, 5000.0f, 1.2f, 0.001f, 0.006f, 22, RATE), 0.13f, 0.9f, RATE);
  mix(out, thud(0.06f, 260.0f, 180.0f, 0.02f, RATE), 0.13f, 0.25f, RATE);
  return out;
}

Samples cardDraw() {
  Samples out;
  mix(out, swish(0.3f, 1200.0f, 2600.0f, 0.8f, 0.08f, 0.07f, 31, RATE), 0.0f, 1.0f, RATE);
  return out;
}

Samples coinJingle() {
  // Pairs of start time in seconds and pitch in hertz. The gaps are uneven on purpose, between
  // 0.06 and 0.12 seconds, so the hits do not sound like a steady beat.
  const std::array<std::pair<float, float>, 6> hits = {
      {{0.00f, 2900.0f}, {0.07f, 3400.0f}, {0.16f, 3100.0f}, {0.22f, 3700.0f}, {0.33f, 3250.0f}, {0.45f, 3550.0f}}};
  Samples out;
  float gain = 1.0f;
  for (auto [at, hz] : hits) {
    mix(out, clink(hz, 0.4f), at, gain, RATE);
    // Each clink is 18 percent weaker than the one before; the sixth is mixed at 0.82 to the fifth
    // power, about 0.37.
    gain *= 0.82f;
  }
  return out;
}

Samples coinSlide() {
  Samples out = swish(0.4f, 3000.0f, 5200.0f, 1.5f, 0.05f, 0.12f, 51, RATE);
  // Coins catching on each other: a fast, uneven flutter over the slide.
  Noise flutter(52);
  float level = 1.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    // A new level is drawn every 441 samples, which is 10 milliseconds at 44100 Hz, and held in
    // between. Noise in [-1, 1] gives levels from 0.1 to 1.0, so the slide never falls fully
    // silent through the flutter.
    if (i % 441 == 0) level = 0.55f + 0.45f * flutter.next();
    out[i] *= level;
  }
  // Mixed in after the flutter loop, so these clinks keep their own even decay. The second ends at
  // 0.56 seconds and lengthens the clip beyond the 0.4 second slide.
  mix(out, clink(3900.0f, 0.2f), 0.30f, 0.35f, RATE);
  mix(out, clink(4300.0f, 0.2f), 0.36f, 0.25f, RATE);
  return out;
}

Samples coinTick() { return clink(3800.0f, 0.14f); }

Samples hit() {
  Samples out;
  mix(out, thud(0.35f, 170.0f, 55.0f, 0.11f, RATE), 0.0f, 1.0f, RATE);
  mix(out, swish(0.06f, 900.0f, 500.0f, 0.7f, 0.001f, 0.02f, 71, RATE), 0.0f, 0.7f, RATE);
  return out;
}

Samples knock() {
  Samples out;
  // The same seed serves both passes, so the two knocks are identical apart from their start time.
  for (float at : {0.0f, 0.16f}) {
    mix(out, thud(0.2f, 220.0f, 120.0f, 0.045f, RATE), at, 1.0f, RATE);
    mix(out, swish(0.05f, 950.0f, 800.0f, 1.5f, 0.001f, 0.012f, 81, RATE), at, 0.8f, RATE);
  }
  return out;
}

Samples levelLose() {
  Samples out;
  mix(out, keyNote(69, 0.6f), 0.0f, 1.0f, RATE);
  mix(out, keyNote(65, 0.6f), 0.32f, 0.9f, RATE);
  // The last two notes start together, so the falling tune ends on a two-note chord; the clip
  // lasts 0.64 + 1.2 = 1.84 seconds.
  mix(out, keyNote(62, 1.2f), 0.64f, 0.85f, RATE);
  mix(out, keyNote(57, 1.2f), 0.64f, 0.35f, RATE);
  return out;
}

Samples levelWin() {
  Samples out;
  const std::array<float, 4> arpeggio = {72, 76, 79, 84};
  // The notes start 0.1 seconds apart and last 0.35 each, so neighbours overlap. The last one
  // starts at 0.3 and still sounds when the full chord enters at 0.45.
  for (size_t i = 0; i < arpeggio.size(); ++i) {
    mix(out, brassNote(arpeggio[i], 0.35f, 0.25f), 0.1f * float(i), 0.7f, RATE);
  }
  for (float note : {72.0f, 76.0f, 79.0f, 84.0f}) mix(out, brassNote(note, 1.3f, 0.7f), 0.45f, 0.4f, RATE);
  mix(out, tone(1.2f, midiToHz(91), {{1.0f, 1.0f, 0.4f}, {2.4f, 0.3f, 0.2f}}, 0.002f, RATE), 0.45f, 0.25f, RATE);
  return out;
}

Samples messagePing() {
  // The ratio 2.4 is no whole multiple of the base, which gives the note its bell-like colour.
  const std::vector<Partial> bell = {{1.0f, 1.0f, 0.35f}, {2.4f, 0.35f, 0.15f}, {4.0f, 0.15f, 0.08f}};
  Samples out;
  mix(out, tone(0.45f, midiToHz(83), bell, 0.002f, RATE), 0.0f, 0.8f, RATE);
  mix(out, tone(0.5f, midiToHz(88), bell, 0.002f, RATE), 0.09f, 1.0f, RATE);
  return out;
}

Samples softSlide() {
  Samples out = swish(0.22f, 700.0f, 1500.0f, 0.7f, 0.05f, 0.06f, 111, RATE);
  // One filter runs over the whole clip in order, because each output depends on the samples
  // before it. The low-pass at 3000 Hz takes the hiss off the noise.
  Biquad soften(Biquad::Kind::LowPass, RATE);
  soften.tune(3000.0f, 0.7f);
  for (float& s : out) s = soften.process(s);
  return out;
}

Samples brightSlide() { return swish(0.4f, 900.0f, 3500.0f, 0.6f, 0.15f, 0.08f, 121, RATE); }

Samples spread() {
  Samples out;
  for (int i = 0; i < 6; ++i) {
    // The gain cycles through 0.70, 0.76 and 0.82, and each card has its own seed, so the six
    // swishes do not sound like one sample repeated.
    float gain = 0.7f + 0.06f * float(i % 3);
    mix(out, swish(0.08f, 2500.0f, 4500.0f, 1.0f, 0.008f, 0.018f, uint32_t(131 + i), RATE), 0.06f * float(i), gain,
        RATE);
  }
  // 0.36 is one 0.06 step after the last swish starts at 0.30, so the thud closes the rhythm.
  mix(out, thud(0.06f, 260.0f, 180.0f, 0.02f, RATE), 0.36f, 0.3f, RATE);
  return out;
}

struct Recipe {
  std::string_view name;
  Samples (*make)();
  // This is the final peak level, so the gains inside a recipe only set the balance between its
  // layers.
  float peak;  // loudness: taps and ticks stay quieter than jingles
};

// Names are compared exactly, so "slide" and "Slide" are two different effects. Keep the array
// size equal to the number of rows: a spare row would have an empty name and a null `make`. A new
// effect also needs its name in EFFECT_NAMES.
constexpr std::array<Recipe, 14> RECIPES = {{{"ButtonTap", buttonTap, 0.55f},
                                             {"CardDeal", cardDeal, 0.7f},
                                             {"CardDraw", cardDraw, 0.65f},
                                             {"CoinJingle", coinJingle, 0.7f},
                                             {"coinSlide", coinSlide, 0.6f},
                                             {"CoinTick", coinTick, 0.5f},
                                             {"Hit", hit, 0.8f},
                                             {"Knock", knock, 0.8f},
                                             {"LevelLose", levelLose, 0.6f},
                                             {"LevelWin", levelWin, 0.75f},
                                             {"MessagePing", messagePing, 0.6f},
                                             {"slide", softSlide, 0.6f},
                                             {"Slide", brightSlide, 0.6f},
                                             {"Spread", spread, 0.7f}}};

}  // namespace

Samples makeEffect(std::string_view name) {
  for (const auto& recipe : RECIPES) {
    if (recipe.name != name) continue;
    Samples samples = recipe.make();
    normalize(samples, recipe.peak);
    // Fading comes after scaling, so a peak that lies within the first 2 or last 15 milliseconds
    // ends up below the recipe's level.
    fadeEdges(samples, 0.002f, 0.015f, RATE);
    return samples;
  }
  return {};
}

}  // namespace assetgen
