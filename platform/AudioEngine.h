#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace lodestar {

// One play request, as recorded for tests and tools.
struct AudioPlay {
    enum class Kind { Music, Effect };
    Kind kind = Kind::Effect;
    std::string path;   // asset path
    bool loop = false;  // music only
    float gain = 1;     // effects only
    bool operator==(const AudioPlay&) const = default;
};

// The engine's background-music and sound-effect player on SDL2_mixer (OGG files from the assets).
// Without an audio device (headless machines, CI) the same calls run silently: files are still
// checked, state is still kept. Either way every play is recorded, so tests can see what the game
// played. Main thread only.
class AudioEngine {
  public:
    static constexpr int DeviceBufferFrames = 256;
    enum class Device { System, None };

    static AudioEngine& getInstance();

    // Opens the system's audio device; Device::None (or a device that fails to open) runs silent.
    explicit AudioEngine(Device device = Device::System);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool hasDevice() const { return deviceOpen_; }

    // Background music: one piece at a time. Preloading another piece stops the current one.
    bool preloadBackgroundMusic(const std::string& path, std::string* error = nullptr);
    // Loads `path` first unless it is the piece already loaded; false when it cannot be loaded.
    bool playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();  // the piece stays loaded
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicPaused() const { return musicState_ == MusicState::Paused; }
    const std::string& getBackgroundMusicPath() const { return musicPath_; }
    void setBackgroundMusicVolume(float volume);  // 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Sound effects, kept decoded under their asset path until unloaded.
    bool preloadEffect(const std::string& path, std::string* error = nullptr);
    // Plays once with gain 0..1 (times the effects volume); an effect not preloaded is loaded and
    // kept. False when the file cannot be loaded.
    bool playEffect(const std::string& path, float gain = 1);
    void unloadEffect(const std::string& path);
    bool isEffectLoaded(const std::string& path) const { return effects_.count(path) != 0; }
    void stopAllEffects();
    void setEffectsVolume(float volume);  // 0..1
    float getEffectsVolume() const { return effectsVolume_; }

    // The most recent plays (at most kHistoryLimit), oldest first.
    static constexpr size_t kHistoryLimit = 256;
    const std::deque<AudioPlay>& getPlayHistory() const { return history_; }
    void clearPlayHistory() { history_.clear(); }

    struct Effect;
    struct Music;

  private:
    enum class MusicState { Stopped, Playing, Paused };
    void record(AudioPlay play);
    int mixerVolume(float volume) const;

    bool deviceOpen_ = false;
    std::unique_ptr<Music> music_;
    std::string musicPath_;
    MusicState musicState_ = MusicState::Stopped;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::map<std::string, std::unique_ptr<Effect>> effects_;
    std::deque<AudioPlay> history_;
};

}  // namespace lodestar
