// Music, sound effects and haptics with their stored switches, on the silent audio device and a
// recording haptics backend.
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/test_harness.h"
#include "platform/android/android_haptics.h"
#include "platform/haptics/haptics.h"
#include "services/audio_haptics/audio_services.h"
#include "services/audio_haptics/music_controller.h"
#include "services/audio_haptics/music_play_interface.h"
#include "services/audio_haptics/sound_player.h"
#include "services/audio_haptics/sound_playing_interface.h"
#include "services/audio_haptics/sounds_controller.h"
#include "services/audio_haptics/switch_marks.h"
#include "services/audio_haptics/vibration_manager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Fixture with the audio system on no real device and a haptics backend that only records what is
// played. It does not start the audio services itself: the tests call EnsureAudioServices when
// ready, because some of them must first put switch values in the store for the services to read.
class AudioHapticsTest : public ::testing::Test {
protected:
    AudioHapticsTest() {
        engine::AudioSettings settings;
        settings.openDevice = false;
        h.GetEngine().AddModule(std::make_unique<engine::AudioSystem>(settings));
        auto recorder = std::make_unique<platform::RecordingHaptics>();
        // The raw pointer has to be taken before the move below, which leaves `recorder` empty.
        // From then on Haptics owns the object, and `haptics` is good only until the next Install.
        haptics = recorder.get();
        platform::Haptics::Install(std::move(recorder));
    }
    // The installed backend is global, so it is taken out here and not left for the next test. The
    // body runs before the members go, so the harness still exists at this point.
    ~AudioHapticsTest() override { platform::Haptics::Install(nullptr); }

    // Counts the effects still sounding: each one lives on an object with a SoundPlayer, which
    // goes away when its clip ends.
    int SoundObjects() { return static_cast<int>(engine::FindAllComponents<SoundPlayer>().size()); }

    engine::testing::Harness h;
    platform::RecordingHaptics* haptics = nullptr;
};

TEST_F(AudioHapticsTest, AFirstStartSwitchesBothOnPlaysTheMenuMusicAndFeelsOneSuccess) {
    EnsureAudioServices();
    h.Frame();
    // The fallback of -1 tells a key that was never written from a stored 0 or 1, so this passes
    // only if the start itself wrote the switch.
    EXPECT_EQ(engine::Store::GetInt(MusicController::MUSIC_KEY, -1), 1);
    EXPECT_EQ(engine::Store::GetInt(VibrationManager::VIBRATION_KEY, -1), 1);
    ASSERT_NE(MusicController::Instance(), nullptr);
    EXPECT_TRUE(MusicController::Instance()->IsPlaying());
    EXPECT_EQ(MusicController::Instance()->CurrentTrack(), MusicController::Track::Menu);
    // The whole list is compared, so a second confirmation or one of another type would fail as
    // well.
    EXPECT_EQ(haptics->played, std::vector<HapticTypes>{HapticTypes::Success});
}

TEST_F(AudioHapticsTest, WithMusicOffNoEffectPlaysGameMusicOnlyPausesAndSwitchingOnResumesTheSameClip) {
    EnsureAudioServices();
    h.Frame();
    MusicController* music = MusicController::Instance();
    MusicPlayInterface::Instance()->UpdateState(0);
    EXPECT_FALSE(music->IsPlaying());
    SoundsController::Instance()->Play(SoundsController::SoundName::ButtonClick);
    SoundsController::Instance()->PlayMerge(8);
    h.Frame();
    // Both requests above were dropped while the switch was off, so no sound object was ever made,
    // not even a silent one.
    EXPECT_EQ(SoundObjects(), 0);
    // Asking for the game music while switched off must not change the track. Otherwise switching
    // on again would start another clip than the one that was paused.
    music->PlayGameMusic();
    EXPECT_EQ(music->CurrentTrack(), MusicController::Track::Menu);
    MusicPlayInterface::Instance()->UpdateState(1);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->CurrentTrack(), MusicController::Track::Menu);
}

TEST_F(AudioHapticsTest, TheVibrationSwitchConfirmsOnlyWhenTurnedOnAndShowsItsMarks) {
    // Stored before the services start, since they read the switch then. With 0 stored, the start
    // must stay without the one Success that a first start gives.
    engine::Store::SetInt(VibrationManager::VIBRATION_KEY, 0);
    EnsureAudioServices();
    h.Frame();
    EXPECT_TRUE(haptics->played.empty());
    SwitchMarkSet marks{engine::GameObject::Create("SoundOn"), engine::GameObject::Create("SoundOff"),
                        engine::GameObject::Create("VibrationOn"), engine::GameObject::Create("VibrationOff")};
    // Registering applies the current switch state to the marks at once: the checks below run with
    // no frame in between.
    SwitchMarks::Register(marks);
    EXPECT_FALSE(marks.vibrationOn->ActiveSelf());
    EXPECT_TRUE(marks.vibrationOff->ActiveSelf());
    // Switching off confirms nothing, and only the change to on adds a Success.
    VibrationManager::Instance()->ChangeVibrationOnOff(false);
    EXPECT_TRUE(haptics->played.empty());
    VibrationManager::Instance()->ChangeVibrationOnOff(true);
    EXPECT_EQ(haptics->played, std::vector<HapticTypes>{HapticTypes::Success});
    EXPECT_TRUE(marks.vibrationOn->ActiveSelf());
    EXPECT_FALSE(marks.vibrationOff->ActiveSelf());
}

TEST_F(AudioHapticsTest, ALoseSoundDuringAPauseStillRemovesItsObjectWhenTheClipEnds) {
    EnsureAudioServices();
    h.Frame();
    // With a scale of 0 scaled time stands still, so the object below can only disappear if its
    // countdown runs on unscaled time.
    engine::Time::SetTimeScale(0);
    SoundPlayingInterface::Instance()->PlaySoundLose();
    h.Frame();
    ASSERT_EQ(SoundObjects(), 1);
    // Read while the player still exists, as the pointer is no use after removal. The extra 0.1 s
    // below leaves a few frames for the removal.
    const double length = engine::FindAnyComponent<SoundPlayer>()->timeToRemove;
    h.Seconds(static_cast<float>(length) + 0.1f);
    EXPECT_EQ(SoundObjects(), 0);
    // The time scale is a static setting, so the test puts it back itself.
    engine::Time::SetTimeScale(1);
}

TEST_F(AudioHapticsTest, AnEffectStartedJustBeforeASceneLoadPlaysOnAcrossIt) {
    engine::SceneManager::Register("Next", [](engine::Scene&) {});
    EnsureAudioServices();
    h.Frame();
    // The sound object is made in the old scene just before the load is requested. It must outlive
    // that scene, yet still be removed once its clip is over.
    SoundPlayingInterface::Instance()->PlaySoundMerge(64);
    engine::SceneManager::LoadScene("Next");
    h.Frames(3);
    EXPECT_EQ(SoundObjects(), 1);
    h.Seconds(1.0f);
    EXPECT_EQ(SoundObjects(), 0);
}

TEST_F(AudioHapticsTest, StoredSwitchesThatAreNotNumbersReadAsOnAndAreWrittenAfresh) {
    engine::Store::SetString(MusicController::MUSIC_KEY, "loud");
    engine::Store::SetString(VibrationManager::VIBRATION_KEY, "yes");
    EnsureAudioServices();
    h.Frame();
    // Reading 1 and not the fallback shows that the text was replaced by a number in the store,
    // and not just treated as on in memory.
    EXPECT_EQ(engine::Store::GetInt(MusicController::MUSIC_KEY, -1), 1);
    EXPECT_EQ(engine::Store::GetInt(VibrationManager::VIBRATION_KEY, -1), 1);
    EXPECT_TRUE(MusicController::Instance()->IsPlaying());
}

TEST(SoundsController, TheMergeChimeRisesTwoSemitonesPerDoublingUpToTwoOctaves) {
    struct Case {
        int32_t number;
        int semitones;
    };
    // The expected steps follow 2 * (log2(number) - 2), held between 0 and 24. So 8 gives 2, 1024
    // gives 16, and 2 stays at 0 instead of -2. 1 << 20 would give 36 but stops at 24, which is
    // 660 * 4 = 2640 Hz.
    for (const Case c : {Case{2, 0}, Case{4, 0}, Case{8, 2}, Case{16, 4}, Case{1024, 16}, Case{1 << 20, 24}}) {
        const float expected = 660.0f * std::pow(2.0f, static_cast<float>(c.semitones) / 12.0f);
        EXPECT_NEAR(SoundsController::MergeFrequency(c.number), expected, 0.01f) << c.number;
    }
}

TEST(AndroidHaptics, EveryTypeBecomesAVibratorEffectWithinTheVibratorsRange) {
    platform::AndroidHaptics android;
    std::set<std::pair<long, int>> distinct;
    // Runs through the nine type values 0 to 8. Android takes amplitudes from 1 to 255, and the
    // set of pairs at the end shows that no two types share both length and strength.
    for (int t = 0; t <= 8; ++t) {
        android.Play(static_cast<HapticTypes>(t));
        const platform::VibratorEffect e = android.Requested().back();
        EXPECT_GT(e.milliseconds, 0) << t;
        EXPECT_GE(e.amplitude, 1) << t;
        EXPECT_LE(e.amplitude, 255) << t;
        distinct.insert({e.milliseconds, e.amplitude});
    }
    EXPECT_EQ(distinct.size(), 9u);
}

}  // namespace
