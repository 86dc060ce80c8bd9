/*
 * Tests AudioSource together with AudioSystem by stepping engine frames and watching play state,
 * position and voices in use. Play state follows the engine clock, so frame counts are the same
 * with or without a device; voices exist only with a device, and expected voice counts therefore
 * depend on IsSilent. The fixture's tests run once per Device value. The last two tests stand
 * outside it, to cover an engine with no AudioSystem and a driver that cannot be opened.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/sound_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

enum class Device { Silent, Dummy };

// The result becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string DeviceName(const ::testing::TestParamInfo<Device>& info) {
    return info.param == Device::Silent ? "SilentDevice" : "DummyDriver";
}

// Every behaviour of a source is the same with no device and with a real (dummy) one.
class AudioSourceTest : public ::testing::TestWithParam<Device> {
protected:
    // The members' own initialisers have run by now, so the harness and the speaker already exist.
    // The audio system is added before the source component, so the source is created with a
    // system present.
    AudioSourceTest() {
        // The final 0 keeps a value that is already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // the test runner sets it too
        AudioSettings settings;
        settings.openDevice = GetParam() == Device::Dummy;
        system = h.GetEngine().AddModule(std::make_unique<AudioSystem>(settings));
        source = speaker->AddComponent<AudioSource>();
    }

    testing::Harness h;  // 1/60 s frames
    AudioSystem* system = nullptr;
    GameObject* speaker = GameObject::Create("Speaker");
    AudioSource* source = nullptr;
    // Half a second: 30 frames.
    std::shared_ptr<const AudioClip> half = AudioClip::FromSamples("half", SoundGenerator::Tone(440, 0.5f), 44100);
    std::shared_ptr<const AudioClip> pop = AudioClip::FromSamples("pop", SoundGenerator::Pop(), 44100);

    // Steps frames until the source stops and returns how many it took. The limit keeps a source
    // that never stops from hanging the test; it then shows up as a wrong count.
    int FramesWhilePlaying(int limit = 600) {
        int frames = 0;
        while (source->IsPlaying() && frames < limit) {
            h.Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_P(AudioSourceTest, DeviceStateIsAsConfigured) {
    EXPECT_EQ(system->IsSilent(), GetParam() == Device::Silent);
    EXPECT_EQ(AudioSystem::Current(), system);
}

TEST_P(AudioSourceTest, PlayedClipIsPlayingForItsLengthOnTheEngineClock) {
    source->SetClip(half);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // 0.5 s at 60 frames a second.
    EXPECT_EQ(FramesWhilePlaying(), 30);
    EXPECT_FLOAT_EQ(source->Time(), 0.0f) << "tidied once it played out";
    h.Frame();
    EXPECT_EQ(system->BusyVoices(), 0) << "the voice is freed";
}

TEST_P(AudioSourceTest, StopEndsAtOnce) {
    source->SetClip(half);
    source->Play();
    h.Frames(5);
    // Without a device no voice is taken, although the source still counts as playing.
    EXPECT_EQ(system->BusyVoices(), system->IsSilent() ? 0 : 1);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(system->BusyVoices(), 0);
}

TEST_P(AudioSourceTest, LoopingClipPlaysOnPastItsLength) {
    source->SetClip(half);
    source->SetLoop(true);
    source->Play();
    // 45 frames are 0.75 s; less one full length of 0.5 s, that leaves 0.25 s.
    h.Frames(45);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25f, 1e-3f) << "a quarter second into the second loop";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, PauseHoldsThePlaceAndPlayResumesIt) {
    source->SetClip(half);
    source->Play();
    h.Frames(12);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    const float at = source->Time();
    // Far longer than the clip, so a clock that kept running during the pause would have played it
    // out.
    h.Frames(100);
    EXPECT_FLOAT_EQ(source->Time(), at);
    source->Play();  // a paused source resumes where it stopped
    EXPECT_TRUE(source->IsPlaying());
    // 12 of the 30 frames were played before the pause, which leaves 18.
    EXPECT_EQ(FramesWhilePlaying(), 18);
}

TEST_P(AudioSourceTest, UnPauseResumesAndPlayWhilePlayingRestarts) {
    source->SetClip(half);
    source->Play();
    h.Frames(10);
    source->Pause();
    h.Frames(10);
    source->UnPause();
    h.Frames(10);
    // The ten frames before the pause and the ten after UnPause count; the ten paused ones do not.
    EXPECT_NEAR(source->Time(), 20.0f / 60.0f, 1e-4f);
    source->Play();
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(FramesWhilePlaying(), 30);
}

TEST_P(AudioSourceTest, PlayOneShotOverlapsWithoutInterruptingTheClip) {
    source->SetClip(half);
    source->Play();
    h.Frames(6);
    source->PlayOneShot(pop, 0.5f);
    source->PlayOneShot(pop);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->PlayingOneShots(), 2);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-4f) << "the clip goes on from where it was";
    // One voice for the clip and one for each of the two one-shots.
    EXPECT_EQ(system->BusyVoices(), system->IsSilent() ? 0 : 3);
    h.Frames(10);  // pop is about 0.09 s
    EXPECT_EQ(source->PlayingOneShots(), 0);
    EXPECT_TRUE(source->IsPlaying());
    // 30 frames less the 6 before the one-shots and the 10 after them.
    EXPECT_EQ(FramesWhilePlaying(), 14);
}

TEST_P(AudioSourceTest, OneShotOnAnIdleSourceDoesNotCountAsPlaying) {
    source->PlayOneShot(pop);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlayingOneShots(), 1);
}

TEST_P(AudioSourceTest, SoundsPlayOnThroughTimeScaleZero) {
    source->SetClip(half);
    source->Play();
    Time::SetTimeScale(0);
    // If the source followed scaled time it would never advance, and the count would reach the
    // helper's limit of 600.
    EXPECT_EQ(FramesWhilePlaying(), 30);
}

TEST_P(AudioSourceTest, DisablingTheSourceStopsItAndADisabledSourceRefusesToPlay) {
    source->SetClip(half);
    source->Play();
    source->PlayOneShot(pop);
    // Deactivates the object, not the component; this must end both the clip and the one-shot.
    speaker->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlayingOneShots(), 0);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "Audio source on 'Speaker' is disabled or inactive; Play refused"));
    EXPECT_EQ(system->BusyVoices(), 0);
}

TEST_P(AudioSourceTest, PlayOnEnableStartsTheClip) {
    source->SetClip(half);
    source->SetPlayOnEnable(true);
    // The source was already enabled when the flag was set, so it has to be switched off and on
    // again to trigger the start.
    source->SetEnabled(false);
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_P(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    source->SetClip(half);
    source->Play();
    source->SetClip(pop);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    // 0.09 s is about 5.4 frames, so the clip ends during the sixth.
    EXPECT_EQ(FramesWhilePlaying(), 6) << "pop: 0.09 s";
}

TEST_P(AudioSourceTest, MuteAndVolumeDoNotChangeWhatPlays) {
    source->SetClip(half);
    // Each of these settings affects loudness only. The clip must still take its full 30 frames,
    // and a master mute must not overwrite the stored master volume.
    source->SetMute(true);
    source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f) << "clamped to 0..1";
    system->SetMasterVolume(0.2f);
    system->SetMasterMute(true);
    source->Play();
    EXPECT_EQ(FramesWhilePlaying(), 30);
    EXPECT_FLOAT_EQ(system->MasterVolume(), 0.2f);
    EXPECT_TRUE(system->MasterMute());
}

TEST_P(AudioSourceTest, PlayWithoutAClipWarnsOnce) {
    source->Play();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Two refused calls leave a single log line, so a Play repeated every frame does not flood the
    // log.
    EXPECT_EQ(h.Log().Count("Audio source on 'Speaker' has no clip to play"), 1);
}

TEST_P(AudioSourceTest, DestroyingAPlayingSourceFreesItsVoices) {
    source->SetClip(half);
    // A looping clip never ends by itself, so only the destruction can free its voice.
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(pop);
    GameObject::Destroy(speaker);
    h.Frame();
    EXPECT_EQ(system->BusyVoices(), 0);
}

// Music (a long looping clip) is streamed from its encoded bytes, never decoded whole; one stream plays
// at a time, so a second long loop beside it is decoded like any clip. The streamed voice pauses, resumes
// and stops as any other, and once it is stopped the next long loop streams again.
TEST_P(AudioSourceTest, ALongLoopIsStreamedOneAtATime) {
    const bool device = !system->IsSilent();
    // A looping tone of `seconds` on a source, given ten frames to start.
    auto loop = [&](AudioSource* on, const char* name, float frequency, float seconds) {
        on->SetClip(AudioClip::FromSamples(name, SoundGenerator::Tone(frequency, seconds), 22050));
        on->SetLoop(true);
        on->Play();
        h.Frames(10);
        EXPECT_TRUE(on->IsPlaying()) << name;
        return on;
    };
    loop(source, "music", 220, 6.0f);
    EXPECT_EQ(system->BusyVoices(), device ? 1 : 0);
    // The decoded byte count is what tells the two paths apart: a streamed clip adds nothing to
    // it, a decoded one does.
    EXPECT_EQ(system->DecodedBytes(), 0u) << "streamed";

    AudioSource* other = loop(GameObject::Create("Other speaker")->AddComponent<AudioSource>(), "second music", 330, 6.0f);
    EXPECT_EQ(system->BusyVoices(), device ? 2 : 0);
    // Decoded at the device's rate: more than the encoded clip.
    if (device) {
        EXPECT_GT(system->DecodedBytes(), other->Clip()->Encoded().size());
    }

    source->Pause();
    h.Frames(10);
    EXPECT_FALSE(source->IsPlaying());
    source->UnPause();
    // Changing the volume must not disturb the streamed voice after it resumes.
    source->SetVolume(0.3f);
    h.Frames(10);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    // The voice still in use belongs to the second loop; stopping the first one released the
    // stream.
    EXPECT_EQ(system->BusyVoices(), device ? 1 : 0);

    // Taken while the second loop is still decoded. The third loop must leave the figure
    // unchanged, which shows that it took the freed stream and was not decoded.
    const size_t decoded = system->DecodedBytes();
    loop(GameObject::Create("Third speaker")->AddComponent<AudioSource>(), "third music", 440, 5.0f);
    EXPECT_EQ(system->BusyVoices(), device ? 2 : 0);
    EXPECT_EQ(system->DecodedBytes(), decoded) << "the stream was free again";
    // Played once, the short loops and one-shots are decoded as before.
    source->SetClip(half);
    source->Play();
    h.Frame();
    if (device) {
        EXPECT_GT(system->DecodedBytes(), decoded);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioSourceTest, ::testing::Values(Device::Silent, Device::Dummy), DeviceName);

// No AudioSystem is added here. 0.25 s is 15 frames, so the source still plays after 14 and has
// stopped one frame later.
TEST(AudioSourceWithoutSystem, PlaysOnTheClockAlone) {
    testing::Harness h;
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::FromSamples("tick", SoundGenerator::Tone(880, 0.25f), 44100));
    source->Play();
    h.Frames(14);
    EXPECT_TRUE(source->IsPlaying());
    h.Frame();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSystemDevice, UnopenableDeviceLogsOneLineAndRunsSilent) {
    testing::Harness h;
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto* system = h.GetEngine().AddModule(std::make_unique<AudioSystem>());
    // Put back as soon as the module has been added and before any check, so later tests in the
    // same process see the environment as it was. A variable that was not set is removed, not left
    // empty.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(system->IsSilent());
    int audioLines = 0;
    // Counts the lines that begin with the prefix: rfind with position 0 can match only at the
    // start of the text.
    for (const LogLine& line : h.Log().Lines())
        if (line.text.rfind("Audio:", 0) == 0) ++audioLines;
    EXPECT_EQ(audioLines, 1);
    EXPECT_TRUE(h.Log().ContainsSubstring("sounds play silently"));

    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::FromSamples("tick", SoundGenerator::Tone(880, 0.25f), 44100));
    source->Play();
    // Falling back to silence must not affect play state, which still reports the clip as playing.
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
}  // namespace engine
