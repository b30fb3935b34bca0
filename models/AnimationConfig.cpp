/*
 * Reads a frame-list animation from JSON and turns it into a playable action on request. Only
 * names are stored, so the atlas is needed when getAnimation is called, not when parsing.
 */
#include "models/AnimationConfig.h"

#include "models/DataContext.h"

namespace lodestar {

Ptr<AnimationConfig> AnimationConfig::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    Ptr<AnimationConfig> config = make<AnimationConfig>();
    config->interval_ = json.getFloat("interval", 0.f);
    config->path_ = json.getString("path");
    JsonValue list = json.member("list");
    if (!list.isArray()) DataContext::report("fightPrepare.list", "missing; the animation has no frames");
    for (JsonValue frame : list)
        config->frames_.push_back(frame.asString());
    return config;
}

Ptr<Animate> AnimationConfig::getAnimation() const {
    Ptr<Animation> animation = Animation::create();
    animation->setDelayPerUnit(interval_);
    animation->setRestoreOriginalFrame(true);
    // With three frames at 0.2 seconds and one of them not found, the animation lasts 0.4 seconds.
    for (const std::string& name : frames_)
        if (!animation->addSpriteFrameWithName(name))
            DataContext::report("fightPrepare.list", "frame " + name + " is not in any loaded atlas");
    return Animate::create(animation);
}

}  // namespace lodestar
