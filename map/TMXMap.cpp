/*
 * Builds the map of an exploration scene from a tile-map file and then runs it. Loading turns the
 * file's object groups into sprites, physics bodies, entry points, the camera border and fire, so
 * the scene pointer and the map's scale must be set before it starts. Afterwards the party and
 * later objects join the object layer through addMapObj, which also lists them for hiding around a
 * battle. The first figure in figures_ is the leader: the camera follows it, and Click, Collision
 * and Sensor triggers answer to it alone. Physics contacts reach their triggers by body tag, which
 * is the id of the collision object.
 */
#include "map/TMXMap.h"

#include <cstdio>

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/LoadManager.h"
#include "map/BloodMoonSky.h"
#include "map/SceneEntity.h"
#include "map/SceneEntityUnit.h"
#include "map/Weather.h"
#include "platform/Director.h"
#include "platform/ParticleSystem.h"
#include "platform/PhysicsBody.h"
#include "script/SceneUtils.h"

namespace lodestar {

namespace {

// Whatever joins the map after loading must be given this mask too, or the map's camera does not
// draw it; addMapObj does so.
constexpr unsigned short kMapCameraMask = static_cast<unsigned short>(TMXMap::MapCameraFlag);
// Contacts begun in the running scene's world; a separation without it belongs to a scene gone.
constexpr int kContactMark = 1;

// A missing key reads as 0, so where absence and 0 mean different things the caller must ask has()
// first.
int intOf(const TMXValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? 0 : it->second.asInt();
}

float floatOf(const TMXValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? 0.f : it->second.asFloat();
}

std::string stringOf(const TMXValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? std::string() : it->second.asString();
}

// Tells a property written as 0 from one left out: opacity 0 makes a sprite invisible, while no
// opacity leaves it as created.
bool has(const TMXValueMap& object, const char* key) {
    return object.count(key) > 0;
}

}  // namespace

Ptr<TMXMap> TMXMap::create(const std::string& path, SceneEntity* scene, std::string* error) {
    Ptr<TMXMap> map = make<TMXMap>();
    if (!map->init(path, scene)) {
        // The message is copied out here because the failed map is released on return.
        if (error) *error = map->getLastError();
        return nullptr;
    }
    return map;
}

bool TMXMap::init(const std::string& path, SceneEntity* scene) {
    // Set before the file is read, since parsing the collision group looks up triggers in the
    // scene and hands it the entry points. The pointer is not owning.
    scene_ = scene;
    // A failed atlas does not fail the map; the result is kept so that the destructor unloads only
    // what was loaded.
    expressionsLoaded_ = LoadManager::getInstance()->loadImage(ExpressionAtlas);
    return initWithTMXFile(path);
}

TMXMap::~TMXMap() {
    // Figures and objects go before the atlas their bubbles came from.
    removeAllChildrenWithCleanup(true);
    // Both lists hold owning pointers, so removing the children does not release these nodes until
    // the lists are emptied as well.
    figures_.clear();
    dynamicObjects_.clear();
    if (expressionsLoaded_) LoadManager::getInstance()->unloadImage(ExpressionAtlas);
}

bool TMXMap::initWithTMXFile(const std::string& path) {
    setContentSize(Size::ZERO);
    // getVisibleSize divides by this scale, so it must be set before the border is widened to the
    // view and before the camera is sized.
    setScale(MapScale * ScaleFactor);
    if (!TMXTiledMap::initWithTMXFile(path)) return false;
    Size visible = getVisibleSize();
    camera_ = Camera::createOrthographic(visible.width, visible.height, 0, 1);
    camera_->setCameraFlag(MapCameraFlag);
    // Above the tile layers and the objects, so that the sky's children (the weather, the blood
    // moon) cover the whole view, houses and trees too.
    addChild(camera_, INT32_MAX);
    // Under the open sky the blood moon shows once it has risen; the rain falls in front of it.
    if (scene_ && !scene_->isIndoor()) camera_->addChild(BloodMoonSky::create(visible));
    // Without a scene the kind is None, for which createParticles gives null, and the block is
    // skipped.
    if (Ptr<ParticleSystem> weather =
            Weather::createParticles(scene_ ? scene_->getWeather() : Weather::None)) {
        // Hung on the camera at the top of its view, so it covers the view wherever it goes.
        weather->setPositionY(visible.height);
        camera_->addChild(weather);
    }
    // Comes last so that the mask reaches the whole tree: the parsed sprites, which parseObject
    // adds without one, and the sky and weather under the camera.
    setCameraMask(kMapCameraMask, true);
    return true;
}

Size TMXMap::getVisibleSize() const {
    Size win = Director::getInstance()->getWinSize();
    // The view shrinks as the map is scaled up: a window 960 wide at scale 1.2 shows 800 map
    // units. A scale of zero or less counts as 1, which keeps the division valid.
    float scale = getScale() > 0 ? getScale() : 1.f;
    return Size(win.width / scale, win.height / scale);
}

bool TMXMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
    if (!TMXTiledMap::buildWithMapInfo(mapInfo)) return false;
    for (TMXLayer* layer : getLayers())
        layer->setTextureFilter(Texture2D::Filter::Linear);
    // Created before the groups are walked, because parseObject and parseParticle add their nodes
    // to it.
    objectLayer_ = Node::create();
    objectLayer_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The number of children so far serves as both depth and tag: after three layers at depths 0
    // to 2, the object layer gets 3 and is drawn over them.
    int count = int(getChildrenCount());
    addChild(objectLayer_, count, count);
    // Group names are matched exactly, and a group with any other name is read as plain scenery.
    // That differs from "dynamiclayer" only in that its sprites are not listed in dynamicObjects_,
    // so they stay visible when the dynamic objects are hidden.
    for (const TMXObjectGroupInfo& group : mapInfo->getObjectGroups()) {
        if (group.name == "collision")
            parseCollisionObject(group, *mapInfo);
        else if (group.name == "dynamiclayer")
            parseObject(group, *mapInfo, true);
        else if (group.name == "border")
            parseBorder(group, *mapInfo);
        else if (group.name == "particle")
            parseParticle(group, *mapInfo);
        else
            parseObject(group, *mapInfo, false);
    }
    return true;
}

// The file measures y downwards from the top and the scene upwards from the bottom. With 20 rows
// of 32, the map is 640 high and a point at y 100 lands at 540.
Vec2 TMXMap::transformToWorld(const TMXMapInfo& mapInfo, Vec2 point) {
    return Vec2(point.x, float(mapInfo.getHeight() * mapInfo.getTileHeight()) - point.y);
}

// Null for an object without a gid, such as a bare rectangle. The result must point into the map
// info's own tileset list, since objectSprite works out an index from it.
const TMXTilesetInfo* TMXMap::tilesetForObject(const TMXValueMap& object, const TMXMapInfo& mapInfo) {
    auto it = object.find("gid");
    if (it == object.end()) return nullptr;
    return mapInfo.tilesetForGid(tmxTileId(it->second.asUnsigned()));
}

// ---- object groups

Ptr<Sprite> TMXMap::objectSprite(const TMXValueMap& object, const TMXMapInfo& mapInfo) {
    // Such an object has no tile; its picture comes from the animation. If no animation is found,
    // the empty sprite is still returned and keeps its place and tag.
    if (stringOf(object, "type") == "dynamicPic") {
        Ptr<Sprite> sprite = Sprite::create();
        if (Ptr<Action> animation = SceneUtils::parseCommonAnimation(intOf(object, "animationId")))
            sprite->runAction(animation);
        return sprite;
    }
    const TMXTilesetInfo* tileset = tilesetForObject(object, mapInfo);
    if (!tileset) return nullptr;
    // The distance from the start of the list is the tileset's index; a pointer to a copy would
    // give a meaningless number.
    size_t index = size_t(tileset - mapInfo.getTilesets().data());
    Texture2D* texture = getTilesetTexture(index);
    if (!texture) return nullptr;
    // at() cannot fail here, because a tileset is found only for an object that has a gid.
    TMXRect r = tileset->rectForGid(tmxTileId(object.at("gid").asUnsigned()));
    return Sprite::createWithTexture(Ptr<Texture2D>(texture),
                                     Rect(float(r.x), float(r.y), float(r.width), float(r.height)));
}

void TMXMap::parseObject(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo, bool dynamic) {
    for (const TMXValueMap& object : group.objects) {
        Ptr<Sprite> sprite = objectSprite(object, mapInfo);
        // Objects with neither a tile nor an animation type leave nothing in the layer.
        if (!sprite) continue;
        Size size = sprite->getContentSize();
        sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // Tile objects stand on their bottom-left corner.
        sprite->setPosition(transformToWorld(mapInfo, Vec2(floatOf(object, "x"), floatOf(object, "y"))) +
                            Vec2(size.width / 2, size.height / 2));
        if (has(object, "tag")) sprite->setTag(intOf(object, "tag"));
        // Only the low eight bits count, so 256 becomes 0 and 300 becomes 44.
        if (has(object, "opacity")) sprite->setOpacity(uint8_t(intOf(object, "opacity") & 0xFF));
        // An explicit zOrder wins. Otherwise the sprite sorts by its centre, or by its top edge
        // when sort is "Middle". A sprite 100 high standing at y 200 gets -250 by its centre and
        // -300 as "Middle", so a figure at y 280 (depth -280) walks behind the first and in front
        // of the second.
        int z;
        if (has(object, "zOrder"))
            z = intOf(object, "zOrder");
        else if (stringOf(object, "sort") == "Middle")
            z = depthOf(sprite->getPositionY() + size.height / 2);
        else
            z = depthOf(sprite->getPositionY());
        objectLayer_->addChild(sprite, z, sprite->getTag());
        if (dynamic) dynamicObjects_.push_back({sprite, true});
    }
}

// The entry point is the centre of the rectangle, with half its width, rounded down, as radius. On
// a map 640 high, a 64 by 64 rectangle at (100, 200) gives the centre (132, 408) and radius 32.
// Without a scene it is dropped.
void TMXMap::parseInitPosition(const TMXValueMap& object, const TMXMapInfo& mapInfo) {
    int x = intOf(object, "x"), y = intOf(object, "y");
    int width = intOf(object, "width"), height = intOf(object, "height");
    Vec2 centre = transformToWorld(mapInfo, Vec2(x + width / 2.f, y + height / 2.f));
    if (scene_)
        scene_->setInitPosition(InitPosition::create(
            intOf(object, "id"), toRoleDirection(intOf(object, "direction")), width / 2, centre));
}

void TMXMap::parseCollisionObject(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo) {
    for (const TMXValueMap& object : group.objects) {
        std::string type = stringOf(object, "type");
        if (type == "InitPosition") {
            parseInitPosition(object, mapInfo);
            // An entry point is only a place, so it gets no body.
            continue;
        }
        Ptr<Node> node = parseCollisionNode(object, mapInfo);
        if (!node) continue;
        PhysicsBody* body = PhysicsBody::of(node.get());
        // The same id names the body and its trigger in the scene's table, which is how a contact
        // later finds what to run.
        int id = body->getBodyTag();
        if (type == "TranslucentSensor") {
            // This kind needs no entry in the table beforehand: its trigger is made here, under
            // the object's own id.
            if (scene_) scene_->setTrigger(TranslucentSensorEntityUnit::create(id));
            body->setSensor(true);
        } else if (SceneEntityUnit* trigger = scene_ ? scene_->getTrigger(id) : nullptr) {
            // These two kinds are walked through, so their bodies report contacts without
            // blocking. Other kinds, Click among them, stay solid.
            EntityUnitType kind = trigger->getType();
            if (kind == EntityUnitType::Collision || kind == EntityUnitType::Sensor) body->setSensor(true);
        }
        // Added to the map itself and not to the object layer, because getCollisionBody searches
        // the map's direct children.
        addChild(node);
    }
}

// The shape is chosen in a fixed order: a non-zero width and height give a circle or a hollow
// rectangle, then come an open polyline and a closed polygon. An object with none of these gives
// null and is skipped by the caller.
Ptr<Node> TMXMap::parseCollisionNode(const TMXValueMap& object, const TMXMapInfo& mapInfo) {
    int x = intOf(object, "x"), y = intOf(object, "y");
    int width = intOf(object, "width"), height = intOf(object, "height");
    auto world = [&](float px, float py) { return transformToWorld(mapInfo, Vec2(px, py)); };
    // Points are stored relative to the object and lose their fraction: 12.7 on an object at x 100
    // becomes 112. The key must exist, as at() throws otherwise.
    auto listed = [&](const char* key) {
        std::vector<Vec2> points;
        for (const TMXPoint& p : object.at(key).asPoints())
            points.push_back(world(float(x + int(p.x)), float(y + int(p.y))));
        return points;
    };
    Ptr<Node> node = Node::create();
    Ptr<PhysicsBody> body;
    if (width != 0 && height != 0) {
        auto ellipse = object.find("ellipse");
        if (ellipse != object.end() && ellipse->second.asBool()) {
            // Only the circle moves its node. The other shapes have their corners in map
            // coordinates already, so their node must stay at the origin.
            node->setPosition(world(x + width / 2.f, y + height / 2.f));
            // The radius comes from the width alone; the height only affects where the centre
            // lies.
            body = PhysicsBody::createCircle(float(width / 2), PHYSICSBODY_MATERIAL_DEFAULT);
        } else {
            body = PhysicsBody::createEdgePolygon(
                {world(float(x), float(y)), world(float(x + width), float(y)),
                 world(float(x + width), float(y + height)), world(float(x), float(y + height))},
                PHYSICSBODY_MATERIAL_DEFAULT, 1);
        }
    } else if (has(object, "polylinePoints")) {
        body = PhysicsBody::createEdgeChain(listed("polylinePoints"), PHYSICSBODY_MATERIAL_DEFAULT, 1);
    } else if (has(object, "points")) {
        // Without a true isSolid the polygon is just its outline, which can also enclose the party
        // instead of filling the area.
        auto solid = object.find("isSolid");
        if (solid != object.end() && solid->second.asBool())
            body = PhysicsBody::createPolygon(listed("points"), PHYSICSBODY_MATERIAL_DEFAULT);
        else
            body = PhysicsBody::createEdgePolygon(listed("points"), PHYSICSBODY_MATERIAL_DEFAULT, 1);
    }
    if (!body) return nullptr;
    // Static, so that figures pushing against a wall do not move it.
    body->setDynamic(false);
    body->setCategoryBitmask(BodyCategoryBitmask);
    body->setContactTestBitmask(BodyContactTestBitmask);
    body->setBodyTag(intOf(object, "id"));
    PhysicsBody::attach(node.get(), body);
    return node;
}

void TMXMap::parseBorder(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo) {
    Size visible = getVisibleSize();
    for (const TMXValueMap& object : group.objects) {
        int x = intOf(object, "x"), y = intOf(object, "y");
        int width = intOf(object, "width"), height = intOf(object, "height");
        Vec2 m = transformToWorld(mapInfo, Vec2(x + width / 2.f, y + height / 2.f));
        // A border smaller than the view is widened: the camera never shows beyond the view.
        int w = int(std::max(float(width), visible.width));
        int h = int(std::max(float(height), visible.height));
        // A widened border grows evenly around its centre: 600 wide at x 100 under a view of 800
        // becomes 800 wide from x 0. Each object overwrites border_, so the last one in the group
        // counts.
        border_ = Rect(m.x - float(w / 2), m.y - float(h / 2), float(w), float(h));
    }
}

void TMXMap::parseParticle(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo) {
    for (const TMXValueMap& object : group.objects) {
        int x = intOf(object, "x"), y = intOf(object, "y");
        int width = intOf(object, "width"), height = intOf(object, "height");
        Vec2 centre = transformToWorld(mapInfo, Vec2(x + width / 2.f, y + height / 2.f));
        if (stringOf(object, "type") != "Fire") continue;
        std::string error;
        Ptr<ParticleSystem> fire = ParticleSystem::create(FireParticle, &error);
        if (!fire) {
            std::fprintf(stderr, "lodestar: %s: fire particles: %s\n", mapInfo.getPath().c_str(),
                         error.c_str());
            // A missing effect costs only this fire; the map still loads.
            continue;
        }
        fire->setPosition(centre);
        // Going through addMapObj makes the fire a dynamic object. All fires share tag 0, so the
        // tag does not single one out.
        addMapObj(fire, 0, depthOf(centre.y));
    }
}

// ---- party and objects

void TMXMap::addCharacter(Ptr<Character> character, const InitPosition& initPosition) {
    Ptr<RoleSprite> figure = RoleSprite::create(std::move(character), initPosition);
    if (!figure) return;
    // Each later member sorts one step further back, so that figures entering on the same spot do
    // not tie: at y 200 the leader gets -200 and the second -201. The next update replaces this
    // with the depth by y alone.
    int z = int(-figure->getPositionY() - float(figures_.size()));
    addMapObj(figure, RoleSprite::TagBase + figure->getHeroId(), z);
    // The order of adding fixes the index, and index 0 is the leader.
    figures_.push_back(figure);
}

RoleSprite* TMXMap::getCharacter(size_t index) const {
    return index < figures_.size() ? figures_[index].get() : nullptr;
}

void TMXMap::setRolePosition(size_t index, const InitPosition& initPosition) {
    RoleSprite* figure = getCharacter(index);
    if (!figure) return;
    // The entry point marks the feet, while a figure is placed by its middle. At y 408 with radius
    // 32, a figure 100 high goes to 408 + 50 - 32 = 426, so its lower edge at 376 meets the rim of
    // the entry circle.
    const Vec2& foot = initPosition.getPosition();
    figure->setPosition(foot.x,
                        foot.y + figure->getContentSize().height / 2 - float(initPosition.getRadius()));
    figure->stand(initPosition.getDirection());
    figure->setLocalZOrder(int(-figure->getPositionY() - float(index)));
    adjustPostionToScreen();
}

void TMXMap::addMapObj(Ptr<Node> node) {
    // Read before the pointer is moved away. The short forms look into the node and need one that
    // is not null; only the full form ignores null.
    int tag = node->getTag();
    addMapObj(std::move(node), tag);
}

void TMXMap::addMapObj(Ptr<Node> node, int tag) {
    int z = depthOf(node->getPositionY());
    addMapObj(std::move(node), tag, z);
}

void TMXMap::addMapObj(Ptr<Node> node, int tag, int zOrder) {
    if (!node) return;
    node->setCameraMask(kMapCameraMask, true);
    // Listed before the move in the next statement, which may leave the pointer empty.
    dynamicObjects_.push_back({node, true});
    objectLayer_->addChild(std::move(node), zOrder, tag);
}

void TMXMap::removeMapObj(int tag) {
    Node* node = getMapObjByTag(tag);
    if (!node) return;
    // Keeps the node alive until the end, as both lists and the layer let go of it. Removing a
    // figure shifts the later ones down, so if the leader goes, the next member leads. Where
    // several nodes share the tag, one goes per call.
    Ptr<Node> hold(node);
    std::erase_if(dynamicObjects_, [&](const DynamicObject& o) { return o.node == hold; });
    std::erase_if(figures_, [&](const Ptr<RoleSprite>& f) { return f == hold; });
    objectLayer_->removeChild(node, true);
}

Node* TMXMap::getMapObjByTag(int tag) const {
    return objectLayer_ ? objectLayer_->getChildByTag(tag) : nullptr;
}

// Sees only the map's direct children, so the bodies of figures, which live in the object layer,
// are not found.
PhysicsBody* TMXMap::getCollisionBody(int id) const {
    for (const Ptr<Node>& child : getChildren())
        if (PhysicsBody* body = PhysicsBody::of(child.get()); body && body->getBodyTag() == id) return body;
    return nullptr;
}

// Must be followed by restoreDynamicObjects before it is called again, since a second call would
// record the hidden state as the one to bring back.
void TMXMap::hideDynamicObjects() {
    for (DynamicObject& o : dynamicObjects_) {
        o.visible = o.node->isVisible();
        o.node->setVisible(false);
    }
}

// An object added while the others are hidden is listed as visible, so it is shown from here on.
void TMXMap::restoreDynamicObjects() {
    for (DynamicObject& o : dynamicObjects_)
        o.node->setVisible(o.visible);
}

// True for the party's figures too, as they enter through addMapObj.
bool TMXMap::isDynamicObject(const Node* node) const {
    for (const DynamicObject& o : dynamicObjects_)
        if (o.node.get() == node) return true;
    return false;
}

// ---- camera

void TMXMap::adjustPostionToScreen() {
    RoleSprite* leader = getCharacter(0);
    if (!leader || !camera_) return;
    Size visible = getVisibleSize();
    // The aim is half a figure's width right of the leader's position; the camera's own position
    // is the lower left corner of the view.
    Vec2 target = leader->getPosition() + Vec2(leader->getContentSize().width / 2, 0);
    float x = target.x - visible.width / 2;
    float y = target.y - visible.height / 2;
    // The furthest the corner may go before the view leaves the border. With a border from 0 to
    // 2000 and a view of 800 the limit is 1200: an aim at 1900 asks for 1500 and gets 1200, one at
    // 100 asks for -300 and gets 0.
    float maxX = border_.getMaxX() - visible.width, maxY = border_.getMaxY() - visible.height;
    if (x > maxX)
        x = maxX;
    else if (x < border_.getMinX())
        x = border_.getMinX();
    if (y > maxY)
        y = maxY;
    else if (y < border_.getMinY())
        y = border_.getMinY();
    camera_->setPosition(x, y);
}

void TMXMap::update(float) {
    // Only the figures are sorted again; other objects keep the depth they were added with.
    for (const Ptr<RoleSprite>& figure : figures_)
        figure->setLocalZOrder(depthOf(figure->getPositionY()));
    adjustPostionToScreen();
}

// ---- triggers

void TMXMap::onEnter() {
    TMXTiledMap::onEnter();
    // The callbacks hold a bare pointer to this map, so onExit must take the listener away before
    // the map can go.
    Ptr<EventListenerPhysicsContact> listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
    listener->onContactPreSolve = [this](PhysicsContact& c) { return onContactPreSolve(c); };
    listener->onContactPostSolve = [this](PhysicsContact& c) { onContactPostSolve(c); };
    listener->onContactSeparate = [this](PhysicsContact& c) { onContactSeparate(c); };
    EventListenerPhysicsContact::addTo(this, listener);
}

void TMXMap::onExit() {
    EventListenerPhysicsContact::removeAllFrom(this);
    TMXTiledMap::onExit();
}

// Looks up both bodies' tags in the scene's trigger table, the first shape before the second. The
// other node is written only when a trigger is found, so callers start it as null.
SceneEntityUnit* TMXMap::triggerOf(PhysicsContact& contact, Node** other) const {
    if (!scene_) return nullptr;
    PhysicsBody* a = contact.getShapeA()->getBody();
    PhysicsBody* b = contact.getShapeB()->getBody();
    if (!a || !b) return nullptr;
    if (SceneEntityUnit* trigger = scene_->getTrigger(a->getBodyTag())) {
        *other = b->getNode();
        return trigger;
    }
    if (SceneEntityUnit* trigger = scene_->getTrigger(b->getBodyTag())) {
        *other = a->getNode();
        return trigger;
    }
    return nullptr;
}

bool TMXMap::onContactBegin(PhysicsContact& contact) {
    // Set before any return, because onContactSeparate ignores contacts without it.
    contact.setMark(kContactMark);
    Node* other = nullptr;
    SceneEntityUnit* trigger = triggerOf(contact, &other);
    // Returning true lets the physics handle the contact as usual, so plain walls still block.
    if (!trigger) return true;
    // Keeps the trigger alive through its own run (a map change may drop the scene).
    Ptr<SceneEntityUnit> hold(trigger);
    EntityUnitType kind = trigger->getType();
    // Answers to any node and even while the game cannot be played, unlike the kinds below.
    if (kind == EntityUnitType::TranslucentSensor) trigger->collision(other);
    auto* game = dynamic_cast<GameScene*>(Node::getScene());
    if (!game || !game->canPlay() || other != getCharacter(0)) return true;
    if (kind == EntityUnitType::Click) {
        // Only one click trigger is current, so the previous one is told that the leader has left.
        // Touching the same trigger again does not cancel it.
        if (currentClick_ && currentClick_ != hold) currentClick_->collisionCancel(other);
        trigger->collision(other);
        // The cast relies on the Click type being reported by ClickEntityUnit objects only.
        currentClick_ = Ptr<ClickEntityUnit>(static_cast<ClickEntityUnit*>(trigger));
    } else if (kind == EntityUnitType::Collision || kind == EntityUnitType::Sensor) {
        // The run may replace the map, so nothing after it may touch the map's members.
        if (trigger->canExec()) trigger->exec(game);
    }
    return true;
}

void TMXMap::onContactSeparate(PhysicsContact& contact) {
    if (contact.getMark() != kContactMark || Node::getScene() != Director::getInstance()->getRunningScene())
        return;
    Node* other = nullptr;
    SceneEntityUnit* trigger = triggerOf(contact, &other);
    if (!trigger) return;
    // A Click trigger counts only the leader's touches, so only the leader's leaving ends one.
    // There is no canPlay test here, so a departure is noted even while play is halted.
    if (!(trigger->getType() == EntityUnitType::Click && other != getCharacter(0)))
        trigger->collisionCancel(other);
    // Touching one trigger at several places gives several contacts; it stays current until the
    // last of them has ended.
    if (currentClick_.get() == trigger && currentClick_->getTouchCount() == 0) currentClick_ = nullptr;
}

}  // namespace lodestar
