#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Node.h"

struct cpBody;
struct cpShape;

namespace lodestar {

class PhysicsBody;
class PhysicsWorld;

struct PhysicsMaterial {
    float density = 0;  // 0: the body weighs 1 whatever its size
    float restitution = 0.5f;
    float friction = 0.5f;
};
inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{};

// One shape of a body, in the body's node units (before any scaling of the node or its parents),
// relative to the node's anchor point. Filtering follows the usual bit masks: two shapes collide
// when each one's category meets the other's collision mask, unless they share a non-zero group
// (a positive group always collides, a negative one never); their contacts are reported when each
// one's category meets the other's contact-test mask.
class PhysicsShape : public Ref {
  public:
    enum class Type { Circle, Polygon, EdgeSegment, EdgePolygon, EdgeChain };

    static Ptr<PhysicsShape> createCircle(float radius, const PhysicsMaterial& material = {},
                                          Vec2 offset = {});
    // A filled convex polygon (a concave outline is filled as its convex hull).
    static Ptr<PhysicsShape> createPolygon(const std::vector<Vec2>& points,
                                           const PhysicsMaterial& material = {}, Vec2 offset = {});
    static Ptr<PhysicsShape> createBox(const Size& size, const PhysicsMaterial& material = {},
                                       Vec2 offset = {});
    // Edges are lines `width` thick: a segment, a closed outline, an open chain.
    static Ptr<PhysicsShape> createEdgeSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material = {},
                                               float width = 1);
    static Ptr<PhysicsShape> createEdgePolygon(const std::vector<Vec2>& points,
                                               const PhysicsMaterial& material = {}, float width = 1);
    static Ptr<PhysicsShape> createEdgeChain(const std::vector<Vec2>& points,
                                             const PhysicsMaterial& material = {}, float width = 1);
    ~PhysicsShape() override;

    Type getType() const { return type_; }
    PhysicsBody* getBody() const { return body_; }
    const std::vector<Vec2>& getPoints() const { return points_; }  // circle: its centre
    float getRadius() const { return radius_; }                     // circle radius, or half the edge width
    const PhysicsMaterial& getMaterial() const { return material_; }

    void setCategoryBitmask(uint32_t mask) { category_ = mask; }
    uint32_t getCategoryBitmask() const { return category_; }
    void setContactTestBitmask(uint32_t mask) { contactTest_ = mask; }
    uint32_t getContactTestBitmask() const { return contactTest_; }
    void setCollisionBitmask(uint32_t mask) { collision_ = mask; }
    uint32_t getCollisionBitmask() const { return collision_; }
    void setGroup(int group) { group_ = group; }
    int getGroup() const { return group_; }
    // A sensor reports contacts but never pushes or is pushed.
    void setSensor(bool sensor);
    bool isSensor() const { return sensor_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    bool collidesWith(const PhysicsShape& other) const;
    bool reportsContactWith(const PhysicsShape& other) const;

    PhysicsShape(Type type, std::vector<Vec2> points, float radius, const PhysicsMaterial& material);

  private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    // Chipmunk pieces for this shape at the body's current scale (an outline is several segments).
    void build(cpBody* body, Vec2 scale);
    void destroyPieces();
    float area() const;
    double moment(double mass) const;

    Type type_;
    std::vector<Vec2> points_;
    float radius_;
    PhysicsMaterial material_;
    PhysicsBody* body_ = nullptr;
    std::vector<cpShape*> pieces_;
    uint32_t category_ = 0xFFFFFFFFu;
    uint32_t contactTest_ = 0;
    uint32_t collision_ = 0xFFFFFFFFu;
    int group_ = 0;
    bool sensor_ = false;
    int tag_ = 0;
};

// A rigid body attached to a node: it is a child of the node it moves and joins the physics world
// of the scene when the node comes on screen (leaves it when the node leaves). The world runs in
// scene space, so a node under scaled parents gets a body of its on-screen size. Before each step
// the node's position goes to the body; after it a dynamic body's solved position (and rotation,
// unless disabled) comes back to the node, so game code moves nodes and physics keeps them out of
// walls. A static body never moves by itself.
class PhysicsBody : public Node {
  public:
    static Ptr<PhysicsBody> create();
    static Ptr<PhysicsBody> createCircle(float radius, const PhysicsMaterial& material = {},
                                         Vec2 offset = {});
    static Ptr<PhysicsBody> createBox(const Size& size, const PhysicsMaterial& material = {},
                                      Vec2 offset = {});
    static Ptr<PhysicsBody> createPolygon(const std::vector<Vec2>& points,
                                          const PhysicsMaterial& material = {}, Vec2 offset = {});
    static Ptr<PhysicsBody> createEdgePolygon(const std::vector<Vec2>& points,
                                              const PhysicsMaterial& material = {}, float width = 1);
    static Ptr<PhysicsBody> createEdgeChain(const std::vector<Vec2>& points,
                                            const PhysicsMaterial& material = {}, float width = 1);
    PhysicsBody();
    ~PhysicsBody() override;

    // Puts `body` on `node`, replacing (and removing) the body it had. Null just removes it.
    static void attach(Node* node, Ptr<PhysicsBody> body);
    // The body on a node, or null.
    static PhysicsBody* of(const Node* node);
    Node* getNode() const { return getParent(); }
    PhysicsWorld* getWorld() const { return world_; }

    void addShape(Ptr<PhysicsShape> shape);
    const std::vector<Ptr<PhysicsShape>>& getShapes() const { return shapes_; }

    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return rotationEnabled_; }
    // A disabled body is out of the world: it neither blocks nor reports contacts.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBodyTag(int tag) { bodyTag_ = tag; }
    int getBodyTag() const { return bodyTag_; }

    // Applied to every shape, present and future.
    void setCategoryBitmask(uint32_t mask);
    void setContactTestBitmask(uint32_t mask);
    void setCollisionBitmask(uint32_t mask);
    void setGroup(int group);
    // Turns every shape into a sensor (or back).
    void setSensor(bool sensor);

    // Scene-space state of the simulated body.
    Vec2 getWorldPosition() const;
    void setVelocity(Vec2 velocity);
    Vec2 getVelocity() const;

    void onEnter() override;
    void onExit() override;

  private:
    friend class PhysicsWorld;
    void rebuildShapes();
    void updateMass();
    // Node -> body before a step, body -> node after it.
    void syncFromNode();
    void syncToNode();
    Vec2 nodeWorldScale() const;

    cpBody* body_;
    std::vector<Ptr<PhysicsShape>> shapes_;
    PhysicsWorld* world_ = nullptr;
    Vec2 builtScale_{1, 1};
    Vec2 syncedPosition_;      // scene position taken from the node before the step
    Vec2 syncedNodePosition_;  // the node's own position at that moment
    bool dynamic_ = true;
    bool rotationEnabled_ = true;
    bool enabled_ = true;
    int bodyTag_ = 0;
    // Settings made on the body, handed to shapes added later.
    std::optional<uint32_t> category_, contactTest_, collision_;
    std::optional<int> group_;
    std::optional<bool> sensor_;
};

}  // namespace lodestar
