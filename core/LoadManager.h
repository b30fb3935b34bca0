#pragma once

#include <map>
#include <string>

#include "core/ProgramOptions.h"
#include "platform/Ref.h"

namespace lodestar {

// The one place screens load and release atlases, textures and sound effects, and play audio.
// Loads are counted per name: a resource shared by several screens stays loaded until the last of
// them has unloaded it. Audio is named short: "sound41" is the file "data/audio/sound41.ogg".
class LoadManager : public Ref {
  public:
    static constexpr const char* kFontVersionKey = "version";
    static constexpr const char* kFontVersion = GameVersion;
    static constexpr const char* kSysFontAsset = "data/fonts/BigYoungBoldGB.ttf";
    static constexpr const char* kDialogFontAsset = "data/fonts/FZGuLi-S12S.ttf";

    // The game's manager, made on first use (which installs the fonts).
    static LoadManager* getInstance();
    bool init();

    // Copies the two fonts from the assets to SysFont and DialogFont unless the store's "version"
    // marker says this release installed them already; then sets the marker. False when a font
    // could not be installed (the marker is left unset, so the next launch tries again).
    static bool initFont(std::string* error = nullptr);

    // Atlases into the sprite-frame cache, single textures into the texture cache, preloaded
    // effects into the audio engine. A load that fails counts nothing and answers false.
    bool loadImage(const std::string& plist);
    void unloadImage(const std::string& plist);
    bool loadTexture(const std::string& path);
    void unloadTexture(const std::string& path);
    bool loadSoundEffect(const std::string& name);
    void unloadSoundEffect(const std::string& name);
    // Plays an effect once; an effect never loaded gets a count of 1 (released by one unload).
    bool playSoundEffect(const std::string& name);

    bool loadMusic(const std::string& name);
    bool playMusic(const std::string& name, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();

    // How many users a resource has now (0: not loaded through the manager).
    int getUseCount(const std::string& name) const;
    static std::string audioPath(const std::string& name);

  private:
    enum class Kind { Image, Texture, Effect };
    bool load(Kind kind, const std::string& name);
    void unload(Kind kind, const std::string& name);

    std::map<std::string, int> counts_;
};

}  // namespace lodestar
