/*
 * Builds a party figure from its hero's atlas and drives its walking pictures and position. The
 * atlas is loaded before init() sets the first frame, and the destructor gives it back. After
 * init() has made the animations and the foot circle, move() and follow() both go through walk(),
 * and stand() ends the walk.
 */
#include "map/RoleSprite.h"

#include "core/LoadManager.h"
#include "platform/PhysicsBody.h"

namespace lodestar {

namespace {
// Indexed by the enum value, so the order must match RoleDirection. Diagonals name west or east
// first: SouthWest with hero 2 and step 1 gives "2_ws1.png".
const char* const kDirectionLetters[RoleDirectionCount] = {"n", "s", "w", "e", "wn", "en", "ws", "es"};

bool hasFigure(int heroId) {
    return heroId >= 1 && heroId <= 3;
}
}  // namespace

std::string RoleSprite::frameName(int heroId, RoleDirection direction, int step) {
    return std::to_string(heroId) + "_" + kDirectionLetters[direction] + std::to_string(step) + ".png";
}

std::string RoleSprite::atlasPath(int heroId) {
    return "data/images/role_" + std::to_string(heroId) + ".plist";
}

Ptr<RoleSprite> RoleSprite::create(Ptr<Character> character, const InitPosition& initPosition) {
    if (!character) return nullptr;
    Ptr<RoleSprite> sprite = make<RoleSprite>();
    sprite->character_ = std::move(character);
    sprite->heroId_ = sprite->character_->getId();
    if (hasFigure(sprite->heroId_))
        sprite->atlasLoaded_ = LoadManager::getInstance()->loadImage(atlasPath(sprite->heroId_));
    if (!sprite->init(initPosition)) return nullptr;
    return sprite;
}

// Runs after a failed init() too, so an atlas loaded by create() is given back then as well.
RoleSprite::~RoleSprite() {
    if (atlasLoaded_) LoadManager::getInstance()->unloadImage(atlasPath(heroId_));
}

bool RoleSprite::init(const InitPosition& initPosition) {
    // The frame must be set before the height is read below, since the content size comes from it.
    if (!hasFigure(heroId_) || !setSpriteFrame(frameName(heroId_, North, 0))) return false;
    for (int d = 0; d < RoleDirectionCount; ++d)
        generateAnimation(static_cast<RoleDirection>(d));

    float radius = float(initPosition.getRadius());
    float height = getContentSize().height;
    // The circle touches the picture's bottom edge: with height 80 and radius 15 its centre lies
    // 15 - 40 = -25 from the middle.
    Ptr<PhysicsBody> body =
        PhysicsBody::createCircle(radius, PHYSICSBODY_MATERIAL_DEFAULT, Vec2(0, radius - height / 2));
    body->setCategoryBitmask(CategoryBitmask);
    body->setContactTestBitmask(0xFFFFFFFFu);
    body->setBodyTag(initPosition.getId());
    body->setRotationEnable(false);
    // Figures pass through each other; the physics step pushes them out of solid map bodies.
    body->setGroup(-1);
    body->setDynamic(true);
    PhysicsBody::attach(this, body);

    const Vec2& foot = initPosition.getPosition();
    // Puts the circle's centre on the entry point: in the same example a foot y of 100 places the
    // sprite at 125, and 125 - 25 is 100 again.
    setPosition(foot.x, foot.y + height / 2 - radius);
    stand(initPosition.getDirection());
    return true;
}

void RoleSprite::generateAnimation(RoleDirection direction) {
    Ptr<Animation> animation = Animation::create();
    // Standing pictures between the two steps make a cycle of four frames, 0.6 seconds long.
    for (int step : {1, 0, 2, 0})
        animation->addSpriteFrameWithName(frameName(heroId_, direction, step));
    animation->setDelayPerUnit(StepSeconds);
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(true);
    walks_[size_t(direction)] = animation;
}

void RoleSprite::walk(RoleDirection direction) {
    // Called for every step of a walk, so an unchanged facing must not restart the animation, or
    // it would stay on its first picture.
    if (direction != direction_ || !walking_) {
        stopAllActions();
        if (walks_[size_t(direction)])
            runAction(RepeatForever::create(Animate::create(walks_[size_t(direction)])));
    }
    direction_ = direction;
    walking_ = true;
}

void RoleSprite::move(RoleDirection direction, Vec2 delta) {
    walk(direction);
    setPosition(getPosition() + delta);
}

void RoleSprite::follow(RoleDirection direction, Vec2 position) {
    walk(direction);
    setPosition(position);
}

void RoleSprite::stand() {
    walking_ = false;
    stopAllActions();
    // Set after the stop, because a stopped animation that restores its original frame may put
    // back an earlier picture.
    setSpriteFrame(frameName(heroId_, direction_, 0));
}

void RoleSprite::stand(RoleDirection direction) {
    direction_ = direction;
    stand();
}

}  // namespace lodestar
