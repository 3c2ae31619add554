#include "MusicLoop.h"

#include <array>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

constexpr int RATE = MUSIC_SAMPLE_RATE;
constexpr float BEAT_SECONDS = 60.0f / 80.0f;  // 80 beats a minute
constexpr int BEATS_PER_BAR = 4;

struct Chord {
  float bass;
  std::array<float, 4> notes;
};

// Cmaj7, Am7, Fmaj7, G6, Cmaj7, Am7, Dm7, G: one bar each.
constexpr std::array<Chord, 8> CHORDS = {{{48, {60, 64, 67, 71}},
                                          {45, {57, 60, 64, 67}},
                                          {41, {57, 60, 64, 65}},
                                          {43, {55, 59, 62, 64}},
                                          {48, {60, 64, 67, 71}},
                                          {45, {57, 60, 64, 67}},
                                          {38, {57, 60, 62, 65}},
                                          {43, {55, 59, 62, 67}}}};

struct MelodyNote {
  float beat;
  float midi;
  float beats;
};

// A pentatonic line that ends on B, leading back to the first E.
constexpr std::array<MelodyNote, 27> MELODY = {
    {{0, 76, 1.5f},  {1.5f, 74, 0.5f},  {2, 72, 1},     {3, 67, 1},         // Cmaj7
     {4, 69, 1.5f},  {5.5f, 72, 0.5f},  {6, 76, 2},                         // Am7
     {8, 72, 1},     {9, 74, 1},        {10, 76, 1.5f}, {11.5f, 79, 0.5f},  // Fmaj7
     {12, 74, 2},    {14, 71, 1},       {15, 67, 1},                        // G6
     {16, 76, 1},    {17, 79, 1},       {18, 81, 1.5f}, {19.5f, 79, 0.5f},  // Cmaj7
     {20, 76, 1.5f}, {21.5f, 74, 0.5f}, {22, 72, 2},                        // Am7
     {24, 74, 1},    {25, 77, 1},       {26, 76, 1},    {27, 72, 1},        // Dm7
     {28, 74, 3},    {31, 71, 1}}};                                         // G

size_t sampleAt(float beat) { return size_t(std::lround(beat * BEAT_SECONDS * float(RATE))); }

// A warm pad: two slightly detuned sines with a touch of octave, swelling in
// and fading out slowly.
Samples padNote(float midi, float holdSeconds) {
  constexpr float attack = 0.9f, release = 1.4f;
  float hz = midiToHz(midi);
  Samples out(size_t((holdSeconds + release * 3.0f) * float(RATE)), 0.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / float(RATE);
    float level = t < attack ? 0.5f - 0.5f * std::cos(PI * t / attack) : 1.0f;
    if (t > holdSeconds) level *= std::exp(-(t - holdSeconds) / release);
    float w = 2.0f * PI * hz * t;
    out[i] = level * (std::sin(w) + std::sin(w * 1.003f) + 0.2f * std::sin(2.0f * w));
  }
  return out;
}

// A plucked note that stops softly at its length.
Samples pluck(float midi, float seconds, const std::vector<Partial>& partials) {
  Samples out = tone(seconds + 0.8f, midiToHz(midi), partials, 0.006f, RATE);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / float(RATE);
    if (t > seconds) out[i] *= std::exp(-(t - seconds) / 0.2f);
  }
  return out;
}

// A feedback echo that runs around the loop, so echoes of the last notes
// sound at the start. Two turns are enough for the echoes to settle.
Samples loopEcho(const Samples& dry, size_t delay, float feedback) {
  Samples wet = dry;
  for (int turn = 0; turn < 2; ++turn) {
    for (size_t i = 0; i < wet.size(); ++i) wet[i] = dry[i] + feedback * wet[(i + wet.size() - delay) % wet.size()];
  }
  return wet;
}

}  // namespace

Samples makeMusicLoop() {
  const size_t length = sampleAt(float(CHORDS.size() * BEATS_PER_BAR));
  const float barSeconds = BEAT_SECONDS * float(BEATS_PER_BAR);
  Samples music(length, 0.0f);

  const std::vector<Partial> bassTone = {{1.0f, 1.0f, 0.9f}, {2.0f, 0.25f, 0.4f}};
  for (size_t bar = 0; bar < CHORDS.size(); ++bar) {
    const auto& chord = CHORDS[bar];
    float firstBeat = float(bar * BEATS_PER_BAR);
    for (float note : chord.notes) mixLooped(music, padNote(note, barSeconds), sampleAt(firstBeat), 0.05f);
    mixLooped(music, pluck(chord.bass, BEAT_SECONDS * 1.8f, bassTone), sampleAt(firstBeat), 0.22f);
    mixLooped(music, pluck(chord.bass, BEAT_SECONDS * 1.8f, bassTone), sampleAt(firstBeat + 2), 0.16f);
  }

  const std::vector<Partial> keys = {{1.0f, 1.0f, 1.2f}, {2.0f, 0.25f, 0.6f}, {3.0f, 0.08f, 0.4f}, {4.0f, 0.05f, 0.3f}};
  Samples melody(length, 0.0f);
  for (const auto& note : MELODY) {
    mixLooped(melody, pluck(note.midi, note.beats * BEAT_SECONDS, keys), sampleAt(note.beat), 0.2f);
  }
  melody = loopEcho(melody, sampleAt(0.75f), 0.28f);
  for (size_t i = 0; i < length; ++i) music[i] += melody[i];

  normalize(music, 0.6f);
  return music;
}

}  // namespace assetgen
