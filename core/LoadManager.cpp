/*
 * Keeps a use count per resource name and passes only the first load and the last unload on to the
 * sprite-frame cache, the texture cache or the audio engine. The three kinds share one map keyed
 * by name alone, so an unload must repeat the name and kind of its load. Music has no count and
 * goes straight to the audio engine. Making the single instance also installs the fonts, which a
 * version marker in the store keeps from being repeated at each launch.
 */
#include "core/LoadManager.h"

#include <cstdio>

#include "core/EncodedStore.h"
#include "core/GameGlobals.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace lodestar {

LoadManager* LoadManager::getInstance() {
    static Ptr<LoadManager> instance = createWithInit<LoadManager>();
    return instance.get();
}

// A failed font installation is only printed: the manager is still made, since loading and audio
// do not depend on it.
bool LoadManager::init() {
    std::string error;
    if (!initFont(&error)) std::fprintf(stderr, "lodestar: fonts not installed: %s\n", error.c_str());
    return true;
}

bool LoadManager::initFont(std::string* error) {
    KeyValueStore& store = KeyValueStore::getInstance();
    // The marker holds the game's version, so a new release installs the fonts once more. When it
    // matches, the font files themselves are not looked at.
    if (EncodedStore::read(store, kFontVersionKey) == std::string(kFontVersion)) return true;
    const std::pair<const char*, const std::string*> fonts[] = {{kSysFontAsset, &SysFont},
                                                                {kDialogFontAsset, &DialogFont}};
    for (const auto& [asset, target] : fonts) {
        if (target->empty()) {
            if (error) *error = std::string("no install path for ") + asset;
            return false;
        }
        // A desktop's asset tree is a folder of files: a hard link installs the font at once, where
        // copying and syncing 34 MB made the first launch wait. Elsewhere the bytes are copied.
        std::optional<std::string> path = FileUtils::getInstance().fullPathForAsset(asset, error);
        // A link that cannot be made is no failure: the loop goes on to the copy, and only a
        // failed read or write ends the installation.
        if (path && FileUtils::linkFileAtomically(*path, *target)) continue;
        std::optional<std::string> bytes = FileUtils::getInstance().readAsset(asset, error);
        if (!bytes || !FileUtils::writeFileAtomically(*target, *bytes, error)) return false;
    }
    // Reached only with both fonts in place, so a marker that matches stands for the pair.
    return EncodedStore::write(store, kFontVersionKey, kFontVersion);
}

std::string LoadManager::audioPath(const std::string& name) {
    return "data/audio/" + name + ".ogg";
}

int LoadManager::getUseCount(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

// Two screens loading the same atlas give counts 1 and 2, and the cache is asked once. The first
// unload brings it to 1, the second to 0, which releases it.
bool LoadManager::load(Kind kind, const std::string& name) {
    auto it = counts_.find(name);
    if (it != counts_.end()) {
        ++it->second;
        return true;
    }
    bool loaded = false;
    switch (kind) {
        case Kind::Image:
            loaded = SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
            break;
        case Kind::Texture:
            // Without a texture cache `loaded` stays false and the name is not counted.
            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                loaded = cache->addImage(name) != nullptr;
            break;
        case Kind::Effect:
            loaded = AudioEngine::getInstance().preloadEffect(audioPath(name));
            break;
    }
    // Counting follows success, so a failed load needs no unload and the next load tries again.
    if (loaded) counts_.emplace(name, 1);
    return loaded;
}

void LoadManager::unload(Kind kind, const std::string& name) {
    auto it = counts_.find(name);
    if (it == counts_.end()) return;
    if (--it->second > 0) return;
    // The entry goes as soon as it reaches zero: load() takes a name found in the map as loaded
    // and would otherwise skip the cache.
    counts_.erase(it);
    switch (kind) {
        case Kind::Image:
            SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(name);
            break;
        case Kind::Texture:
            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                cache->removeTextureForKey(name);
            break;
        case Kind::Effect:
            AudioEngine::getInstance().unloadEffect(audioPath(name));
            break;
    }
}

bool LoadManager::loadImage(const std::string& plist) {
    return load(Kind::Image, plist);
}

void LoadManager::unloadImage(const std::string& plist) {
    unload(Kind::Image, plist);
}

bool LoadManager::loadTexture(const std::string& path) {
    return !path.empty() && load(Kind::Texture, path);
}

void LoadManager::unloadTexture(const std::string& path) {
    if (!path.empty()) unload(Kind::Texture, path);
}

bool LoadManager::loadSoundEffect(const std::string& name) {
    return !name.empty() && load(Kind::Effect, name);
}

void LoadManager::unloadSoundEffect(const std::string& name) {
    if (!name.empty()) unload(Kind::Effect, name);
}

// Playing adds no user: an effect loaded once and played ten times still has a count of 1.
bool LoadManager::playSoundEffect(const std::string& name) {
    counts_.emplace(name, 1);  // no change when it is counted already
    return AudioEngine::getInstance().playEffect(audioPath(name), 1.0f);
}

bool LoadManager::loadMusic(const std::string& name) {
    return !name.empty() && AudioEngine::getInstance().preloadBackgroundMusic(audioPath(name));
}

bool LoadManager::playMusic(const std::string& name, bool loop) {
    return AudioEngine::getInstance().playBackgroundMusic(audioPath(name), loop);
}

void LoadManager::stopMusic() {
    AudioEngine::getInstance().stopBackgroundMusic();
}

void LoadManager::pauseMusic() {
    AudioEngine::getInstance().pauseBackgroundMusic();
}

void LoadManager::resumeMusic() {
    AudioEngine::getInstance().resumeBackgroundMusic();
}

}  // namespace lodestar
