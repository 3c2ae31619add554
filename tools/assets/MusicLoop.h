#pragma once
// The background music: a calm loop of soft chords, a bass and a simple
// melody. Every note's tail wraps around to the start, so the last sample
// leads straight into the first and the loop has no seam.
#include "Synth.h"

namespace assetgen {

inline constexpr int MUSIC_SAMPLE_RATE = 22050;

Samples makeMusicLoop();

}  // namespace assetgen
