/*
 * Drives AudioPlayer through the silent NullAudioDevice, which reckons what is still playing from
 * the world's manual clock. Tests start clips, advance the clock by hand and ask the player what
 * it plays, so no sound hardware or real waiting is involved. The last two tests build their own
 * device, to see what happens once it is destroyed and when it has no clock.
 */
#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "tests/support/TempFolder.h"

namespace audiotest {
namespace {

using testsupport::TempFolder;

using namespace engine::audio;

// Member order matters: the device points at the world's clock, and the clips and the player need
// the device. Destruction runs the other way, so the device goes before the world and its players.
class EngineAudioNull : public testing::Test {
 protected:
  engine::World world{engine::ClockMode::Manual};
  NullAudioDevice device{&world.clock()};
  TempFolder folder;
  AudioClip oneSecond = device.clip(writeWav(folder / "second.wav", {.seconds = 1.0}));
  AudioClip fifthSecond = device.clip(writeWav(folder / "fifth.wav", {.seconds = 0.2}));
  AudioPlayer& player = world.createNode("speaker").addComponent<AudioPlayer>(device);

  void wait(double seconds) { world.advance(seconds); }
};

TEST_F(EngineAudioNull, ClipsAreLoadedOnceAndMissingOnesAreEmptyAndRemembered) {
  EXPECT_EQ(device.clip(folder / "second.wav"), oneSecond);
  EXPECT_NEAR(oneSecond.duration(), 1.0, 1e-3);
  EXPECT_EQ(oneSecond.path(), (folder / "second.wav").string());

  const AudioClip missing = device.clip(folder / "FX" / "CardDeal");
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(missing.duration(), 0.0);
  writeWav(folder / "late.wav");
  EXPECT_FALSE(device.clip(folder / "late.wav").empty());
  std::filesystem::remove(folder / "late.wav");
  EXPECT_FALSE(device.clip(folder / "late.wav").empty());  // cached: the file is not read again
  // The four are second, fifth, the missing CardDeal and late: a failed load takes a cache entry
  // as well.
  EXPECT_EQ(device.cachedClipCount(), 4u);

  player.setClip(missing);
  player.play();
  player.playOneShot(missing);
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(EngineAudioNull, LoopingClipPlaysUntilStoppedAndPauseHoldsIt) {
  player.setClip(fifthSecond);
  player.setLoop(true);
  player.play();
  // Long enough for 25 rounds of the 0.2 s clip.
  wait(5.0);
  EXPECT_TRUE(player.isPlaying());
  player.pause();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(player.isPaused());
  player.resume();
  EXPECT_TRUE(player.isPlaying());
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.isPaused());
}

TEST_F(EngineAudioNull, AClipThatDoesNotLoopEndsAfterItsLengthNotCountingPauses) {
  player.setClip(oneSecond);
  player.play();
  wait(0.5);
  player.pause();
  // Longer than the whole clip, so a pause that counted as playing time would end it here.
  wait(3.0);
  player.resume();
  wait(0.4);
  EXPECT_TRUE(player.isPlaying());  // 0.9 s heard
  // Now 1.1 s heard, past the clip's 1.0 s.
  wait(0.2);
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(EngineAudioNull, PlayCutsTheEarlierPlayButOneShotsOverlap) {
  player.setClip(oneSecond);
  player.play();
  wait(0.5);
  player.setClip(fifthSecond);
  player.play();
  // The second play began at 0.5 s and ended at 0.7 s; the time is now 0.8 s.
  wait(0.3);
  EXPECT_FALSE(player.isPlaying());  // the first play was cut, not left to end at 1.0 s

  player.playOneShot(oneSecond);
  wait(0.5);
  player.playOneShot(oneSecond);
  player.play();  // the clip's own play leaves one-shots alone
  // Counted from the first one-shot the time is now 1.2 s. That one ended at 1.0 s and the 0.2 s
  // clip at 0.7 s, so only the second one-shot, due to end at 1.5 s, can still be heard.
  wait(0.7);
  EXPECT_TRUE(player.isPlaying());  // the second one-shot, at 0.7 s
  player.stop();                    // stops every voice
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(EngineAudioNull, HeardVolumeCombinesVolumeMuteAndListener) {
  AudioPlayer& music = world.createNode("music").addComponent<AudioPlayer>(device);
  music.setIgnoreListenerVolume(true);
  for (AudioPlayer* p : {&player, &music}) {
    p->setClip(oneSecond);
    p->setLoop(true);
    p->setVolume(0.5f);
    p->play();
  }
  device.setListenerVolume(0.4f);
  // 0.5 of its own volume times 0.4 of the listener's; the music leaves out the second factor.
  EXPECT_FLOAT_EQ(player.heardVolume(), 0.2f);
  EXPECT_FLOAT_EQ(music.heardVolume(), 0.5f);

  player.setMute(true);
  EXPECT_EQ(player.heardVolume(), 0.0f);
  EXPECT_TRUE(player.isPlaying());  // muted, still going
  player.setMute(false);
  player.setVolume(7.0f);
  EXPECT_EQ(player.volume(), 1.0f);
  // NaN fails every ordered comparison, so a plain clamp could let it through; it has to come out
  // as 0.
  player.setVolume(std::nanf(""));
  EXPECT_EQ(player.volume(), 0.0f);
  player.setVolume(1.0f);
  player.playOneShot(oneSecond, 0.5f);
  device.setListenerVolume(1.0f);
  // The one-shot's scale of 0.5 belongs to that voice alone and does not lower the player's own
  // figure.
  EXPECT_FLOAT_EQ(player.heardVolume(), 1.0f);
  player.setIgnoreListenerVolume(true);
  device.setListenerVolume(0.0f);
  EXPECT_FLOAT_EQ(player.heardVolume(), 1.0f);
}

TEST_F(EngineAudioNull, SwitchingThePlayerOffStopsIt) {
  player.setClip(oneSecond);
  player.setLoop(true);
  player.play();
  player.node().setActive(false);
  // Switching the node on again must not restart the clip, even a looping one.
  player.node().setActive(true);
  EXPECT_FALSE(player.isPlaying());
}

TEST(EngineAudioDevice, PlayersOutliveTheirDeviceAndTheFactoryFallsBackToNull) {
  engine::World world{engine::ClockMode::Manual};
  TempFolder folder;
  auto device = openAudioDevice({.forceNull = true, .clock = &world.clock()});
  EXPECT_EQ(device->name(), "null");
  const AudioClip clip = device->clip(writeWav(folder / "a.wav"));
  AudioPlayer& player = world.createNode("speaker").addComponent<AudioPlayer>(*device);
  player.setClip(clip);
  player.setLoop(true);
  player.play();
  // The player and the clip both remain after this. The player's calls must then do nothing, and
  // the clip must still know its path.
  device.reset();
  EXPECT_FALSE(player.isPlaying());
  player.play();
  player.setVolume(0.3f);
  player.stop();
  EXPECT_EQ(clip.path(), (folder / "a.wav").string());
}

// With no clock the device cannot tell how much of a clip has passed. A one-shot still gets a real
// voice id but counts as finished at once, a loop stays active, and an empty clip gets no voice at
// all.
TEST(EngineAudioDevice, WithoutAClockAOneShotEndsAtOnceAndALoopPlays) {
  TempFolder folder;
  NullAudioDevice device;
  const AudioClip clip = device.clip(writeWav(folder / "a.wav"));
  const VoiceId once = device.play(clip, {});
  const VoiceId looping = device.play(clip, {.loop = true});
  EXPECT_NE(once, kNoVoice);
  EXPECT_FALSE(device.isActive(once));
  EXPECT_TRUE(device.isActive(looping));
  EXPECT_EQ(device.play(AudioClip{}, {}), kNoVoice);
}

}  // namespace
}  // namespace audiotest
