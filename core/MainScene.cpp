/*
 * Runs the title scene: it puts up the title layer on entering, shows the picture story on request
 * and hands over to the game scene. The layers come from SceneFactories, and a factory that is
 * unset or returns null leaves its layer out. No member holds a layer; each is found and removed
 * by its tag, so at most one per tag should be on the scene.
 */
#include "core/MainScene.h"

#include <cstdio>

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "platform/Director.h"
#include "platform/Json.h"
#include "state/Archive.h"

namespace lodestar {

Ptr<MainScene> MainScene::create() {
    return createWithInit<MainScene>();
}

void MainScene::onEnter() {
    Scene::onEnter();
    showMainLayer();
}

bool MainScene::startGame(bool saveOnEnter) {
    Archive* archive = Archive::getInstance();
    if (!archive) return false;
    Ptr<GameScene> scene =
        GameScene::create(archive->getScenePath(), archive->getInitPositionId(), saveOnEnter);
    if (!scene) {
        // A saved game whose scene is gone starts where a new game starts, rather than nowhere.
        Ptr<JsonDocument> fresh = JsonDocument::parseAsset(Archive::kDefaultGame);
        // A start document that cannot be used leaves a default value here, and the empty-path
        // test below then skips the second attempt.
        JsonValue start = fresh && fresh->ok() ? fresh->root().member("scene") : JsonValue();
        std::string path = start.getString("path");
        int entry = start.getInt("initPositionId");
        std::fprintf(stderr, "lodestar: the saved scene %s cannot be entered; starting at %s, entry %d\n",
                     archive->getScenePath().c_str(), path.c_str(), entry);
        // Trying the same path again would only repeat the failure, so a second scene is made only
        // for a different one.
        if (!path.empty() && path != archive->getScenePath())
            scene = GameScene::create(path, entry, saveOnEnter);
    }
    if (!scene) return false;
    Director::getInstance()->replaceScene(scene, SceneFadeSeconds);
    return true;
}

void MainScene::showMainLayer() {
    // The scene can be entered again with its old title layer still on it; removing that first
    // keeps tag 2 unique.
    removeMainLayer();
    const auto& make = SceneFactories::get().mainLayer;
    if (Ptr<Layer> layer = make ? make() : nullptr) addChild(std::move(layer), 0, MainLayerTag);
}

void MainScene::removeMainLayer() {
    removeChildByTag(MainLayerTag);
}

Layer* MainScene::getMainLayer() const {
    return getChildByTag<Layer>(MainLayerTag);
}

void MainScene::showCGLayer() {
    const auto& make = SceneFactories::get().cgLayer;
    Ptr<StoryPictureLayer> layer = make ? make() : nullptr;
    // The new layer is made before the old one is removed, so a missing factory leaves a story
    // already shown in place.
    if (!layer) return;
    removeCGLayer();
    layer->setScale(ScaleFactor);
    // The move below empties `layer`. The scene then owns the object, and this plain pointer
    // serves for the call to show().
    StoryPictureLayer* shown = layer.get();
    addChild(std::move(layer), 0, CGLayerTag);
    shown->show();
}

void MainScene::removeCGLayer() {
    removeChildByTag(CGLayerTag);
}

StoryPictureLayer* MainScene::getCGLayer() const {
    return getChildByTag<StoryPictureLayer>(CGLayerTag);
}

}  // namespace lodestar
