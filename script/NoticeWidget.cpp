/*
 * Builds a board with a close button and follows one touch on it: the press is remembered in
 * pressed_, moves change just the button's scale, and the lift removes the box from its parent if
 * the press began on the button.
 */
#include "script/NoticeWidget.h"

#include "core/LoadManager.h"
#include "platform/Sprite.h"

namespace lodestar {

Ptr<NoticeWidget> NoticeWidget::create() {
    return createWithInit<NoticeWidget>();
}

bool NoticeWidget::init() {
    holdAtlas(Atlas);
    Ptr<Sprite> board = Sprite::createWithSpriteFrameName("notice_1.png");
    Ptr<Sprite> close = Sprite::createWithSpriteFrameName("notice_button.png");
    // Fails before adding children, because the touch handlers use closeButton() without a null
    // check.
    if (!board || !close) return false;
    addChild(board, 0, BoardTag);
    close->setPosition(0, CloseY);
    addChild(close, 0, CloseTag);
    centreOnWindow();
    return true;
}

void NoticeWidget::touchBegan(const Vec2& point) {
    pressed_ = closeButton()->hitTest(point);
    if (pressed_) closeButton()->setScale(PressedScale);
}

void NoticeWidget::touchMoved(const Vec2& point) {
    if (pressed_) closeButton()->setScale(closeButton()->hitTest(point) ? PressedScale : 1);
}

void NoticeWidget::touchEnded(const Vec2&) {
    if (!pressed_) return;
    pressed_ = false;
    removeFromParent();
}

void NoticeWidget::touchCancelled() {
    pressed_ = false;
    closeButton()->setScale(1);
}

}  // namespace lodestar
