#include <gtest/gtest.h>
#include <stdlib.h>

#include "SoundFiles.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/OpenAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "tests/support/TempFolder.h"

// Runs on SDL's dummy audio driver, which consumes sound in real time like a
// sound card and needs none: chosen here unless the environment names a
// driver. Skipped where SDL cannot open even that.

namespace audiotest {
namespace {

using testsupport::TempFolder;

using namespace engine::audio;

class EngineAudioSdlMixer : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    device = openAudioDevice();
    if (device->name() != "sdl_mixer") GTEST_SKIP() << "no SDL audio output here";
  }

  engine::World world{engine::ClockMode::Manual};
  TempFolder folder;
  std::unique_ptr<AudioDevice> device;
};

TEST_F(EngineAudioSdlMixer, LoadsGeneratedWavAndRefusesMissingOrBrokenFiles) {
  const AudioClip clip = device->clip(writeWav(folder / "tone.wav", {.seconds = 0.25}));
  ASSERT_FALSE(clip.empty());
  EXPECT_NEAR(clip.duration(), 0.25, 0.01);  // measured after conversion to the output format
  EXPECT_EQ(device->clip(folder / "tone.wav"), clip);
  EXPECT_TRUE(device->clip(folder / "missing.wav").empty());
  EXPECT_TRUE(device->clip(writeFile(folder / "text.wav", {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'})).empty());
}

TEST_F(EngineAudioSdlMixer, PlayerDrivesRealMixerChannels) {
  const AudioClip clip = device->clip(writeWav(folder / "tone.wav", {.seconds = 2.0}));
  AudioPlayer& player = world.createNode("speaker").addComponent<AudioPlayer>(*device);
  player.setClip(clip);
  player.setLoop(true);
  player.setVolume(0.5f);
  player.play();
  EXPECT_TRUE(player.isPlaying());
  device->setListenerVolume(0.5f);
  EXPECT_FLOAT_EQ(player.heardVolume(), 0.25f);
  player.pause();
  EXPECT_TRUE(player.isPaused());
  EXPECT_FALSE(player.isPlaying());
  player.resume();
  EXPECT_TRUE(player.isPlaying());

  // More overlapping voices than the mixer starts with: channels grow.
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(device->play(clip, {}));
  for (VoiceId voice : voices) EXPECT_TRUE(device->isActive(voice)) << voice;
  for (VoiceId voice : voices) device->stop(voice);
  for (VoiceId voice : voices) EXPECT_FALSE(device->isActive(voice)) << voice;
  EXPECT_TRUE(player.isPlaying());

  player.stop();
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(EngineAudioSdlMixer, ASecondOpenFallsBackToNullAndClosingLeavesHandlesSafe) {
  const AudioClip clip = device->clip(writeWav(folder / "tone.wav"));
  EXPECT_EQ(openAudioDevice()->name(), "null");
  AudioPlayer& player = world.createNode("speaker").addComponent<AudioPlayer>(*device);
  player.setClip(clip);
  player.play();
  device.reset();
  player.play();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_NEAR(clip.duration(), 0.25, 0.01);
  EXPECT_EQ(openAudioDevice()->name(), "sdl_mixer");  // the mixer can open again
}

}  // namespace
}  // namespace audiotest
