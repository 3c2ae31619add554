#pragma once
// The music and the sound effects of the whole game: one instance for the
// life of the application (a copy in a later scene removes itself), reached
// through SoundManager::instance. The player's music and effect switches live
// in the preferences and are honoured at every call.
//
//   if (auto* sound = game::audio::SoundManager::instance)
//     sound->PlayOneShot(game::AudioClips::CardDeal, 1.0f);
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "audio/AudioClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

namespace game::audio {

class SoundManager : public engine::Singleton<SoundManager> {
 public:
  struct Settings {
    float musicVolume = 0.6f;
    float sfxVolume = 1.0f;
    // The device both players use; the engine's default device when null.
    engine::audio::AudioDevice* device = nullptr;
    // The current skin's background clip, relative to the asset folder, asked
    // at each start of the music (the skin may change meanwhile). Empty, or
    // unset, means no music.
    std::function<std::string()> backgroundMusicClip;
  };

  SoundManager() = default;
  explicit SoundManager(Settings settings) : mSettings(std::move(settings)) {}

  // Where the clips are read from: "FX/<name>.wav" and the background clip,
  // relative to this folder. The build's asset folder by default.
  static void setAssetFolder(std::filesystem::path folder);
  static const std::filesystem::path& assetFolder();

  // true when the sound was muted, false when it was unmuted.
  static inline engine::Event<bool> onMusicToggleEvent;
  static inline engine::Event<bool> onFXToggleEvent;

  float musicVolume() const { return mSettings.musicVolume; }
  float sfxVolume() const { return mSettings.sfxVolume; }
  engine::audio::AudioPlayer* musicSource() const { return mMusic.get(); }
  engine::audio::AudioPlayer* sfxSource() const { return mSfx.get(); }

  // The background clip the settings name, started when music is enabled.
  void PlayBGMusic();
  // Replaces what the effect player plays (a second effect cuts the first).
  void PlaySound(AudioClips clip, float volume);
  void PlaySound(const engine::audio::AudioClip& clip, float volume);
  // Plays over what is playing (effects overlap).
  void PlayOneShot(AudioClips clip, float volume);
  void PlayOneShot(const engine::audio::AudioClip& clip, float volume);
  // Loaded on first use and kept; a missing file is kept as an empty clip.
  engine::audio::AudioClip LoadAudioClipWithName(AudioClips clip);
  const std::map<AudioClips, engine::audio::AudioClip>& audioClipsMap() const { return mClips; }

  void ToggleMusic();
  void MuteMusic();
  void UnMuteMusic();
  void ToggleFX();
  void MuteSFX();
  void UnMuteSFX();
  void StopAllSFX();
  void PauseBGMusic();
  void ResumeBGMusic();

 protected:
  void awakeInstance() override;
  void destroyInstance() override;
  void start() override;

 private:
  engine::audio::AudioDevice& device() const;
  bool canPlayEffect(const engine::audio::AudioClip& clip) const;

  Settings mSettings;
  engine::Ref<engine::audio::AudioPlayer> mMusic;
  engine::Ref<engine::audio::AudioPlayer> mSfx;
  std::map<AudioClips, engine::audio::AudioClip> mClips;
};

}  // namespace game::audio
