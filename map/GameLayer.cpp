/*
 * Runs one scene's map with the party walking on it. init loads the scene, then its map, then
 * places the party; after the entering transition, update turns stick or key input into a facing
 * and a step for the leader, and the followers take their places from the move buffer. Walking
 * depends on the operation group being a child of the layer, so showing or removing the controls
 * also permits or stops movement. Map and controls are drawn for different cameras, a split made
 * in visit.
 */
#include "map/GameLayer.h"

#include <cmath>
#include <cstdio>

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/LoadManager.h"
#include "map/DialogButton.h"
#include "map/JoyStick.h"
#include "map/MapEntities.h"
#include "platform/Camera.h"
#include "platform/Director.h"
#include "platform/InputMap.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/Label.h"
#include "platform/Scale9Sprite.h"
#include "state/Archive.h"
#include "state/StateHooks.h"

namespace lodestar {

namespace {

// Before a save, the exploration layer on screen writes where its party stands; the other hooks
// stay those installed before.
class ExplorationHooks : public StateHooks {
  public:
    // Has to come before the forwards below, which rely on inner_ being set. The pointer is
    // borrowed, so the wrapped hooks must outlive this object.
    void wrap(StateHooks* inner) { inner_ = inner; }
    void showCharacterSkill(Character& hero, UserSkill& skill) override {
        inner_->showCharacterSkill(hero, skill);
    }
    void showPetSkill(Pet& pet, PetSkill& skill) override { inner_->showPetSkill(pet, skill); }
    void runMissionSteps(Archive& archive, std::vector<MissionStep> steps) override {
        inner_->runMissionSteps(archive, std::move(steps));
    }
    void beforeSave(Archive& archive) override {
        // The inner hook goes first, so what the layer writes about the position is written last.
        inner_->beforeSave(archive);
        if (GameLayer* layer = GameLayer::of(Director::getInstance()->getRunningScene()))
            layer->storePosition(archive);
    }

  private:
    StateHooks* inner_ = nullptr;
};

void installExplorationHooks() {
    static ExplorationHooks hooks;
    // Wrapping the hooks around themselves would make each forward call itself without end, so a
    // second installation does nothing.
    if (&StateHooks::get() == &hooks) return;
    hooks.wrap(&StateHooks::get());
    StateHooks::install(&hooks);
}

}  // namespace

std::string GameLayer::scenePathOf(const std::string& path) {
    // rfind with start 0 tests for a prefix only: "town.json" becomes "data/scenes/town.json",
    // while a path already under "data/" is kept.
    return path.rfind("data/", 0) == 0 ? path : "data/scenes/" + path;
}

// A failed init yields null, with the reason on stderr and in error when the caller passed one.
Ptr<GameLayer> GameLayer::create(const std::string& scenePath, int entryPointId, std::string* error) {
    Ptr<GameLayer> layer = make<GameLayer>();
    std::string reason;
    if (!layer->init(scenePath, entryPointId, &reason)) {
        std::fprintf(stderr, "lodestar: cannot enter the scene: %s\n", reason.c_str());
        if (error) *error = reason;
        return nullptr;
    }
    return layer;
}

void GameLayer::registerFactory() {
    SceneFactories::get().gameLayer = [](const std::string& path, int id) -> Ptr<ExplorationLayer> {
        return create(path, id);
    };
    registerMapEntities();
    installExplorationHooks();
}

GameLayer* GameLayer::of(Scene* scene) {
    auto* game = dynamic_cast<GameScene*>(scene);
    return game ? dynamic_cast<GameLayer*>(game->getGameLayer()) : nullptr;
}

// Writes to error without testing it, so it needs a real string, which create supplies. The scene
// comes first because it names the map file and is handed to the map.
bool GameLayer::init(const std::string& scenePath, int entryPointId, std::string* error) {
    if (!Layer::init()) return false;
    scene_ = SceneEntity::create(scenePathOf(scenePath), error);
    if (!scene_) return false;
    moveBuffer_ = CharacterMoveBuffer::create();
    atlasLoaded_ = LoadManager::getInstance()->loadImage(CommonAtlas);
    std::string mapError;
    map_ = TMXMap::create(scene_->getMapPath(), scene_.get(), &mapError);
    if (!map_) {
        *error = scene_->getFilePath() + ": its map cannot be loaded: " + mapError;
        return false;
    }
    map_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    map_->setPosition(0, 0);
    addChild(map_, INT32_MIN);
    // Settled before the party is added, since all members start on this one spot and only spread
    // out as they walk.
    Ptr<InitPosition> start = startPosition(entryPointId);
    if (!start) {
        *error = scene_->getFilePath() + ": the map " + scene_->getMapPath() + " has no entry point";
        return false;
    }
    if (Archive* archive = Archive::getInstance())
        for (const Ptr<Character>& member : archive->getParty())
            map_->addCharacter(member, *start);
    map_->adjustPostionToScreen();
    return true;
}

// Tries three places in turn: the entry point asked for, the archive's saved position, the map's
// first entry point. An id of 0 skips the first, and an unknown id is reported and then treated
// like 0. The result is null only when the last resort has nothing either, which makes init fail.
Ptr<InitPosition> GameLayer::startPosition(int entryPointId) const {
    if (entryPointId != 0) {
        if (InitPosition* entry = scene_->getInitPosition(entryPointId)) return Ptr<InitPosition>(entry);
        std::fprintf(stderr, "lodestar: %s: the map has no entry point %d; the party starts %s\n",
                     scene_->getFilePath().c_str(), entryPointId,
                     Archive::getInstance() && Archive::getInstance()->getSavedPosition()
                         ? "where the game was saved"
                         : "at the map's first entry point");
    }
    Archive* archive = Archive::getInstance();
    if (archive && archive->getSavedPosition()) {
        const SavedPosition& saved = *archive->getSavedPosition();
        return InitPosition::create(toRoleDirection(saved.direction), Vec2(saved.x, saved.y));
    }
    return Ptr<InitPosition>(scene_->getFirstInitPosition());
}

GameLayer::~GameLayer() {
    // Children and the map reference go before the atlas is unloaded, so that the layer's own
    // sprites no longer hold on to its frames.
    removeAllChildrenWithCleanup(true);
    map_ = nullptr;
    // Only a load that succeeded is paired with an unload.
    if (atlasLoaded_) LoadManager::getInstance()->unloadImage(CommonAtlas);
}

// ---- entering and leaving

void GameLayer::onEnterTransitionDidFinish() {
    ExplorationLayer::onEnterTransitionDidFinish();
    scheduleUpdate();
    currentMusic_ = scene_->getMusic();
    LoadManager* loads = LoadManager::getInstance();
    if (!currentMusic_.empty()) {
        // A track equal to preMusic_ is resumed where it was paused instead of starting over.
        if (currentMusic_ != preMusic_) {
            loads->loadMusic(currentMusic_);
            loads->playMusic(currentMusic_, true);
        } else {
            loads->resumeMusic();
        }
    }
    scene_->preset(getScene());
}

void GameLayer::onExitTransitionDidStart() {
    unscheduleUpdate();
    // Paused rather than stopped, which is what lets a later entry resume the same track.
    LoadManager::getInstance()->pauseMusic();
    ExplorationLayer::onExitTransitionDidStart();
}

void GameLayer::onEnterShow() {
    scene_->exec(getScene());
    showBanner();
}

void GameLayer::showBanner() {
    Ptr<Label> label = Label::createWithTTF(scene_->getName(), SysFont, 24);
    Ptr<Scale9Sprite> window =
        Scale9Sprite::createWithSpriteFrameName("system_window_2.png", Rect(20, 20, 3, 3));
    Ptr<Node> banner = Node::create();
    // Lets the fade on the banner node reach the window and the label inside it.
    banner->setCascadeOpacityEnabled(true);
    float labelWidth = label ? label->getContentSize().width : 0;
    if (window) {
        // Names narrower than 160 share a window 180 wide; longer ones get 10 on either side, so a
        // width of 200 gives 220.
        window->setContentSize(Size(labelWidth < 160 ? 180 : labelWidth + 20, 60));
        window->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        banner->addChild(window);
    }
    if (label) {
        label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        banner->addChild(label);
    }
    Size win = Director::getInstance()->getWinSize();
    banner->setScale(ScaleFactor);
    banner->setPosition(win.width / 2, win.height - 40 * ScaleFactor);
    // Stays for 1 second, fades for 0.8, then removes itself, so nobody has to keep track of it.
    banner->runAction(Sequence::create(DelayTime::create(1), FadeOut::create(0.8f), RemoveSelf::create()));
    addChild(banner, 0, BannerTag);
}

// ---- controls

void GameLayer::showOperationGroup() {
    // Earlier controls are removed here and below before their successors are added, so repeated
    // calls do not pile them up.
    removeChildByTag(MenuButtonGroupTag);
    if (const auto& make = SceneFactories::get().menuButtonGroup)
        if (Ptr<Node> bar = make()) {
            bar->setScale(ScaleFactor);
            addChild(bar, 1, MenuButtonGroupTag);
        }
    Size win = Director::getInstance()->getWinSize();
    // The group is scaled, so places inside it are in unscaled units. On a window 960 wide with a
    // factor of 2, w is 480, and the button's right edge at 460 lands at 920 on screen.
    float w = win.width / ScaleFactor;
    Ptr<Node> group = Node::create();
    group->setScale(ScaleFactor);
    if (Ptr<JoyStick> stick = JoyStick::createWithCenter(Vec2(40, 40)))
        group->addChild(stick, 0, JoyStickTag);
    if (Ptr<DialogButton> button = DialogButton::create()) {
        button->setAnchorPoint(Vec2::ANCHOR_BOTTOM_RIGHT);
        button->setPosition(w - 20, 40);
        group->addChild(button, 0, DialogButtonTag);
    }
    Archive* archive = Archive::getInstance();
    // Without an archive the normal badge is shown.
    bool normal = !archive || archive->getMode() == GameMode::Normal;
    if (Ptr<Sprite> badge =
            Sprite::createWithSpriteFrameName(normal ? "system_GDS_normal.png" : "system_GDS_utmost.png")) {
        badge->setAnchorPoint(Vec2::ANCHOR_BOTTOM_RIGHT);
        badge->setPosition(w, 0);
        group->addChild(badge, 0, ModeBadgeTag);
    }
    removeChildByTag(OperationGroupTag);
    addChild(group, 1, OperationGroupTag);
}

void GameLayer::removeOperationGroup() {
    removeChildByTag(OperationGroupTag);
    removeChildByTag(MenuButtonGroupTag);
    // With the group gone update returns early and no longer calls stand, so walking figures have
    // to be halted here.
    stand();
}

JoyStick* GameLayer::getJoyStick() const {
    Node* group = getChildByTag(OperationGroupTag);
    return group ? group->getChildByTag<JoyStick>(JoyStickTag) : nullptr;
}

SceneStep* GameLayer::getEncounter() {
    return scene_->getEncounter();
}

// ---- movement

RoleDirection GameLayer::calculate(Vec2 v) {
    // A vertical vector is settled by the sign of y alone; a zero vector would come out as South,
    // but update filters it out beforehand.
    if (v.x == 0) return v.y > 0 ? North : South;
    // Each facing owns a sector of 45 degrees centred on its axis. The vector (1, 1) has the angle
    // pi/4, which lies between PI_8 and 3 * PI_8 and gives NorthEast. West straddles the jump from
    // pi to -pi, so it appears at both ends of the chain.
    float a = std::atan2(v.y, v.x);
    if (a <= -7 * PI_8) return West;
    if (a <= -5 * PI_8) return SouthWest;
    if (a <= -3 * PI_8) return South;
    if (a <= -PI_8) return SouthEast;
    if (a <= PI_8) return East;
    if (a <= 3 * PI_8) return NorthEast;
    if (a <= 5 * PI_8) return North;
    if (a <= 7 * PI_8) return NorthWest;
    return West;
}

void GameLayer::update(float dt) {
    if (!getChildByTag(OperationGroupTag)) return;
    JoyStick* stick = getJoyStick();
    Vec2 direction;
    // A deflection below MinDeflection counts as no touch, and the input map is consulted instead.
    if (stick && stick->isTouched() && stick->getVelocity() >= MinDeflection) {
        direction = stick->getDirection();
    } else if (Scene* scene = getScene(); scene && scene->getInputMap()) {
        // Keys, pads and sticks walk as the on-screen stick does pushed to its rim.
        direction = scene->getInputMap()->getDirection();
    }
    // Tested before normalizing, as a zero vector has no direction to keep.
    if (direction == Vec2::ZERO) {
        stand();
        return;
    }
    Vec2 v = direction.getNormalized();
    // Scaling by dt keeps the speed the same at any frame rate; the cap keeps one long frame from
    // becoming a leap.
    float length = std::min(dt * Velocity, MAX_Step);
    // The figure faces one of eight ways, but the step keeps the exact angle of the input.
    moveCharacters(calculate(v), v * length);
    map_->update(dt);
}

void GameLayer::moveCharacters(RoleDirection direction, Vec2 step) {
    RoleSprite* leader = map_->getCharacter(0);
    if (!leader) return;
    // Recorded before the leader moves, so the buffer holds places already left behind.
    moveBuffer_->push(
        CharacterSnapshot::create(leader->getPositionX(), leader->getPositionY(), leader->getDirection()));
    leader->move(direction, step);
    for (int n = 1; n <= 2; ++n) {
        RoleSprite* follower = map_->getCharacter(size_t(n));
        if (!follower) break;
        CharacterSnapshot* s = moveBuffer_->getPreviousStep(n);
        // The first follower needs 21 recorded steps and the second 41, so if one has no place
        // yet, those after it have none either. Until then they stay where they are.
        if (!s) break;
        follower->follow(s->direction, Vec2(s->x, s->y));
    }
}

void GameLayer::stand() {
    for (size_t i = 0; i < 3; ++i)
        if (RoleSprite* figure = map_->getCharacter(i)) figure->stand();
}

void GameLayer::addCharacter(Ptr<Character> character) {
    Ptr<InitPosition> at;
    // A newcomer joins at the tail of the recorded trail, or at the leader's place when no step
    // has been recorded.
    if (CharacterSnapshot* oldest = moveBuffer_->getOldest())
        at = InitPosition::create(oldest->direction, Vec2(oldest->x, oldest->y));
    else
        at = getRolePosition();
    if (at) map_->addCharacter(std::move(character), *at);
}

void GameLayer::setRoleDirection(RoleDirection direction) {
    if (RoleSprite* leader = map_->getCharacter(0)) leader->setDirection(direction);
}

Ptr<InitPosition> GameLayer::getRolePosition() const {
    RoleSprite* leader = map_->getCharacter(0);
    if (!leader) return nullptr;
    // Lowers the sprite's position from its middle towards its feet, where an entry point lies: a
    // figure 64 high with a radius of 8 gives a lift of 24.
    float lift = leader->getContentSize().height / 2 - float(InitPosition::DefaultRadius);
    return InitPosition::create(leader->getDirection(),
                                Vec2(leader->getPositionX(), leader->getPositionY() - lift));
}

void GameLayer::setRolePosition(size_t index, int entryPointId) {
    InitPosition* entry = scene_->getInitPosition(entryPointId);
    if (!entry) return;
    map_->setRolePosition(index, *entry);
    // Steps recorded before the jump would draw the followers back to the old place.
    resetMoveBuffer();
}

void GameLayer::storePosition(Archive& archive) const {
    archive.setScenePath(scene_->getFilePath());
    archive.setSceneInfo(scene_->getSceneId(), scene_->getName());
    Ptr<InitPosition> at = getRolePosition();
    // Without a leader the scene is still recorded, but the stored position is left as it was.
    if (!at) return;
    // An id of 0 makes startPosition pass over the entry points and take the saved position.
    archive.setInitPositionId(0);
    archive.setSavedPosition(
        SavedPosition{at->getPosition().x, at->getPosition().y, int(at->getDirection())});
}

// ---- music and battles

void GameLayer::setCurrentMusic(const std::string& name) {
    // Asking for the track already set leaves it running instead of restarting it.
    if (name.empty() || name == currentMusic_) return;
    currentMusic_ = name;
    LoadManager::getInstance()->loadMusic(name);
    LoadManager::getInstance()->playMusic(name, true);
}

void GameLayer::playMusic() {
    if (!currentMusic_.empty()) LoadManager::getInstance()->playMusic(currentMusic_, true);
}

void GameLayer::dynamicMapObjsDisappear() {
    map_->hideDynamicObjects();
}

void GameLayer::dynamicMapObjsRestore() {
    map_->restoreDynamicObjects();
}

// ---- drawing

void GameLayer::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                      Color3B parentColor) {
    if (!isVisible()) return;
    AffineTransform transform = beginVisit(parentTransform, parentOpacity, parentColor);
    // The camera that sees the layer draws the controls and banners; the map's camera the map.
    bool layerCamera = isVisitableByVisitingCamera();
    sortAllChildren();
    // Each camera's pass takes its own share: for the layer's camera every child but the map, for
    // another camera the map alone. Sorting first keeps the controls in their z-order.
    for (const Ptr<Node>& child : children_)
        if ((child == map_) != layerCamera) visitChild(renderer, child.get(), transform);
}

}  // namespace lodestar
