#pragma once

#include "platform/ClippingNode.h"
#include "platform/EventListener.h"

namespace lodestar {

class ScrollView;

// Told whenever the content moves or is zoomed. The delegate is not owned: it must outlive the
// view or be cleared (setDelegate(nullptr)) first.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

// A window of viewSize onto a larger container, clipped to the window, dragged vertically by
// touch with a rubber-band bounce past the ends and a gliding stop. The content offset is the
// container's position (origin at its bottom-left): 0 shows the bottom of the content and
// viewHeight - containerHeight (negative) its top. The view's touch listener does not swallow,
// so listeners of the content see every phase; isTouchMoved() tells them a scroll from a tap.
// Listeners of the content hear only touches that begin inside the view (EventDispatcher).
class ScrollView : public ClippingRectangleNode {
  public:
    enum class Direction { Vertical, Horizontal, Both };

    static Ptr<ScrollView> create(const Size& viewSize, Ptr<Node> container = nullptr);
    bool init(const Size& viewSize, Ptr<Node> container);

    Node* getContainer() const { return container_.get(); }
    void setContainer(Ptr<Node> container);
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }

    // Moves the container (clamped to the ends unless bouncing is on and not animated); animated
    // slides there over 0.15 s.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    // Scales the container about the view's centre.
    void setZoomScale(float scale);
    float getZoomScale() const;

    bool isDragging() const { return dragging_; }
    // Whether the touch now (or last) on the view moved far enough to count as a scroll.
    bool isTouchMoved() const { return touchMoved_; }
    // The view's rectangle contains this point (scene coordinates).
    bool isTouchInside(Vec2 worldPoint) const;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // Distance in design units a touch must travel to be a scroll rather than a tap.
    static constexpr float kMoveThreshold = 7;
    // Distance in design units one notch of the mouse wheel scrolls the view under the pointer.
    static constexpr float kWheelStep = 40;

  protected:
    virtual void onScroll();  // after every move of the container; tables lay cells out here
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onMouseScroll(Vec2 location, Vec2 scroll, Event* event);

  private:
    // Touch and wheel reach the view here: enabled, shown, and the point inside it.
    bool isShownAt(Vec2 worldPoint) const;
    void moveContainerTo(Vec2 offset);
    Vec2 clamp(Vec2 offset) const;
    Vec2 axisMask() const;

    Ptr<Node> container_;
    Size viewSize_;
    Direction direction_ = Direction::Vertical;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    ScrollViewDelegate* delegate_ = nullptr;
    Ptr<EventListenerTouchOneByOne> listener_;
    Ptr<EventListenerMouse> wheelListener_;
    int touchId_ = -1;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 velocity_;  // design units per second while gliding
    Vec2 lastMove_;  // container movement of the latest drag event
    bool gliding_ = false;
    bool animating_ = false;  // setContentOffset(..., true) or springing back
    Vec2 animFrom_, animTo_;
    float animTime_ = 0;
};

}  // namespace lodestar
