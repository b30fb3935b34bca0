/*
 * Plays one piece of music and any number of loaded effects through SDL2_mixer, or keeps the same
 * books in silence when no device opened. Both play calls go through their preload call, which
 * reads the asset and either decodes it with the mixer or, when silent, only checks its format.
 * deviceOpen_ guards the mixer calls, while musicState_ and the play history are kept in both
 * modes.
 */
#include "platform/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/FileUtils.h"

namespace lodestar {

struct AudioEngine::Effect {
    Mix_Chunk* chunk = nullptr;  // null when silent
    ~Effect() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

struct AudioEngine::Music {
    std::string data;            // Mix_Music streams from this buffer while it plays
    Mix_Music* music = nullptr;  // null when silent
    // This body runs before data is destroyed, so the mixer lets go of the buffer while it still
    // exists.
    ~Music() {
        if (music) Mix_FreeMusic(music);
    }
};

namespace {

// Checks that a buffer is an Ogg Vorbis stream, for the silent mode that cannot decode it.
struct MemoryFile {
    const std::string& data;
    size_t pos = 0;
};

// Works like fread: copies no more than what is left, advances pos and answers whole items. With
// 100 bytes left, a request for 4096 items of size 1 answers 100, and the next one 0, which means
// the end.
size_t memRead(void* ptr, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    size_t n = std::min(size * count, f->data.size() - f->pos);
    std::memcpy(ptr, f->data.data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

bool isOggVorbis(const std::string& data) {
    MemoryFile file{data};
    // With no seek callback vorbisfile reads the data as an unseekable stream, and with no close
    // callback ov_clear leaves the buffer alone.
    ov_callbacks callbacks{memRead, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_test_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
    ov_clear(&vf);
    return true;
}

// With a device the mixer's own loader rejects bad files, so the format is checked here only when
// decodable is false.
std::optional<std::string> readAudio(const std::string& path, bool decodable, std::string* error) {
    std::optional<std::string> data = FileUtils::getInstance().readAsset(path, error);
    if (!data) return std::nullopt;
    if (!decodable && !isOggVorbis(*data)) {
        if (error) *error = path + ": not an Ogg Vorbis file";
        return std::nullopt;
    }
    return data;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

// Each early return leaves deviceOpen_ false, which is what selects silent mode.
AudioEngine::AudioEngine(Device device) {
    if (device == Device::None) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    Mix_Init(MIX_INIT_OGG);
    // 256 frames (6 ms): effects follow the tap that made them, and closing the device, which lets
    // the audio thread finish its buffer and then drain two more, waits about 17 ms at the end of
    // the game instead of 35 ms with 512 frames (and 140 ms with 2048).
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, DeviceBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    deviceOpen_ = true;
    // At most 16 effects sound at once; music does not use these channels.
    Mix_AllocateChannels(16);
}

AudioEngine::~AudioEngine() {
    if (deviceOpen_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Chunks and music must be freed while the mixer is still open, so this comes after halting
    // and before Mix_CloseAudio.
    effects_.clear();
    music_.reset();
    if (deviceOpen_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Scales 0..1 to the mixer's 0..128 and truncates: 0.5 gives 64, 0.3 gives 38.
int AudioEngine::mixerVolume(float volume) const {
    return static_cast<int>(clamp01(volume) * MIX_MAX_VOLUME);
}

void AudioEngine::record(AudioPlay play) {
    if (history_.size() == kHistoryLimit) history_.pop_front();
    history_.push_back(std::move(play));
}

bool AudioEngine::preloadBackgroundMusic(const std::string& path, std::string* error) {
    if (music_ && musicPath_ == path) return true;
    std::optional<std::string> data = readAudio(path, deviceOpen_, error);
    if (!data) return false;
    auto music = std::make_unique<Music>();
    // The data moves to its final home before the mixer gets a pointer into it, since music is
    // streamed from there.
    music->data = std::move(*data);
    if (deviceOpen_) {
        SDL_RWops* rw = SDL_RWFromConstMem(music->data.data(), static_cast<int>(music->data.size()));
        music->music = Mix_LoadMUS_RW(rw, 1);
        if (!music->music) {
            if (error) *error = path + ": " + Mix_GetError();
            return false;
        }
    }
    // The old piece is stopped only once the new one has loaded, so a failed load leaves it
    // playing. It must stop before the assignment below frees it.
    stopBackgroundMusic();
    music_ = std::move(music);
    musicPath_ = path;
    return true;
}

bool AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!preloadBackgroundMusic(path)) return false;
    if (deviceOpen_) {
        Mix_VolumeMusic(mixerVolume(musicVolume_));
        // -1 repeats without end, 1 plays once. A piece already loaded starts again from the
        // beginning.
        if (Mix_PlayMusic(music_->music, loop ? -1 : 1) != 0) return false;
    }
    musicState_ = MusicState::Playing;
    record({AudioPlay::Kind::Music, path, loop, 1});
    return true;
}

void AudioEngine::stopBackgroundMusic() {
    if (deviceOpen_) Mix_HaltMusic();
    musicState_ = MusicState::Stopped;
}

void AudioEngine::pauseBackgroundMusic() {
    if (musicState_ != MusicState::Playing) return;
    if (deviceOpen_) Mix_PauseMusic();
    musicState_ = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    // Only a paused piece resumes; after stopBackgroundMusic this does nothing.
    if (musicState_ != MusicState::Paused) return;
    if (deviceOpen_) Mix_ResumeMusic();
    musicState_ = MusicState::Playing;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (musicState_ != MusicState::Playing) return false;
    // A piece played once ends by itself.
    return !deviceOpen_ || Mix_PlayingMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    if (deviceOpen_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

bool AudioEngine::preloadEffect(const std::string& path, std::string* error) {
    if (effects_.count(path)) return true;
    std::optional<std::string> data = readAudio(path, deviceOpen_, error);
    if (!data) return false;
    auto effect = std::make_unique<Effect>();
    if (deviceOpen_) {
        SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
        // The whole file is decoded into the chunk here, so unlike music the raw data need not
        // outlive this call.
        effect->chunk = Mix_LoadWAV_RW(rw, 1);
        if (!effect->chunk) {
            if (error) *error = path + ": " + Mix_GetError();
            return false;
        }
    }
    // A silent effect is stored too, with a null chunk, so isEffectLoaded answers the same in both
    // modes.
    effects_[path] = std::move(effect);
    return true;
}

bool AudioEngine::playEffect(const std::string& path, float gain) {
    if (!preloadEffect(path)) return false;
    gain = clamp01(gain);
    if (deviceOpen_) {
        int channel = Mix_PlayChannel(-1, effects_[path]->chunk, 0);
        // Every channel busy: the effect is dropped, as a mixer with few voices does.
        if (channel >= 0) Mix_Volume(channel, mixerVolume(gain * effectsVolume_));
    }
    // A play dropped for want of a channel is still recorded, with the clamped gain before the
    // effects volume.
    record({AudioPlay::Kind::Effect, path, false, gain});
    return true;
}

void AudioEngine::unloadEffect(const std::string& path) {
    auto it = effects_.find(path);
    if (it == effects_.end()) return;
    effects_.erase(it);  // Mix_FreeChunk halts the channels still playing it
}

void AudioEngine::stopAllEffects() {
    if (deviceOpen_) Mix_HaltChannel(-1);
}

void AudioEngine::setEffectsVolume(float volume) {
    // Channels already playing keep their volume; the new one applies from the next playEffect.
    effectsVolume_ = clamp01(volume);
}

}  // namespace lodestar
