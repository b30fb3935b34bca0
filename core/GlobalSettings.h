#pragma once

#include <string>
#include <string_view>

#include "platform/Ref.h"

namespace lodestar {

class KeyValueStore;

// The installation's switches: music and sound effects on or off, and two counters. Kept in the
// store under the encoded key "globalSettings".
class GlobalSettings : public Ref {
  public:
    static constexpr const char* kStoreKey = "globalSettings";
    static constexpr float kOnVolume = 0.5f;

    // The settings of the game's store, loaded (or created and stored) on the first call, with
    // both volumes applied to the audio engine.
    static GlobalSettings* getInstance();

    // Loads from `store` (storing the defaults when nothing is stored yet) and applies the volumes.
    bool init(KeyValueStore* store);
    void init(std::string_view json);
    bool save();
    std::string toJsonString() const;

    bool getMusicState() const { return musicState_; }
    bool getSoundEffectState() const { return soundEffectState_; }
    // Flips the switch, applies the volume (0.5 on, 0 off) and saves.
    void changeMusicState();
    void changeSoundEffectState();
    int getPlaytime() const { return playtime_; }
    int getCombatCount() const { return combatCount_; }
    // Every combat start and fight-again; stored with the next save.
    void addCombatCount() { ++combatCount_; }

  private:
    void applyVolumes() const;

    Ptr<KeyValueStore> store_;
    // The store could not be read at load: what it holds is unknown, so this session never saves.
    bool loadFailed_ = false;
    bool musicState_ = true;
    bool soundEffectState_ = true;
    int playtime_ = 0;
    int combatCount_ = 0;
};

}  // namespace lodestar
