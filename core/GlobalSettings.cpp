/*
 * Keeps two sound switches and two counters in memory, backed by one encoded JSON entry in the
 * key-value store. Loading parses that entry, or stores the defaults when none exists, and then
 * turns the switches into audio volumes. A flip changes the member first, since both the volume
 * step and the save read it.
 */
#include "core/GlobalSettings.h"

#include "core/EncodedStore.h"
#include "platform/AudioEngine.h"
#include "platform/Json.h"
#include "platform/JsonWriter.h"
#include "platform/KeyValueStore.h"

namespace lodestar {

GlobalSettings* GlobalSettings::getInstance() {
    static Ptr<GlobalSettings> instance = createWithInit<GlobalSettings>(&KeyValueStore::getInstance());
    return instance.get();
}

bool GlobalSettings::init(KeyValueStore* store) {
    if (!store) return false;
    store_.reset(store);
    bool failed = false;
    if (std::optional<std::string> text = EncodedStore::read(*store_, kStoreKey, &failed))
        init(*text);
    else if (!(loadFailed_ = failed))  // an unreadable store may still hold the settings
        save();
    applyVolumes();
    return true;
}

// Text that does not parse leaves `root` empty, so the defaults apply: both switches on, both
// counters 0. Any nonzero number counts as on.
void GlobalSettings::init(std::string_view json) {
    Ptr<JsonDocument> doc = parseJsonQuietly(json);
    JsonValue root = doc ? doc->root() : JsonValue();
    musicState_ = root.getInt("MusicState", 1) != 0;
    soundEffectState_ = root.getInt("SoundEffectState", 1) != 0;
    playtime_ = root.getInt("playtime", 0);
    combatCount_ = root.getInt("combatcount", 0);
}

std::string GlobalSettings::toJsonString() const {
    JsonWriter w;
    w.beginObject()
        .member("MusicState", musicState_ ? 1 : 0)
        .member("SoundEffectState", soundEffectState_ ? 1 : 0)
        .member("playtime", playtime_)
        .member("combatcount", combatCount_)
        .endObject();
    return w.str();
}

bool GlobalSettings::save() {
    // Without a store this answers false before anything is serialized; `loadFailed_` goes along
    // so that an entry that could not be read is not overwritten.
    return store_ && EncodedStore::writeIfRead(*store_, kStoreKey, toJsonString(), loadFailed_);
}

void GlobalSettings::applyVolumes() const {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setBackgroundMusicVolume(musicState_ ? kOnVolume : 0.f);
    audio.setEffectsVolume(soundEffectState_ ? kOnVolume : 0.f);
}

void GlobalSettings::changeMusicState() {
    musicState_ = !musicState_;
    applyVolumes();
    save();
}

void GlobalSettings::changeSoundEffectState() {
    soundEffectState_ = !soundEffectState_;
    applyVolumes();
    save();
}

}  // namespace lodestar
