/*
 * Derives the whole look from one number, strength_: show() turns it into visibility and the
 * opacities of wash, halo and moon. init starts it at 0 or 1, and update raises it once the
 * archive reports the moon risen; it never falls again.
 */
#include "map/BloodMoonSky.h"

#include <algorithm>

#include "state/Archive.h"
#include "state/BloodMoon.h"

namespace lodestar {

namespace {

bool risen() {
    Archive* archive = Archive::getInstance();
    return archive && BloodMoon::hasRisen(*archive);
}

}  // namespace

Ptr<BloodMoonSky> BloodMoonSky::create(const Size& view) {
    return createWithInit<BloodMoonSky>(view);
}

bool BloodMoonSky::init(const Size& view) {
    if (!Node::init()) return false;
    setContentSize(view);
    wash_ = LayerColor::create(Color4B(150, 12, 20, 0), view.width, view.height);
    addChild(wash_);
    // High in the sky's right-hand corner, clear of the menu bar's buttons on the left.
    const Vec2 place(view.width * 0.82f, view.height * 0.84f);
    halo_ = Sprite::createWithSpriteFrameName(HaloFrame);
    moon_ = Sprite::createWithSpriteFrameName(MoonFrame);
    for (const Ptr<Sprite>& s : {halo_, moon_})
        if (s) {
            s->setPosition(place);
            addChild(s);
        }
    strength_ = risen() ? 1.f : 0.f;
    show();
    scheduleUpdate();
    return true;
}

void BloodMoonSky::update(float dt) {
    if (strength_ >= 1.f || !risen()) return;
    // The share of RisingSeconds this frame covers, capped at 1: a 0.25 s frame adds 0.1, so ten
    // of them bring the moon fully out.
    strength_ = std::min(1.f, strength_ + dt / RisingSeconds);
    show();
}

void BloodMoonSky::show() {
    setVisible(strength_ > 0);
    wash_->setOpacity(uint8_t(WashOpacity * strength_));
    if (halo_) halo_->setOpacity(uint8_t(255 * strength_));
    if (moon_) moon_->setOpacity(uint8_t(255 * strength_));
}

}  // namespace lodestar
