/*
 * Builds frame animations and plays them on sprites. An Animation holds frames with delays in
 * units; Animate::create turns those delays into end fractions of one loop, and update maps the
 * action's 0..1 progress to a loop, then through those fractions to a frame. startWithTarget
 * remembers the sprite's frame so that stop can put it back when the animation asks for that.
 */
#include "platform/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"

namespace lodestar {

Ptr<Animation> Animation::create() {
    return make<Animation>();
}

Ptr<Animation> Animation::createWithSpriteFrames(const std::vector<Ptr<SpriteFrame>>& frames,
                                                 float delayPerUnit, unsigned loops) {
    Ptr<Animation> a = make<Animation>();
    for (auto& f : frames)
        a->addSpriteFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(Ptr<SpriteFrame> frame, float delayUnits) {
    // A null frame is dropped silently, and a negative delay becomes 0.
    if (frame) frames_.push_back(AnimationFrame{std::move(frame), std::max(0.0f, delayUnits)});
}

bool Animation::addSpriteFrameWithName(const std::string& name, float delayUnits) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return false;
    addSpriteFrame(Ptr<SpriteFrame>(f), delayUnits);
    return true;
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (auto& f : frames_)
        total += f.delayUnits;
    return total;
}

// The splits and the duration are computed once here, so add frames to the animation before this
// call. Delays of 1, 1 and 2 units give splits of 0.25, 0.5 and 1.
Ptr<Animate> Animate::create(Ptr<Animation> animation, bool reversed) {
    if (!animation) return nullptr;
    Ptr<Animate> a = make<Animate>();
    a->initWithDuration(animation->getDuration() * float(animation->getLoops()));
    a->reversed_ = reversed;
    float total = animation->getTotalDelayUnits(), acc = 0;
    for (auto& f : animation->getFrames()) {
        acc += f.delayUnits;
        a->splits_.push_back(total > 0 ? acc / total : 1);
    }
    a->animation_ = std::move(animation);
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? Ptr<SpriteFrame>(sprite->getSpriteFrame()) : nullptr;
    // -1 matches no index, so the first update sets a frame even when it is frame 0.
    currentFrame_ = -1;
    executedLoops_ = 0;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && original_ && animation_->getRestoreOriginalFrame()) sprite->setSpriteFrame(original_.get());
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned loops = std::max(1u, animation_->getLoops());
    // Progress within the current loop; the last step shows the last frame of the last loop.
    float scaled = t * float(loops);
    // At t = 1 with 2 loops, scaled is 2, past the last loop, so the index is held at 1.
    unsigned loop = std::min(loops - 1, unsigned(scaled));
    float local = t >= 1 ? 1 : scaled - float(loop);
    if (loop != executedLoops_) {
        executedLoops_ = loop;
        currentFrame_ = -1;
    }
    if (reversed_) local = 1 - local;
    // Forward play at local = 1 is below no split, so the search falls through to this last frame.
    int index = int(frames.size()) - 1;
    for (size_t i = 0; i < splits_.size(); ++i) {
        // A frame shows from the end of the one before it until its own end.
        if (reversed_ ? local <= splits_[i] && (i == 0 || local > splits_[i - 1]) : local < splits_[i]) {
            index = int(i);
            break;
        }
    }
    if (index != currentFrame_) {
        currentFrame_ = index;
        sprite->setSpriteFrame(frames[size_t(index)].frame.get());
    }
}

}  // namespace lodestar
