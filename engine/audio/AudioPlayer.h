#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A component that plays clips: music on one, effects on another.
//
// play() starts the player's clip from the beginning, cutting the clip's
// earlier play; playOneShot() adds a voice that overlaps the others and never
// loops. stop, pause and resume act on every voice of the player. Volume,
// mute and ignoreListenerVolume apply at once to every voice; loop applies
// from the next play(). Switching the component off stops it.
//
// A player outlives its device safely: once the device is gone every call
// does nothing and isPlaying is false.

namespace engine::audio {

class AudioPlayer : public Component {
 public:
  AudioPlayer();  // on defaultAudioDevice()
  explicit AudioPlayer(AudioDevice& device);
  ~AudioPlayer() override;

  const AudioClip& clip() const { return mClip; }
  // A different clip stops the one playing.
  void setClip(AudioClip clip);

  void play();
  void playOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  void stop();
  void pause();
  void resume();

  // Some voice is sounding (paused ones do not count).
  bool isPlaying() const;
  bool isPaused() const;
  // How loud it sounds now, listener and mute included: the loudest voice
  // still sounding; 0 when none is.
  float heardVolume() const;

  float volume() const { return mVolume; }
  void setVolume(float volume);
  bool mute() const { return mMute; }
  void setMute(bool mute);
  bool loop() const { return mLoop; }
  void setLoop(bool loop) { mLoop = loop; }
  bool ignoreListenerVolume() const { return mIgnoreListenerVolume; }
  void setIgnoreListenerVolume(bool ignore);

 protected:
  void onDisable() override { stop(); }

 private:
  struct Voice {
    VoiceId id;
    float scale;
    bool paused;
  };

  VoiceId start(const AudioClip& clip, float scale, bool loop);
  void stopMain();
  float voiceVolume(const Voice& voice) const;
  void applyVolumes();
  void forgetFinished();

  Ref<AudioDevice> mDevice;
  AudioClip mClip;
  VoiceId mMain = kNoVoice;
  std::vector<Voice> mVoices;  // the main voice and one-shots
  float mVolume = 1.0f;
  bool mMute = false;
  bool mLoop = false;
  bool mIgnoreListenerVolume = false;
};

}  // namespace engine::audio
