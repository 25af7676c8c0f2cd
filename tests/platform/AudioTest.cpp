/*
 * Exercises the audio interface through a backend that records instead of sounding. RecordingAudio
 * turns calls into lines of text, and the first test compares the whole text, so order counts as
 * well as content. The others read clamped volumes back and swap the process-wide backend through
 * Audio::install, which hands back the one it replaces. The last test ends with the silent backend
 * installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Audio.h"

namespace gw {
namespace {

TEST(AudioTest, RecordingKeepsEveryStartInOrder) {
    RecordingAudio audio;
    audio.playMusic("title", 0, true);
    audio.playMusic("title", 1500, true);  // the track playing goes on
    audio.playEffect("select");
    audio.playEffect("");  // nothing to play
    const int walk = audio.playLoop("move_foot");
    EXPECT_EQ(audio.playLoop(""), 0);
    EXPECT_EQ(audio.loopsPlaying(), 1);
    audio.stopLoop(walk);
    audio.stopLoop(walk);  // already stopped
    audio.stopLoop(0);
    audio.playMusic("victory", 1200, false);
    audio.stopMusic(500);
    audio.stopMusic(500);
    // The repeated title, the empty names and the second stops leave no line. Music that does not
    // loop is written as a cue.
    EXPECT_EQ(audio.text(),
              "music title\neffect select\nloop move_foot\nloop-stop move_foot\ncue victory\nmusic-stop\n");
    EXPECT_EQ(audio.effects(), (std::vector<std::string>{"select", "move_foot"}));
    EXPECT_EQ(audio.loopsPlaying(), 0);
}

TEST(AudioTest, VolumesAreClampedToZeroToOne) {
    RecordingAudio audio;
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
    struct Case {
        float music, effects, wantMusic, wantEffects;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN must come out as 0; since every comparison with it is false, a plain range check could
    // let it through.
    const Case cases[] = {{0.25f, 0.75f, 0.25f, 0.75f}, {-1, 2, 0, 1}, {nan, 0.5f, 0, 0.5f}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        audio.setVolumes(c.music, c.effects);
        EXPECT_EQ(audio.musicVolume(), c.wantMusic) << c.music;
        EXPECT_EQ(audio.effectsVolume(), c.wantEffects) << c.effects;
    }
}

TEST(AudioTest, TheGamePlaysSilentUntilABackendIsInstalled) {
    Audio::install(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudio*>(&Audio::Instance()), nullptr);
    Audio::install(std::make_unique<RecordingAudio>());
    Audio::Instance().playEffect("hit");
    auto old = Audio::install(nullptr);
    // The caller owns the replaced backend, so its record can still be read here.
    EXPECT_EQ(static_cast<RecordingAudio&>(*old).effects(), std::vector<std::string>{"hit"});
    EXPECT_NE(dynamic_cast<SilentAudio*>(&Audio::Instance()), nullptr);
}

}  // namespace
}  // namespace gw
