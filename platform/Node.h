#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace lodestar {

class Action;
class Camera;
class Renderer;
class Scene;

// Which cameras draw a node: a node is drawn by every camera whose flag is set in its mask.
enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

// The scene-graph node. Children are drawn by local z-order, equal z-orders in insertion order
// (a z-order change counts as a new insertion); children with negative z-order are drawn before
// their parent, the rest after it. Position is that of the anchor point in the parent's space;
// rotation is in degrees, clockwise.
//
// Extending: override draw(renderer, transform) to draw the node itself (see Renderer.h: map
// corner points with `transform`, hand vertices to the renderer), visit(...) to change how the
// subtree is walked (Camera::getVisitingCamera() tells which camera is drawing), and update(dt)
// for per-frame work after scheduleUpdate(). The enter/exit hooks must call the base version.
class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    static Ptr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- hierarchy
    virtual void addChild(Ptr<Node> child);
    virtual void addChild(Ptr<Node> child, int localZOrder);
    virtual void addChild(Ptr<Node> child, int localZOrder, int tag);
    virtual void addChild(Ptr<Node> child, int localZOrder, const std::string& name);
    // Removing a child cleans it up (stops its actions, timers and listeners) unless told otherwise.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    // Follows a path of tags down the tree ({1, 3, 7}: child 1, its child 3, its child 7).
    Node* getDescendantByTagPath(const std::vector<int>& tags) const;
    const std::vector<Ptr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node is part of, if any.
    Scene* getScene() const;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // Any object the game wants to hang on a node; held by reference.
    void setUserObject(Ptr<Ref> object) { userObject_ = std::move(object); }
    Ref* getUserObject() const { return userObject_.get(); }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Children in drawing order.
    void sortAllChildren();

    // --- geometry
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    // Layers and scenes keep their origin at the position whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // The bounding box in the parent's space.
    Rect getBoundingBox() const;
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The same, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    // Whether a point of the world (the scene's design units) lands on this node as the player
    // sees it: inside its content rectangle under its transform, with the node and every ancestor
    // visible, and not clipped away by an enclosing clipping node.
    bool hitTest(const Vec2& worldPoint) const;
    // Whether every ancestor lets this node be seen at the point (see showsChildrenAt).
    bool isShownByAncestorsAt(const Vec2& worldPoint) const;
    // Whether this node's children can be seen at a world point: clipping nodes answer their clip,
    // every other node shows its children everywhere.
    virtual bool showsChildrenAt(const Vec2& worldPoint) const { return true; }

    // --- colour and opacity; a parent with cascading enabled multiplies its children's.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- cameras
    void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return cameraMask_; }

    // --- drawing
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor);
    virtual void draw(Renderer& renderer, const AffineTransform& transform) {}
    // Opacity and colour to draw with in the current visit (cascade applied).
    uint8_t getDrawOpacity() const { return drawOpacity_; }
    Color3B getDrawColor() const { return drawColor_; }
    // True when the camera drawing now may draw this node.
    bool isVisitableByVisitingCamera() const;

    // --- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and touch/key listeners of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions
    Action* runAction(Ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling: per-frame update and timers (interval 0 = every frame)
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    using TimerCallback = std::function<void(float)>;
    // Fires after `delay`, then every `interval`, `repeat` more times (REPEAT_FOREVER for ever).
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void schedule(TimerCallback callback, const std::string& key) { schedule(std::move(callback), 0, key); }
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Freezes the timers, update and actions this node has now; ones added later still run.
    virtual void pause();
    virtual void resume();

  protected:
    friend class Scene;
    void markTransformDirty() { transformDirty_ = true; }
    // Works out this visit's opacity and colour and answers the node-to-target transform.
    AffineTransform beginVisit(const AffineTransform& parentTransform, uint8_t parentOpacity,
                               Color3B parentColor);
    // Visits one child with this node's cascaded opacity and colour (for overrides of visit that
    // walk or skip children themselves).
    void visitChild(Renderer& renderer, Node* child, const AffineTransform& transform);
    // Visits children with negative z, draws this node, then the rest (shared by overrides).
    void visitChildrenAndSelf(Renderer& renderer, const AffineTransform& transform);
    std::vector<Ptr<Node>> children_;
    Node* parent_ = nullptr;

  private:
    void insertChild(Ptr<Node> child, int z);
    static unsigned nextArrival();

    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    bool reorderDirty_ = false;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255;
    uint8_t drawOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    Color3B drawColor_;
    bool cascadeColor_ = false;
    unsigned short cameraMask_ = 1;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
    Ptr<Ref> userObject_;
};

}  // namespace lodestar
