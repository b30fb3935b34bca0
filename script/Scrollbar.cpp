/*
 * Turns a scroll view's offset into the height of a handle sprite on a fixed track, moved each
 * time the view reports a scroll.
 */
#include "script/Scrollbar.h"

#include <cmath>

#include "platform/Sprite.h"

namespace lodestar {

Ptr<Scrollbar> Scrollbar::create(ScrollView* view) {
    return createWithInit<Scrollbar>(view);
}

bool Scrollbar::init(ScrollView* view) {
    if (!view) return false;
    Ptr<Sprite> track = Sprite::createWithSpriteFrameName("system_scrollbar_background.png");
    Ptr<Sprite> handle = Sprite::createWithSpriteFrameName("system_scrollbar_bar.png");
    if (!track || !handle) return false;
    handle->setPositionY(-TrackLength / 2);
    addChild(track);
    addChild(handle, 0, HandleTag);
    // The view is taken only once both sprites exist, so a failed init leaves its delegate as it
    // was.
    view_ = Ptr<ScrollView>(view);
    view->setDelegate(this);
    return true;
}

Scrollbar::~Scrollbar() {
    // The view may have been given another delegate since; that one stays in place.
    if (view_ && view_->getDelegate() == this) view_->setDelegate(nullptr);
}

void Scrollbar::scrollViewDidScroll(ScrollView* view) {
    Node* handle = getChildByTag(HandleTag);
    Node* container = view->getContainer();
    if (!handle || !container) return;
    float range = container->getContentSize().height - view->getViewSize().height;
    // A list that fits its view cannot scroll: the handle stays at the start.
    float ratio = range > 0 ? std::fabs(view->getContentOffset().y / range) : 0;
    // With 1000 of content in a view of 400, offset -600 gives ratio 1 and y 202.5; offset 0 gives
    // y -212.5.
    handle->setPositionY(ratio * TrackLength - TrackLength / 2 - HandleOffset);
}

}  // namespace lodestar
