/*
 * Simulates voices with arithmetic on clock readings alone: starting stamps a record, pausing
 * adjusts it, and voiceActive works out the answer when asked, so nothing needs a per-frame
 * update.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/audio/ClipInfo.h"
#include "engine/core/Log.h"

namespace engine::audio {

std::shared_ptr<const ClipData> NullAudioDevice::loadClip(const std::filesystem::path& path) {
  const std::optional<double> seconds = readClipSeconds(path);
  if (!seconds) {
    log::message("audio: no clip at " + path.string());
    return nullptr;
  }
  return std::make_shared<ClipData>(path.string(), *seconds);
}

bool NullAudioDevice::startVoice(VoiceId voice, const ClipData& clip, bool loop, float) {
  mVoices[voice] = Voice{clip.seconds(), loop, now(), -1.0, 0.0};
  return true;
}

void NullAudioDevice::pauseVoice(VoiceId voice, bool paused) {
  const auto found = mVoices.find(voice);
  if (found == mVoices.end()) return;
  Voice& v = found->second;
  if (paused && v.pausedAt < 0.0) {
    v.pausedAt = now();
  } else if (!paused && v.pausedAt >= 0.0) {
    // A 3 second clip started at 10, paused at 11 and resumed at 15 has pausedFor 4, so it ends at
    // 17.
    v.pausedFor += now() - v.pausedAt;
    v.pausedAt = -1.0;
  }
}

bool NullAudioDevice::voiceActive(VoiceId voice) const {
  const auto found = mVoices.find(voice);
  if (found == mVoices.end()) return false;
  const Voice& v = found->second;
  if (v.loop) return true;
  if (mClock == nullptr) return false;
  // While paused, time stands still at the pause moment, because pausedFor gains the span only on
  // resume.
  const double until = v.pausedAt >= 0.0 ? v.pausedAt : now();
  return until - v.startedAt - v.pausedFor < v.seconds;
}

}  // namespace engine::audio
