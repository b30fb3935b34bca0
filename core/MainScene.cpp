#include "core/MainScene.h"

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "platform/Director.h"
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
    if (!scene) return false;
    Director::getInstance()->replaceScene(scene, SceneFadeSeconds);
    return true;
}

void MainScene::showMainLayer() {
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
    if (!layer) return;
    removeCGLayer();
    layer->setScale(ScaleFactor);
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
