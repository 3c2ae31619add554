/*
 * Runs SoundManager in a small world with a silent device and checks its music, its effects, its
 * saved switches and the rule that only one manager stays. The manager keeps its instance, events
 * and asset folder in statics, and preferences and service hooks are shared as well, so the
 * fixture sets them up for each test and puts them back afterwards. Tests add a manager and
 * advance one frame before they look at it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"
#include "tests/support/TempFolder.h"

namespace {

using game::AudioClips;
using game::PlayerPreference;
using game::audio::SoundManager;

// A world with a silent device that keeps every state, preferences in a
// fresh folder, and the clips of a folder the test fills.
class Sound : public testing::Test {
 protected:
  // The store must be in place before the first-launch setup, which works on the preferences.
  // PlayerPreference gets only a raw pointer; the fixture keeps ownership.
  Sound() {
    mStore = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(mFolder / "data"));
    PlayerPreference::setStore(mStore.get());
    PlayerPreference::SetupGamePreferenceOnFirstLaunch();
    game::ServiceHooks::reset();
    // Every clip but Knock, and the music.
    const std::filesystem::path built = GINRUMMY_BUILD_ASSET_DIR;
    // Creates assets along with FX. The copy of the music folder below needs that parent, because
    // copying a directory creates only the last level.
    std::filesystem::create_directories(mFolder / "assets" / "FX");
    std::filesystem::copy(built / "music", mFolder / "assets" / "music");
    for (const auto& entry : std::filesystem::directory_iterator(built / "FX"))
      if (entry.path().stem() != "Knock") std::filesystem::copy(entry.path(), mFolder / "assets" / "FX");
    SoundManager::setAssetFolder(mFolder / "assets");
  }

  // Runs before any member is destroyed, so the preferences let go of the store while it still
  // exists. Clearing the events drops listeners that captured a finished test's locals.
  ~Sound() override {
    SoundManager::setAssetFolder(GINRUMMY_BUILD_ASSET_DIR);
    SoundManager::onMusicToggleEvent.clear();
    SoundManager::onFXToggleEvent.clear();
    game::ServiceHooks::reset();
    PlayerPreference::setStore(nullptr);
  }

  SoundManager& addManager(const char* name = "Sound") {
    SoundManager::Settings settings;
    settings.musicVolume = 0.4f;
    settings.sfxVolume = 0.8f;
    settings.device = &device;
    // Reads the member at each call, so a test can change musicClip after the manager has started.
    settings.backgroundMusicClip = [this] { return musicClip; };
    return world.createNode(name).addComponent<SoundManager>(settings);
  }

  // Declared first and so destroyed last: the folder outlives the store whose files lie in it.
  testsupport::TempFolder mTemp{"ginrummy-sound"};
  const std::filesystem::path mFolder = mTemp.path();
  // What the skin names as its music; the scene reads it at every start.
  std::string musicClip = "music/background.wav";
  std::unique_ptr<engine::KeyValueStore> mStore;
  // The world comes before the device, which points at the world's clock.
  engine::World world{engine::ClockMode::Manual};
  engine::audio::NullAudioDevice device{&world.clock()};
};

TEST_F(Sound, StartsTheMusicLoopWithTheScenesVolumes) {
  SoundManager& sound = addManager();
  world.advanceFrames(1);
  ASSERT_EQ(SoundManager::instance, &sound);
  EXPECT_TRUE(sound.musicSource()->isPlaying());
  EXPECT_TRUE(sound.musicSource()->loop());
  // These are the values addManager puts into the settings.
  EXPECT_FLOAT_EQ(sound.musicSource()->volume(), 0.4f);
  EXPECT_FLOAT_EQ(sound.sfxSource()->volume(), 0.8f);
  EXPECT_TRUE(sound.musicSource()->ignoreListenerVolume());
  EXPECT_NE(sound.musicSource()->clip().path().find("background"), std::string::npos);
}

TEST_F(Sound, EachStartOfTheMusicPlaysTheClipNamedThen) {
  musicClip.clear();
  SoundManager& sound = addManager();
  world.advanceFrames(1);
  EXPECT_TRUE(sound.musicSource()->clip().empty()) << "a skin without music";

  musicClip = "music/background.wav";
  // The switch only mutes a player that is running. Once it is stopped, the first toggle turns
  // music off and the second turns it on and starts it, which asks for the clip's name again.
  sound.musicSource()->stop();
  sound.ToggleMusic();
  sound.ToggleMusic();
  EXPECT_TRUE(sound.musicSource()->isPlaying());
  EXPECT_EQ(sound.musicSource()->clip().path(), (mFolder / "assets" / "music" / "background.wav").string());
}

TEST_F(Sound, DisabledEffectsLeaveThePlayerAlone) {
  // Every way to start an effect, by name or by clip. The jingle ignores the manager it is given
  // because it goes through the service hook, which leads to the same effects player.
  const std::vector<std::pair<const char*, std::function<void(SoundManager&)>>> calls{
      {"PlaySound by name", [](SoundManager& s) { s.PlaySound(AudioClips::CardDeal, 0.3f); }},
      {"PlaySound of a clip", [](SoundManager& s) { s.PlaySound(s.LoadAudioClipWithName(AudioClips::Hit), 0.3f); }},
      {"PlayOneShot by name", [](SoundManager& s) { s.PlayOneShot(AudioClips::CardDraw, 0.3f); }},
      {"PlayOneShot of a clip",
       [](SoundManager& s) { s.PlayOneShot(s.LoadAudioClipWithName(AudioClips::Spread), 0.3f); }},
      {"the coin jingle", [](SoundManager&) { game::ServiceHooks::get().playCoinJingle(); }},
  };
  SoundManager& sound = addManager();
  world.advanceFrames(1);
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    PlayerPreference::setIsSFXEnabled(true);
    call(sound);
    // Shows that the call really makes a sound. Without this, a call that never plays anything
    // would pass the disabled half as well.
    EXPECT_TRUE(sound.sfxSource()->isPlaying()) << "plays while enabled";
    sound.StopAllSFX();
    // The call may have left its own 0.3 on the player. Going back to 0.8 lets the check below
    // notice a disabled call that still sets the volume.
    sound.sfxSource()->setVolume(0.8f);

    PlayerPreference::setIsSFXEnabled(false);
    // Taken after the enabled call, so a disabled call that swaps the clip would show.
    const engine::audio::AudioClip clipBefore = sound.sfxSource()->clip();
    call(sound);
    EXPECT_FALSE(sound.sfxSource()->isPlaying());
    EXPECT_FLOAT_EQ(sound.sfxSource()->volume(), 0.8f);
    EXPECT_TRUE(sound.sfxSource()->clip() == clipBefore);
  }
}

TEST_F(Sound, AMissingClipIsIgnoredAndRememberedEmpty) {
  SoundManager& sound = addManager();
  world.advanceFrames(1);
  // Knock is the one effect the fixture leaves out of the folder.
  sound.PlaySound(AudioClips::Knock, 1.0f);
  sound.PlayOneShot(AudioClips::Knock, 1.0f);
  EXPECT_FALSE(sound.sfxSource()->isPlaying());
  ASSERT_EQ(sound.audioClipsMap().count(AudioClips::Knock), 1u);
  EXPECT_TRUE(sound.audioClipsMap().at(AudioClips::Knock).empty());
  // Two failed plays share one entry, and nothing else has been loaded so far.
  EXPECT_EQ(sound.audioClipsMap().size(), 1u);

  // slide and Slide are two clips.
  EXPECT_FALSE(sound.LoadAudioClipWithName(AudioClips::slide) == sound.LoadAudioClipWithName(AudioClips::Slide));
  // Asking twice for the same name gives an equal clip, so the inequality above comes from the
  // names.
  EXPECT_TRUE(sound.LoadAudioClipWithName(AudioClips::Slide) == sound.LoadAudioClipWithName(AudioClips::Slide));
}

TEST_F(Sound, SwitchesPersistAndAreAnnounced) {
  SoundManager& sound = addManager();
  world.advanceFrames(1);
  std::vector<bool> music, fx;
  // The events carry the muted state, the opposite of the enabled preference: switching off sends
  // true.
  SoundManager::onMusicToggleEvent.subscribe([&](bool muted) { music.push_back(muted); });
  SoundManager::onFXToggleEvent.subscribe([&](bool muted) { fx.push_back(muted); });

  sound.ToggleMusic();
  EXPECT_FALSE(PlayerPreference::isMusicEnabled());
  EXPECT_TRUE(sound.musicSource()->mute());
  sound.ToggleFX();
  EXPECT_FALSE(PlayerPreference::isSFXEnabled());
  EXPECT_TRUE(sound.sfxSource()->mute());

  // Unmuting a stopped music player starts the loop from the beginning.
  sound.musicSource()->stop();
  sound.ToggleMusic();
  EXPECT_TRUE(PlayerPreference::isMusicEnabled());
  EXPECT_TRUE(sound.musicSource()->isPlaying());
  sound.ToggleFX();
  EXPECT_TRUE(PlayerPreference::isSFXEnabled());

  // One call for each toggle, in order. Stopping the player in between announces nothing.
  EXPECT_EQ(music, (std::vector<bool>{true, false}));
  EXPECT_EQ(fx, (std::vector<bool>{true, false}));

  sound.PauseBGMusic();
  EXPECT_FALSE(sound.musicSource()->isPlaying());
  sound.ResumeBGMusic();
  EXPECT_TRUE(sound.musicSource()->isPlaying());
}

TEST_F(Sound, ASecondManagerRemovesItselfAndTheFirstPlaysOn) {
  SoundManager& first = addManager("First");
  world.advanceFrames(1);
  addManager("Second");
  // The second manager withdraws during this frame, when it finds an instance already set.
  world.advanceFrames(1);
  EXPECT_EQ(SoundManager::instance, &first);
  EXPECT_EQ(world.scenes().findNode("Second"), nullptr);
  EXPECT_TRUE(first.musicSource()->isPlaying());

  // Music switched off at start: nothing plays until it is switched on.
  first.node().destroy();
  world.advanceFrames(1);
  EXPECT_EQ(SoundManager::instance, nullptr);
  // Set before the manager is added, because this case is about the preference it finds at its
  // start.
  PlayerPreference::setIsMusicEnabled(false);
  SoundManager& quiet = addManager("Quiet");
  world.advanceFrames(1);
  EXPECT_FALSE(quiet.musicSource()->isPlaying());
  // Resuming must not get round the switch: music that is off stays off.
  quiet.ResumeBGMusic();
  EXPECT_FALSE(quiet.musicSource()->isPlaying());
}

}  // namespace
