/*
 * Plays, pauses, preloads and unloads sounds through AudioEngine and compares its state and play
 * history with what the calls should leave. Every test runs once per device kind and expects the
 * same results from both, so game code need not care whether sound can be heard. The fixture
 * writes short generated tones and one damaged file into a temporary asset root before each engine
 * is created.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/AudioEngine.h"
#include "services/ServiceFixtures.h"
#include "support/TestSupport.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

// Each case runs with the dummy SDL audio device (decoding for real) and with no device at all.
class AudioEngineTest : public ::testing::TestWithParam<AudioEngine::Device> {
  protected:
    // The driver is chosen here because the engine is created later, in the test body. Two files
    // are real tones of 0.3 and 0.1 seconds, while the third has the right extension but no audio
    // in it.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real sound card, even on a desktop
        dir.write("data/audio/theme.ogg", makeOggTone(0.3f));
        dir.write("data/audio/sound41.ogg", makeOggTone(0.1f, 880));
        dir.write("data/audio/broken.ogg", "not a sound at all");
    }
    // Must stay declared before root: members are initialized in order, and root takes its path
    // from this directory. They are destroyed in reverse, so the scope ends before the directory
    // does.
    TempDir dir;
    AssetRootScope root{dir.path()};
};

}  // namespace

TEST_P(AudioEngineTest, BackgroundMusicFollowsPlayPauseResumeStop) {
    AudioEngine audio(GetParam());
    // Only the device itself differs between the two runs; everything checked below is the same
    // with and without one.
    EXPECT_EQ(audio.hasDevice(), GetParam() == AudioEngine::Device::System);
    ASSERT_TRUE(audio.playBackgroundMusic("data/audio/theme.ogg", true));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicPath(), "data/audio/theme.ogg");

    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // a stopped piece is not resumed
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicPath(), "data/audio/theme.ogg");  // kept loaded

    ASSERT_TRUE(audio.playBackgroundMusic("data/audio/theme.ogg", false));
    // Only the two play calls are recorded. Pause, resume and stop add nothing, and the entries
    // differ in their loop flag.
    const std::deque<AudioPlay> expected = {
        {AudioPlay::Kind::Music, "data/audio/theme.ogg", true, 1},
        {AudioPlay::Kind::Music, "data/audio/theme.ogg", false, 1},
    };
    EXPECT_EQ(audio.getPlayHistory(), expected);

    // Volumes are clamped to the range 0 to 1, so 1.7 becomes 1 and -2 becomes 0.
    audio.setBackgroundMusicVolume(1.7f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    audio.setBackgroundMusicVolume(-2);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
}

TEST_P(AudioEngineTest, EffectsArePreloadedPlayedWithGainAndUnloaded) {
    AudioEngine audio(GetParam());
    ASSERT_TRUE(audio.preloadEffect("data/audio/sound41.ogg"));
    EXPECT_TRUE(audio.isEffectLoaded("data/audio/sound41.ogg"));
    EXPECT_TRUE(audio.playEffect("data/audio/sound41.ogg", 0.5f));
    audio.unloadEffect("data/audio/sound41.ogg");
    EXPECT_FALSE(audio.isEffectLoaded("data/audio/sound41.ogg"));
    audio.unloadEffect("data/audio/sound41.ogg");  // unloading twice is harmless

    // Playing an effect that was not preloaded loads it and keeps it.
    EXPECT_TRUE(audio.playEffect("data/audio/theme.ogg"));
    EXPECT_TRUE(audio.isEffectLoaded("data/audio/theme.ogg"));
    // Preloading and unloading leave no entry. The second effect was played without a gain and is
    // recorded with 1.
    const std::deque<AudioPlay> expected = {
        {AudioPlay::Kind::Effect, "data/audio/sound41.ogg", false, 0.5f},
        {AudioPlay::Kind::Effect, "data/audio/theme.ogg", false, 1},
    };
    EXPECT_EQ(audio.getPlayHistory(), expected);
    audio.clearPlayHistory();
    EXPECT_TRUE(audio.getPlayHistory().empty());
}

TEST_P(AudioEngineTest, MissingAndDamagedFilesAreRefusedAndNothingIsRecorded) {
    AudioEngine audio(GetParam());
    // Three ways to fail: a file that does not exist, one that cannot be decoded, and a path that
    // leaves the asset root.
    for (const char* path : {"data/audio/missing.ogg", "data/audio/broken.ogg", "../outside.ogg"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(audio.preloadEffect(path, &error));
        EXPECT_FALSE(error.empty());
        // Without clearing, the message from preloadEffect would satisfy the next check even if
        // preloadBackgroundMusic gave none.
        error.clear();
        EXPECT_FALSE(audio.preloadBackgroundMusic(path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(audio.playEffect(path));
        EXPECT_FALSE(audio.playBackgroundMusic(path, true));
    }
    EXPECT_FALSE(audio.isEffectLoaded("data/audio/broken.ogg"));
    EXPECT_TRUE(audio.getPlayHistory().empty());

    // A failed load leaves the piece that was playing alone.
    ASSERT_TRUE(audio.playBackgroundMusic("data/audio/theme.ogg", true));
    // The refused piece must neither stop the theme nor replace its path, so a load has to succeed
    // before the current music is given up.
    EXPECT_FALSE(audio.playBackgroundMusic("data/audio/broken.ogg", true));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicPath(), "data/audio/theme.ogg");
}

TEST_P(AudioEngineTest, HistoryKeepsOnlyTheMostRecentPlays) {
    AudioEngine audio(GetParam());
    // Plays five more than the limit and marks the last with gain 0.25. Finding that gain at the
    // back shows that the oldest entries were dropped, not the newest refused.
    for (size_t i = 0; i < AudioEngine::kHistoryLimit + 5; ++i)
        audio.playEffect("data/audio/sound41.ogg", i == AudioEngine::kHistoryLimit + 4 ? 0.25f : 1);
    EXPECT_EQ(audio.getPlayHistory().size(), AudioEngine::kHistoryLimit);
    EXPECT_EQ(audio.getPlayHistory().back().gain, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioEngineTest,
                         ::testing::Values(AudioEngine::Device::System, AudioEngine::Device::None),
                         [](const auto& info) {
                             // The names end up in the test names, where GoogleTest accepts only
                             // letters, digits and underscores.
                             return info.param == AudioEngine::Device::System ? std::string("DummyDevice")
                                                                              : std::string("NoDevice");
                         });
