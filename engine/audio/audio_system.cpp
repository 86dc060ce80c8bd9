/*
 * Plays clips through SDL_mixer, either decoded whole on a mixer channel or, for one long loop at
 * a time, streamed as music. StartVoice picks the route, sets the volume, starts the sound and
 * returns a channel with a fresh token; later calls act only if that token still matches the slot.
 * Decoded chunks are kept by clip id until the clip is destroyed or the system shuts down. When no
 * device is open, voices come back empty and calls on them do nothing, while the master settings
 * are still stored.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {
// Not an owner: the constructor sets it and the destructor clears it.
AudioSystem* currentSystem = nullptr;
constexpr int kMaxVoices = 128;
}  // namespace

// Device state. `slots` must stay as long as the mixer's channel list, because an index into one
// is used for the other.
struct AudioSystem::Impl {
    struct Slot {
        uint64_t token = 0;  // 0: free
        float volume = 1;    // the source's volume, before the master volume
    };
    // The voice channel that stands for the streamed clip: past every mixer channel.
    static constexpr int kStreamChannel = kMaxVoices;
    bool open = false;
    // Kept apart from `open`, because the SDL subsystem can be up while the device failed to open,
    // and Shutdown must still close it.
    bool sdlAudio = false;
    std::vector<Slot> slots;
    Mix_Music* stream = nullptr;  // reads the clip's encoded bytes, which outlive it (ForgetClip)
    uint64_t streamClip = 0;
    Slot streamSlot;
    std::unordered_map<uint64_t, Mix_Chunk*> chunks;
    // Clips that failed to decode, remembered so that each is tried and logged once, not at every
    // play.
    std::set<uint64_t> undecodable;
    // Shared by channels and the stream and never reset, so a token is not given out twice.
    uint64_t nextToken = 1;
    float master = 1;
    bool mute = false;
    bool warnedBusy = false;

    // Tells a live voice from a stale one. If channel 3 was handed out with token 7 and later
    // reused with token 12, a voice of {3, 7} no longer matches. Token 0 is turned away first
    // because free slots hold it too.
    bool Owns(const AudioVoice& v) const {
        if (!open || v.token == 0) return false;
        if (v.channel == kStreamChannel) return streamSlot.token == v.token;
        return v.channel >= 0 && v.channel < static_cast<int>(slots.size()) &&
               slots[static_cast<size_t>(v.channel)].token == v.token;
    }
    // The slot of an owned voice's channel.
    Slot& SlotOf(int channel) { return channel == kStreamChannel ? streamSlot : slots[static_cast<size_t>(channel)]; }
    // Mute acts here as a gain of 0, so the stored volumes survive it. A source at 0.5 under a
    // master of 0.5 gives 0.25, which is level 32 of the mixer's 128.
    void ApplyVolume(int channel) {
        const float gain = mute ? 0.0f : SlotOf(channel).volume * master;
        const int level = static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        if (channel == kStreamChannel)
            Mix_VolumeMusic(level);
        else
            Mix_Volume(channel, level);
    }
    // Starts `clip` looping as the stream; false when it cannot be streamed (then it is decoded).
    bool StartStream(const AudioClip& clip, float volume) {
        const auto& bytes = clip.Encoded();
        // The memory stream points at the clip's bytes without copying them. The final 1 lets the
        // mixer close that stream object; the bytes still belong to the clip.
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!music) return false;
        streamSlot.volume = std::clamp(volume, 0.0f, 1.0f);
        ApplyVolume(kStreamChannel);
        if (Mix_PlayMusic(music, -1) < 0) {
            Mix_FreeMusic(music);
            return false;
        }
        // Recorded only once the music plays, so after a failure the stream slot still counts as
        // free.
        stream = music;
        streamClip = clip.Id();
        streamSlot.token = nextToken++;
        return true;
    }
    void StopStream() {
        if (!stream) return;
        Mix_HaltMusic();
        Mix_FreeMusic(stream);
        stream = nullptr;
        streamClip = 0;
        // Makes the voice that stood for the stream stale.
        streamSlot.token = 0;
    }
    // Returns the decoded sound, decoding it on first use; null when that fails. The system keeps
    // ownership, so callers must not free it. If the buffer cannot be shrunk, the larger one stays
    // in use.
    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        if (auto it = chunks.find(clip.Id()); it != chunks.end()) return it->second;
        if (undecodable.count(clip.Id())) return nullptr;
        const auto& bytes = clip.Encoded();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            Log::Error("Audio clip '{}' cannot be decoded: {}", clip.Name(), Mix_GetError());
            undecodable.insert(clip.Id());
            return nullptr;
        }
        // The mixer converts into a buffer sized for the worst case of its converter (many times the
        // sound itself for a mono clip at half the device's rate, 5.6 MB for the music) and keeps all of
        // it; only the converted sound is needed.
        if (chunk->allocated && chunk->alen > 0)
            if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
        chunks[clip.Id()] = chunk;
        return chunk;
    }
    // Takes the lowest free channel, or doubles the count when none is free: 32 grows to 64, then
    // 128, and 50 grows to 100, then 128. The first new channel is the old count. Returns -1 once
    // all 128 are held. Growing can move `slots`, so no reference into it may be kept across this
    // call.
    int FreeSlot() {
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].token == 0) return static_cast<int>(i);
        if (static_cast<int>(slots.size()) >= kMaxVoices) return -1;
        const int before = static_cast<int>(slots.size());
        const int grown = std::min(kMaxVoices, before * 2);
        Mix_AllocateChannels(grown);
        slots.resize(static_cast<size_t>(grown));
        return before;
    }
};

AudioSystem::AudioSystem(AudioSettings settings) : impl(std::make_unique<Impl>()) {
    // Set before the device is tried, so Current() also finds a system that turns out silent.
    currentSystem = this;
    if (!settings.openDevice) {
        Log::Info("Audio: the sound device is off by configuration; sounds play silently");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no sound device ({}); sounds play silently", SDL_GetError());
        return;
    }
    impl->sdlAudio = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, settings.channels, settings.bufferFrames) != 0) {
        // The audio subsystem stays up until shutdown: quitting it here waits for the driver's device
        // watcher (a tenth of a second with no sound card), and the start of the game would wait with it.
        Log::Warning("Audio: the sound device does not open ({}); sounds play silently", Mix_GetError());
        return;
    }
    // At least one, because FreeSlot grows by doubling and could never grow from zero.
    const int voices = std::clamp(settings.voices, 1, kMaxVoices);
    Mix_AllocateChannels(voices);
    impl->slots.resize(static_cast<size_t>(voices));
    impl->open = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Asks the mixer what it really runs at, which can differ from the settings.
    Mix_QuerySpec(&frequency, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("Audio: {} Hz, {} channel(s), {} voices on the '{}' driver", frequency, channels, voices,
              driver ? driver : "unknown");
}

AudioSystem::~AudioSystem() {
    Shutdown();
    // Leaves the pointer alone if a later system has taken it over.
    if (currentSystem == this) currentSystem = nullptr;
}

AudioSystem* AudioSystem::Current() { return currentSystem; }

bool AudioSystem::IsSilent() const { return !impl->open; }

float AudioSystem::MasterVolume() const { return impl->master; }
void AudioSystem::SetMasterVolume(float volume) {
    impl->master = std::clamp(volume, 0.0f, 1.0f);
    // Only voices in use need the new level; a free slot gets its level when its next sound
    // starts.
    for (size_t i = 0; impl->open && i < impl->slots.size(); ++i)
        if (impl->slots[i].token) impl->ApplyVolume(static_cast<int>(i));
    if (impl->open && impl->streamSlot.token) impl->ApplyVolume(Impl::kStreamChannel);
}
bool AudioSystem::MasterMute() const { return impl->mute; }
void AudioSystem::SetMasterMute(bool mute) {
    impl->mute = mute;
    // Sets the same master volume again so that each voice in use gets its level recomputed with
    // the new mute state.
    SetMasterVolume(impl->master);
}

AudioVoice AudioSystem::StartVoice(const AudioClip& clip, bool loop, float volume) {
    if (!impl->open) return {};
    // Streams only a loop of 4 s or more while no other clip streams. A clip that is already
    // decoded is played from its chunk, since streaming it would save nothing. If the stream fails
    // to start, the clip is decoded below.
    if (loop && clip.Length() >= kStreamSeconds && !impl->stream && !impl->chunks.count(clip.Id()) &&
        impl->StartStream(clip, volume))
        return {Impl::kStreamChannel, impl->streamSlot.token};
    Mix_Chunk* chunk = impl->ChunkFor(clip);
    if (!chunk) return {};
    const int channel = impl->FreeSlot();
    if (channel < 0) {
        if (!impl->warnedBusy) Log::Warning("Audio: all {} voices are busy; further sounds play silently", kMaxVoices);
        impl->warnedBusy = true;
        return {};
    }
    auto& slot = impl->slots[static_cast<size_t>(channel)];
    slot.volume = std::clamp(volume, 0.0f, 1.0f);
    // Before the start, so the sound does not begin at the level left by the channel's last user.
    impl->ApplyVolume(channel);
    // The mixer counts repeats: -1 loops without end and 0 plays once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Audio: clip '{}' does not start: {}", clip.Name(), Mix_GetError());
        return {};
    }
    // The slot is taken only now; after a failed start it still holds token 0 and stays free.
    slot.token = impl->nextToken++;
    return {channel, slot.token};
}

// A source must call this even for a sound that has run out, since nothing here frees a slot when
// its channel falls quiet. The caller's voice is emptied in either case.
void AudioSystem::StopVoice(AudioVoice& voice) {
    if (impl->Owns(voice)) {
        if (voice.channel == Impl::kStreamChannel) {
            impl->StopStream();
        } else {
            Mix_HaltChannel(voice.channel);
            impl->slots[static_cast<size_t>(voice.channel)].token = 0;
        }
    }
    voice = {};
}

// A paused voice keeps its slot, so no other sound can take the channel meanwhile.
void AudioSystem::SetVoicePaused(const AudioVoice& voice, bool paused) {
    if (!impl->Owns(voice)) return;
    if (voice.channel == Impl::kStreamChannel)
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else if (paused)
        Mix_Pause(voice.channel);
    else
        Mix_Resume(voice.channel);
}

void AudioSystem::SetVoiceVolume(const AudioVoice& voice, float volume) {
    if (!impl->Owns(voice)) return;
    impl->SlotOf(voice.channel).volume = std::clamp(volume, 0.0f, 1.0f);
    impl->ApplyVolume(voice.channel);
}

// Counts tokens, not audible channels: paused sounds are included, and so are finished ones that
// their source has not yet stopped.
int AudioSystem::BusyVoices() const {
    return static_cast<int>(
               std::count_if(impl->slots.begin(), impl->slots.end(), [](const Impl::Slot& s) { return s.token != 0; })) +
           (impl->streamSlot.token != 0 ? 1 : 0);
}

size_t AudioSystem::DecodedBytes() const {
    size_t bytes = 0;
    for (const auto& [id, chunk] : impl->chunks) bytes += chunk->alen;
    return bytes;
}

// Can be called more than once, as the destructor does after an explicit shutdown, because each
// half clears its own flag. Playback is halted before the chunks are freed, as the channels read
// from them.
void AudioSystem::Shutdown() {
    if (impl->open) {
        impl->StopStream();
        Mix_HaltChannel(-1);
        for (auto& [id, chunk] : impl->chunks) Mix_FreeChunk(chunk);
        impl->chunks.clear();
        Mix_CloseAudio();
        impl->open = false;
        impl->slots.clear();
    }
    // Also reached when SDL audio started but the device did not open.
    if (impl->sdlAudio) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl->sdlAudio = false;
    }
}

// Static, so a clip needs no link to the system. It is called from the clip's destructor, and a
// clip that outlives the system finds no current one and does nothing.
void AudioSystem::ForgetClip(uint64_t clipId) {
    if (!currentSystem) return;
    Impl& impl = *currentSystem->impl;
    impl.undecodable.erase(clipId);
    if (clipId == impl.streamClip) impl.StopStream();  // it reads the clip's bytes
    auto it = impl.chunks.find(clipId);
    if (it == impl.chunks.end()) return;
    Mix_FreeChunk(it->second);  // halts any channel still playing it
    impl.chunks.erase(it);
}

}  // namespace engine
