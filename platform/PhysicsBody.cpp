/*
 * Ties Chipmunk bodies and shapes to scene nodes. A body is itself a child of the node it moves,
 * joins the physics world when it enters a scene that has one, and leaves it on exit. Shapes keep
 * their unscaled points and make Chipmunk pieces from them for the current on-screen scale.
 * syncFromNode() carries the node's placement into the body, and syncToNode() carries the
 * simulated placement back. Pieces must be out of the space before they are freed, which dictates
 * the order of several steps here.
 */
#include "platform/PhysicsBody.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "platform/PhysicsWorld.h"

namespace lodestar {

namespace {

// The constructor gives this name to the body and of() looks it up, so a renamed body is no longer
// found by its node.
constexpr const char* kBodyName = "__physicsBody";
constexpr float kPi = 3.14159265358979f;

cpVect toCp(Vec2 v) {
    return cpv(v.x, v.y);
}
Vec2 fromCp(cpVect v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}
cpVect scaled(Vec2 p, Vec2 s) {
    return cpv(p.x * s.x, p.y * s.y);
}

std::vector<Vec2> offsetBy(std::vector<Vec2> points, Vec2 offset) {
    for (Vec2& p : points)
        p += offset;
    return points;
}

}  // namespace

// --- PhysicsShape

PhysicsShape::PhysicsShape(Type type, std::vector<Vec2> points, float radius, const PhysicsMaterial& material)
    : type_(type), points_(std::move(points)), radius_(radius), material_(material) {}

PhysicsShape::~PhysicsShape() {
    destroyPieces();
}

Ptr<PhysicsShape> PhysicsShape::createCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
    // Written as a negation so that NaN is rejected along with zero and negative radii.
    if (!(radius > 0)) return nullptr;
    return make<PhysicsShape>(Type::Circle, std::vector<Vec2>{offset}, radius, material);
}

Ptr<PhysicsShape> PhysicsShape::createPolygon(const std::vector<Vec2>& points,
                                              const PhysicsMaterial& material, Vec2 offset) {
    if (points.size() < 3) return nullptr;
    return make<PhysicsShape>(Type::Polygon, offsetBy(points, offset), 0.0f, material);
}

Ptr<PhysicsShape> PhysicsShape::createBox(const Size& size, const PhysicsMaterial& material, Vec2 offset) {
    // The box is centred on the offset: a size of 40 by 20 spans -20 to 20 and -10 to 10 around
    // it.
    float w = size.width / 2, h = size.height / 2;
    return createPolygon({{-w, -h}, {w, -h}, {w, h}, {-w, h}}, material, offset);
}

Ptr<PhysicsShape> PhysicsShape::createEdgeSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material,
                                                  float width) {
    // The width is the full thickness, while Chipmunk takes a radius around the line, hence the
    // half.
    return make<PhysicsShape>(Type::EdgeSegment, std::vector<Vec2>{a, b}, width / 2, material);
}

Ptr<PhysicsShape> PhysicsShape::createEdgePolygon(const std::vector<Vec2>& points,
                                                  const PhysicsMaterial& material, float width) {
    if (points.size() < 2) return nullptr;
    return make<PhysicsShape>(Type::EdgePolygon, points, width / 2, material);
}

Ptr<PhysicsShape> PhysicsShape::createEdgeChain(const std::vector<Vec2>& points,
                                                const PhysicsMaterial& material, float width) {
    if (points.size() < 2) return nullptr;
    return make<PhysicsShape>(Type::EdgeChain, points, width / 2, material);
}

// Existing pieces change at once, and build() applies the stored flag to pieces made later.
void PhysicsShape::setSensor(bool sensor) {
    sensor_ = sensor;
    for (cpShape* piece : pieces_)
        cpShapeSetSensor(piece, sensor);
}

// A shared nonzero group decides alone: positive collides, negative does not. Otherwise each
// side's category must be in the other's collision mask. Category 1 with mask 2 meets category 2
// with mask 1, but not category 2 with mask 4.
bool PhysicsShape::collidesWith(const PhysicsShape& o) const {
    if (group_ != 0 && group_ == o.group_) return group_ > 0;
    return (category_ & o.collision_) != 0 && (o.category_ & collision_) != 0;
}

// Both sides must ask for the contact. Groups and collision masks play no part, so a pair can
// report contact without colliding.
bool PhysicsShape::reportsContactWith(const PhysicsShape& o) const {
    return (category_ & o.contactTest_) != 0 && (o.category_ & contactTest_) != 0;
}

// Frees the pieces without taking them out of a space, so the caller must have done that first.
void PhysicsShape::destroyPieces() {
    for (cpShape* piece : pieces_)
        cpShapeFree(piece);
    pieces_.clear();
}

// Starts from the unscaled points each time, so repeated rebuilds do not compound the scale. The
// new pieces hang on the body but are not yet in a space; the callers see to that through
// updateSpace().
void PhysicsShape::build(cpBody* body, Vec2 scale) {
    destroyPieces();
    auto add = [&](cpShape* piece) {
        cpShapeSetElasticity(piece, material_.restitution);
        cpShapeSetFriction(piece, material_.friction);
        cpShapeSetSensor(piece, sensor_);
        // Leads from a Chipmunk piece back to its shape.
        cpShapeSetUserData(piece, this);
        pieces_.push_back(piece);
    };
    // An edge has one thickness for both axes, so it grows by the geometric mean of the scales: a
    // scale of (4, 1) doubles the radius.
    float edgeRadius = radius_ * std::sqrt(std::abs(scale.x * scale.y));
    switch (type_) {
        case Type::Circle:
            // A Chipmunk circle cannot become an ellipse, so the radius follows the x scale alone,
            // while the centre is scaled on both axes.
            add(cpCircleShapeNew(body, radius_ * std::abs(scale.x), scaled(points_[0], scale)));
            break;
        case Type::Polygon: {
            std::vector<cpVect> verts;
            for (Vec2 p : points_)
                verts.push_back(scaled(p, scale));
            // Chipmunk builds the convex hull of these points, so their winding does not matter
            // and hollows are filled in.
            add(cpPolyShapeNew(body, static_cast<int>(verts.size()), verts.data(), cpTransformIdentity, 0));
            break;
        }
        case Type::EdgeSegment:
        case Type::EdgeChain:
        case Type::EdgePolygon: {
            size_t n = points_.size();
            // A polygon closes with a segment from its last point to its first, which the modulo
            // below provides; a chain stays open. Four points make four segments or three.
            size_t segments = type_ == Type::EdgePolygon ? n : n - 1;
            for (size_t i = 0; i < segments; ++i)
                add(cpSegmentShapeNew(body, scaled(points_[i], scale), scaled(points_[(i + 1) % n], scale),
                                      edgeRadius));
            break;
        }
    }
}

// Measured on the unscaled points, so the node's scale does not change the mass. Edges have no
// area and therefore add none.
float PhysicsShape::area() const {
    if (type_ == Type::Circle) return kPi * radius_ * radius_;
    if (type_ != Type::Polygon) return 0;
    std::vector<cpVect> verts;
    for (Vec2 p : points_)
        verts.push_back(toCp(p));
    // The sign of the area depends on the winding of the points, so it is dropped.
    return std::abs(static_cast<float>(cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), 0)));
}

double PhysicsShape::moment(double mass) const {
    switch (type_) {
        case Type::Circle:
            // Taken about the body's origin, so an offset adds to it: mass 2 and radius 10 give
            // 100 when centred, but 300 when the centre is 10 away.
            return cpMomentForCircle(mass, 0, radius_, toCp(points_[0]));
        case Type::Polygon: {
            std::vector<cpVect> verts;
            for (Vec2 p : points_)
                verts.push_back(toCp(p));
            return cpMomentForPoly(mass, static_cast<int>(verts.size()), verts.data(), cpvzero, 0);
        }
        default: {
            double m = 0;
            for (size_t i = 0; i + 1 < points_.size(); ++i)
                m += cpMomentForSegment(mass / points_.size(), toCp(points_[i]), toCp(points_[i + 1]),
                                        radius_);
            return m;
        }
    }
}

// --- PhysicsBody

Ptr<PhysicsBody> PhysicsBody::create() {
    return make<PhysicsBody>();
}

namespace {

// Passes a refused shape on as a null body, so the factories below return null for input their
// shape rejects.
Ptr<PhysicsBody> withShape(Ptr<PhysicsShape> shape) {
    if (!shape) return nullptr;
    Ptr<PhysicsBody> body = PhysicsBody::create();
    body->addShape(std::move(shape));
    return body;
}

}  // namespace

Ptr<PhysicsBody> PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
    return withShape(PhysicsShape::createCircle(radius, material, offset));
}
Ptr<PhysicsBody> PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, Vec2 offset) {
    return withShape(PhysicsShape::createBox(size, material, offset));
}
Ptr<PhysicsBody> PhysicsBody::createPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                            Vec2 offset) {
    return withShape(PhysicsShape::createPolygon(points, material, offset));
}
Ptr<PhysicsBody> PhysicsBody::createEdgePolygon(const std::vector<Vec2>& points,
                                                const PhysicsMaterial& material, float width) {
    return withShape(PhysicsShape::createEdgePolygon(points, material, width));
}
Ptr<PhysicsBody> PhysicsBody::createEdgeChain(const std::vector<Vec2>& points,
                                              const PhysicsMaterial& material, float width) {
    return withShape(PhysicsShape::createEdgeChain(points, material, width));
}

// Mass 1 and an infinite moment are also what updateMass() chooses for a dynamic body without
// shapes. The user data leads from the Chipmunk body back to this object.
PhysicsBody::PhysicsBody() : body_(cpBodyNew(1, INFINITY)) {
    setName(kBodyName);
    cpBodySetUserData(body_, this);
    updateMass();
}

PhysicsBody::~PhysicsBody() {
    // The order matters: out of the space first, then the pieces are freed, and last the body they
    // refer to.
    if (world_) world_->removeBody(this);
    for (const Ptr<PhysicsShape>& s : shapes_) {
        s->destroyPieces();
        // A shape still held elsewhere must not point at a dead body. Clearing this also lets
        // addShape() accept it again.
        s->body_ = nullptr;
    }
    cpBodyFree(body_);
}

// Replaces the node's current body; a null body just removes it. A body that belongs to another
// node is moved over.
void PhysicsBody::attach(Node* node, Ptr<PhysicsBody> body) {
    if (!node) return;
    if (PhysicsBody* old = of(node)) node->removeChild(old);
    if (body) {
        body->removeFromParent();
        node->addChild(std::move(body));
    }
}

// The cast yields null for a child that has the name but is not a PhysicsBody.
PhysicsBody* PhysicsBody::of(const Node* node) {
    return node ? dynamic_cast<PhysicsBody*>(node->getChildByName(kBodyName)) : nullptr;
}

void PhysicsBody::addShape(Ptr<PhysicsShape> shape) {
    // A shape belongs to one body at a time; one that is already taken is ignored.
    if (!shape || shape->body_) return;
    // Values set on the body override the shape's own. Those never set on the body leave the shape
    // as it is.
    if (category_) shape->setCategoryBitmask(*category_);
    if (contactTest_) shape->setContactTestBitmask(*contactTest_);
    if (collision_) shape->setCollisionBitmask(*collision_);
    if (group_) shape->setGroup(*group_);
    if (sensor_) shape->setSensor(*sensor_);
    shape->body_ = this;
    // Uses the scale of the shapes already here, so that all of them match until syncFromNode()
    // sees a new one.
    shape->build(body_, builtScale_);
    shapes_.push_back(std::move(shape));
    updateMass();
    if (world_) world_->updateSpace(this);
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic_ == dynamic) return;
    dynamic_ = dynamic;
    // Chipmunk discards mass and moment when the type changes, so updateMass() has to follow. For
    // a static body it returns at once.
    cpBodySetType(body_, dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC);
    updateMass();
}

void PhysicsBody::setRotationEnable(bool enable) {
    rotationEnabled_ = enable;
    updateMass();
}

void PhysicsBody::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!world_) return;
    // The node may have moved while the body was disabled, so its placement is taken over before
    // the body returns to the space.
    if (enabled) syncFromNode();
    world_->updateSpace(this);
}

// The body keeps the value for shapes added later and hands it to every shape it has now.
template <class T>
static void setOnShapes(const std::vector<Ptr<PhysicsShape>>& shapes, void (PhysicsShape::*set)(T), T value) {
    for (auto& s : shapes)
        (s.get()->*set)(value);
}

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    category_ = mask;
    setOnShapes(shapes_, &PhysicsShape::setCategoryBitmask, mask);
}
void PhysicsBody::setContactTestBitmask(uint32_t mask) {
    contactTest_ = mask;
    setOnShapes(shapes_, &PhysicsShape::setContactTestBitmask, mask);
}
void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    collision_ = mask;
    setOnShapes(shapes_, &PhysicsShape::setCollisionBitmask, mask);
}
void PhysicsBody::setGroup(int group) {
    group_ = group;
    setOnShapes(shapes_, &PhysicsShape::setGroup, group);
}
void PhysicsBody::setSensor(bool sensor) {
    sensor_ = sensor;
    setOnShapes(shapes_, &PhysicsShape::setSensor, sensor);
}

Vec2 PhysicsBody::getWorldPosition() const {
    return fromCp(cpBodyGetPosition(body_));
}
void PhysicsBody::setVelocity(Vec2 velocity) {
    cpBodySetVelocity(body_, toCp(velocity));
}
Vec2 PhysicsBody::getVelocity() const {
    return fromCp(cpBodyGetVelocity(body_));
}

// Mass is the sum of density times area: a 10 by 20 box of density 0.5 weighs 100. It has to run
// again whenever the shapes, the type or the rotation setting change.
void PhysicsBody::updateMass() {
    if (!dynamic_) return;
    double mass = 0;
    for (const auto& s : shapes_)
        mass += s->material_.density * s->area();
    // Edges alone, or a density of zero, would leave a dynamic body without the positive mass
    // Chipmunk needs.
    if (mass <= 0) mass = 1;
    double moment = 0;
    if (rotationEnabled_) {
        // The mass is split evenly between the shapes, whatever their areas: 100 over two shapes
        // counts as 50 each.
        for (const auto& s : shapes_)
            moment += s->moment(mass / shapes_.size());
        if (moment <= 0) moment = INFINITY;
    } else {
        // With an infinite moment no torque can turn the body.
        moment = INFINITY;
    }
    cpBodySetMass(body_, mass);
    cpBodySetMoment(body_, moment);
}

Vec2 PhysicsBody::nodeWorldScale() const {
    const Node* node = getNode();
    if (!node) return {1, 1};
    AffineTransform t = node->getNodeToWorldTransform();
    // The lengths of the transformed axes, so rotation does not matter: a = 0, b = 2 still gives
    // 2. Mirroring is lost, as lengths are not negative.
    return {std::sqrt(t.a * t.a + t.b * t.b), std::sqrt(t.c * t.c + t.d * t.d)};
}

void PhysicsBody::rebuildShapes() {
    for (const auto& s : shapes_)
        s->build(body_, builtScale_);
}

void PhysicsBody::syncFromNode() {
    const Node* node = getNode();
    // Inside a callback the space is locked; the next step picks the node's state up.
    if (!node || (world_ && world_->isLocked())) return;
    Vec2 scale = nodeWorldScale();
    // The tolerance keeps rounding in the transform from causing a rebuild each time.
    if (std::abs(scale.x - builtScale_.x) > 1e-5f || std::abs(scale.y - builtScale_.y) > 1e-5f) {
        // Shapes take the node's on-screen size: rebuilt out of the space, then put back.
        bool wasIn = world_ && enabled_;
        if (wasIn) {
            // With the flag off, updateSpace() takes the pieces out before build() frees them. The
            // flag is back on before the second call puts the new ones in.
            enabled_ = false;
            world_->updateSpace(this);
            enabled_ = true;
        }
        builtScale_ = scale;
        rebuildShapes();
        if (wasIn) world_->updateSpace(this);
    }
    const Node* parent = node->getParent();
    Vec2 p = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    cpVect target = toCp(p);
    // Nodes turn clockwise in degrees and Chipmunk counterclockwise in radians: 90 becomes about
    // -1.571.
    cpFloat angle = -node->getRotation() * kPi / 180;
    cpVect now = cpBodyGetPosition(body_);
    // Recorded even when nothing has moved, because syncToNode() compares against both values.
    syncedPosition_ = p;
    syncedNodePosition_ = node->getPosition();
    // Writing a position or angle wakes a sleeping Chipmunk body, so an unchanged placement is not
    // written.
    if (now.x == target.x && now.y == target.y && cpBodyGetAngle(body_) == angle) return;
    cpBodySetPosition(body_, target);
    cpBodySetAngle(body_, angle);
    // Chipmunk does not refresh static shapes during a step, so without this they would go on
    // colliding at their old place.
    if (!dynamic_ && world_ && enabled_) world_->reindex(this);
}

void PhysicsBody::syncToNode() {
    Node* node = getNode();
    // Only dynamic bodies are moved by the simulation; for the others the node remains the source
    // of the placement.
    if (!node || !dynamic_) return;
    Node* parent = node->getParent();
    Vec2 p = fromCp(cpBodyGetPosition(body_));
    // A body the step left where the node put it leaves the node alone (no rounding drift); a
    // node the game placed inside the step (a trigger jumping a figure) stays where it was put,
    // and its body follows on the next step.
    if (p != syncedPosition_ && node->getPosition() == syncedNodePosition_)
        node->setPosition(parent ? parent->convertToNodeSpace(p) : p);
    if (rotationEnabled_) node->setRotation(static_cast<float>(-cpBodyGetAngle(body_) * 180 / kPi));
}

void PhysicsBody::onEnter() {
    Node::onEnter();
    // Outside a physics scene there is no world to join, and the body stays idle with its settings
    // kept.
    if (PhysicsWorld* world = PhysicsScene::worldOf(this)) world->addBody(this);
}

void PhysicsBody::onExit() {
    // Uses the world it actually joined instead of searching the scene again.
    if (world_) world_->removeBody(this);
    Node::onExit();
}

}  // namespace lodestar
