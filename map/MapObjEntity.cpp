/*
 * Applies a visibility and sometimes a new picture to one map object, then ends the step whether
 * or not the object was there.
 */
#include "map/MapObjEntity.h"

#include "map/GameLayer.h"
#include "platform/SpriteFrameCache.h"

namespace lodestar {

bool MapObjEntity::init(const JsonValue& json) {
    if (!ExecutableEntity::init(json)) return false;
    tag_ = json.getInt("tag");
    visible_ = json.getInt("isVisible", 1) != 0;
    path_ = json.getString("path");
    frame_ = json.getString("frame");
    return true;
}

void MapObjEntity::exec(Scene* scene) {
    GameLayer* layer = GameLayer::of(scene);
    if (Node* object = layer ? layer->getMap()->getMapObjByTag(tag_) : nullptr) {
        object->setVisible(visible_);
        auto* sprite = dynamic_cast<Sprite*>(object);
        // An object being hidden keeps its picture. The atlas is loaded first because the frame is
        // found by name.
        if (visible_ && sprite && !path_.empty() && !frame_.empty() &&
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path_))
            sprite->setSpriteFrame(frame_);
    }
    execEnd(scene);
}

}  // namespace lodestar
