/*
 * Shows one story picture on its layer, scrolls it and passes control along the chain. exec adds
 * the picture and calls execEnd when the scroll is over; execPost brings on a following CGEntity
 * behind the curtain and leaves other cases to the base class. setLayer has to come before exec,
 * or the picture is skipped.
 */
#include "script/CGEntity.h"

#include <cstdio>

#include "core/GameGlobals.h"
#include "core/SplashScreenAction.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/Sprite.h"
#include "script/CGLayer.h"
#include "script/SceneUtils.h"

namespace lodestar {

Ptr<CGEntity> CGEntity::parse(const JsonValue& json, const std::string& path) {
    Ptr<CGEntity> entity = make<CGEntity>();
    entity->picture_ = json.getString("path");
    JsonValue child = json.member("child");
    if (!child.isNull()) entity->setChild(SceneUtils::parseEntity(child, path + "/child"));
    return entity;
}

bool CGEntity::canExec() {
    return ExecutableEntity::canExec();
}

void CGEntity::exec(Scene* scene) {
    Ptr<Sprite> picture = layer_ ? Sprite::create(picture_) : nullptr;
    if (!picture) {
        std::fprintf(stderr, "lodestar: %s: the story picture %s cannot be shown\n", getPath().c_str(),
                     picture_.c_str());
        // The step still reports its end, so a missing picture does not stall the story.
        return execEnd(scene);
    }
    const float visibleHeight = Director::getInstance()->getWinSize().height / ScaleFactor;
    picture->setAnchorPoint(Vec2(0, 1));
    picture->setPosition(0, visibleHeight);
    picture->setUserObject(Ptr<Ref>(this));
    // With a picture 900 high and 320 visible, it rises 580: the top edge goes from 320 to 900 and
    // the bottom edge from -580 to 0.
    const float rise = picture->getContentSize().height - visibleHeight;
    Ptr<CGEntity> self(this);
    picture->runAction(Sequence::create(MoveBy::create(ScrollSeconds, Vec2(0, rise)),
                                        CallFunc::create([self, scene] { self->execEnd(scene); })));
    layer_->addChild(picture, -1, PictureTag);
}

void CGEntity::execPost(Scene* scene) {
    auto* next = dynamic_cast<CGEntity*>(getNext());
    if (!next || !layer_) return SequenceWrapperEntity::execPost(scene);
    Ptr<CGEntity> following(next);
    CGLayer* layer = layer_;
    // The old picture goes first, since both carry PictureTag.
    auto swap = CallFunc::create([layer, following, scene] {
        layer->removeChildByTag(PictureTag);
        following->exec(scene);
    });
    layer->runAction(SplashScreenAction::create(swap, CurtainSeconds));
}

}  // namespace lodestar
