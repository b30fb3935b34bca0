/*
 * Runs a Chipmunk space for a scene and turns its collision callbacks into listener calls.
 * PhysicsScene schedules step(), which orders the listeners, copies node positions into bodies,
 * runs the solver substeps and copies the results back. During a substep Chipmunk calls the four
 * static callbacks, which find or create the PhysicsContact for a shape pair and pass it to
 * dispatch(). The solver locks the space meanwhile, so updateSpace() queues changes in deferred_
 * and step() applies them between substeps. The stepping_ flag makes removals hold a reference, so
 * objects in use outlive the step.
 */
#include "platform/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>

#include "platform/Director.h"

namespace lodestar {

// --- EventListenerPhysicsContact

namespace {
// Given to each listener by create(); removeAllFrom() finds listeners by type, not by this name.
constexpr const char* kListenerName = "__physicsContactListener";
}

Ptr<EventListenerPhysicsContact> EventListenerPhysicsContact::create() {
    Ptr<EventListenerPhysicsContact> l = make<EventListenerPhysicsContact>();
    l->setName(kListenerName);
    return l;
}

// Detaching first lets a listener move from one node to another; the by-value Ptr keeps it alive
// while it has no parent. A null node or listener is ignored.
void EventListenerPhysicsContact::addTo(Node* node, Ptr<EventListenerPhysicsContact> listener) {
    if (!node || !listener) return;
    listener->removeFromParent();
    node->addChild(std::move(listener));
}

void EventListenerPhysicsContact::removeAllFrom(Node* node) {
    if (!node) return;
    // Collected first, because removeChild() changes the child list being walked.
    std::vector<Node*> found;
    for (const Ptr<Node>& child : node->getChildren())
        if (dynamic_cast<EventListenerPhysicsContact*>(child.get())) found.push_back(child.get());
    for (Node* n : found)
        node->removeChild(n);
}

void EventListenerPhysicsContact::onEnter() {
    Node::onEnter();
    // Outside a PhysicsScene worldOf() gives null, so the listener stays unregistered and hears
    // nothing.
    if (PhysicsWorld* world = PhysicsScene::worldOf(this)) world->addListener(this);
}

void EventListenerPhysicsContact::onExit() {
    // Uses the stored world rather than looking it up again, so it leaves the one it registered
    // with.
    if (world_) world_->removeListener(this);
    Node::onExit();
}

// --- PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene), space_(cpSpaceNew()) {
    cpSpaceSetUserData(space_, this);
    // The default handler covers pairs with no handler of their own, so filtering and reporting
    // are decided in begin() and not by Chipmunk collision types. The userData set below comes
    // back as the `data` argument of the static callbacks.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = begin;
    handler->preSolveFunc = preSolve;
    handler->postSolveFunc = postSolve;
    handler->separateFunc = separate;
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Listeners first: taking the bodies out reports separations nobody should hear now.
    for (EventListenerPhysicsContact* l : std::vector<EventListenerPhysicsContact*>(listeners_))
        removeListener(l);
    // Walks a copy, since removeBody() erases from bodies_. The space is freed only after the
    // bodies' pieces have been taken out of it.
    for (PhysicsBody* body : std::vector<PhysicsBody*>(bodies_))
        removeBody(body);
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(Vec2 g) {
    cpSpaceSetGravity(space_, cpv(g.x, g.y));
}
Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(space_);
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}
void PhysicsWorld::setSlop(float slop) {
    cpSpaceSetCollisionSlop(space_, slop);
}
float PhysicsWorld::getSlop() const {
    return static_cast<float>(cpSpaceGetCollisionSlop(space_));
}
void PhysicsWorld::setBias(float bias) {
    cpSpaceSetCollisionBias(space_, bias);
}
float PhysicsWorld::getBias() const {
    return static_cast<float>(cpSpaceGetCollisionBias(space_));
}

PhysicsBody* PhysicsWorld::getBody(int bodyTag) const {
    for (PhysicsBody* b : bodies_)
        if (b->getBodyTag() == bodyTag) return b;
    return nullptr;
}

// A body belongs to one world at a time, so it leaves the old one first. Its position is read from
// the node before it enters the space, so it does not start at a stale place.
void PhysicsWorld::addBody(PhysicsBody* body) {
    if (body->world_ == this) return;
    if (body->world_) body->world_->removeBody(body);
    body->world_ = this;
    bodies_.push_back(body);
    body->syncFromNode();
    updateSpace(body);
}

// Does nothing for a body not in this world. world_ is cleared before updateSpace(), because that
// is what tells updateSpace() to take the pieces out; a separate callback fired by this already
// sees the body as gone.
void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    // Chipmunk still holds it for the rest of this step.
    if (stepping_ && body->getReferenceCount() > 0) removedDuringStep_.emplace_back(body);
    body->world_ = nullptr;
    updateSpace(body);
}

void PhysicsWorld::addListener(EventListenerPhysicsContact* listener) {
    if (listener->world_) return;
    listener->world_ = this;
    listeners_.push_back(listener);
}

void PhysicsWorld::removeListener(EventListenerPhysicsContact* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // Keeps the listener alive in case one of its own callbacks is running. One whose count is
    // already zero is not taken up again.
    if (stepping_ && listener->getReferenceCount() > 0) listenersRemovedDuringStep_.emplace_back(listener);
    listeners_.erase(it);
    listener->world_ = nullptr;
}

// Puts the body's pieces into the space or takes them out, as its state asks. Inside a callback
// the space is locked, so the change waits for the end of the solver step.
void PhysicsWorld::updateSpace(PhysicsBody* body) {
    if (cpSpaceIsLocked(space_)) {
        // The queue holds a reference, and the state is read when the change is applied, not now.
        // A body disabled and enabled again in one callback is queued twice, and both passes see
        // it enabled and change nothing.
        deferred_.emplace_back(body);
        return;
    }
    cpBody* cp = body->body_;
    bool wanted = body->world_ == this && body->enabled_;
    // The body goes in before its shapes and comes out after them, so no piece is in the space
    // without its body. The contains checks make repeated calls harmless.
    if (wanted) {
        if (!cpSpaceContainsBody(space_, cp)) cpSpaceAddBody(space_, cp);
        for (const Ptr<PhysicsShape>& s : body->shapes_)
            for (cpShape* piece : s->pieces_)
                if (!cpSpaceContainsShape(space_, piece)) cpSpaceAddShape(space_, piece);
    } else {
        for (const Ptr<PhysicsShape>& s : body->shapes_)
            for (cpShape* piece : s->pieces_)
                if (cpSpaceContainsShape(space_, piece)) cpSpaceRemoveShape(space_, piece);
        if (cpSpaceContainsBody(space_, cp)) cpSpaceRemoveBody(space_, cp);
    }
}

// Chipmunk does not refresh its spatial index when a body is moved by hand, so its shapes must be
// reindexed for queries and collisions to find them in the new place.
void PhysicsWorld::reindex(PhysicsBody* body) {
    if (!cpSpaceIsLocked(space_) && cpSpaceContainsBody(space_, body->body_))
        cpSpaceReindexShapesForBody(space_, body->body_);
}

bool PhysicsWorld::isLocked() const {
    return cpSpaceIsLocked(space_);
}

// Front-most first: the reverse of drawing order (children below zero, the node, the rest).
void PhysicsWorld::sortListeners() {
    if (listeners_.size() < 2) return;
    // Position of each node in drawing order. A node with children at z -1 and 0 gives: child -1
    // is 0, the node 1, child 0 is 2; listeners are then heard in the order 2, 1, 0.
    std::map<const Node*, int> drawIndex;
    int next = 0;
    std::function<void(Node*)> walk = [&](Node* n) {
        n->sortAllChildren();
        const auto& children = n->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            walk(children[i].get());
        drawIndex[n] = next++;
        for (; i < children.size(); ++i)
            walk(children[i].get());
    };
    walk(scene_);
    // A listener ranks by its parent, the node it was put on. The stable sort keeps listeners of
    // the same node in their existing order.
    std::stable_sort(listeners_.begin(), listeners_.end(),
                     [&](EventListenerPhysicsContact* a, EventListenerPhysicsContact* b) {
                         return drawIndex[a->getParent()] > drawIndex[b->getParent()];
                     });
}

// A zero or negative dt does nothing. Otherwise dt is split evenly: 1/60 s with 2 substeps gives
// two solver steps of 1/120 s. Nodes are read once before the substeps and written once after
// them, so listeners called in between see node positions from before the solve.
void PhysicsWorld::step(float dt) {
    if (dt <= 0) return;
    sortListeners();
    stepping_ = true;
    for (PhysicsBody* body : bodies_)
        if (body->enabled_) body->syncFromNode();
    const float sub = dt / substeps_;
    for (int i = 0; i < substeps_; ++i) {
        cpSpaceStep(space_, sub);
        std::vector<Ptr<PhysicsBody>> deferred;
        // Swapped out so that a change queued while these are applied lands in a fresh vector, not
        // in the one being walked.
        deferred.swap(deferred_);
        for (const Ptr<PhysicsBody>& body : deferred)
            updateSpace(body.get());
    }
    for (PhysicsBody* body : bodies_)
        if (body->enabled_) body->syncToNode();
    // Cleared only after the nodes are written back; the references held for removed bodies and
    // listeners can then be dropped.
    stepping_ = false;
    removedDuringStep_.clear();
    listenersRemovedDuringStep_.clear();
}

// --- contact dispatch

namespace {

PhysicsShape* shapeOf(cpShape* s) {
    return static_cast<PhysicsShape*>(cpShapeGetUserData(s));
}

// A shape whose body left the world or was disabled inside this step reports nothing more.
bool live(const PhysicsShape* s) {
    const PhysicsBody* b = s ? s->getBody() : nullptr;
    return b && b->getWorld() && b->isEnabled();
}

}  // namespace

// Returns true only if no listener refused; with no listeners the pair is accepted.
bool PhysicsWorld::dispatch(PhysicsContact& contact, Phase phase) {
    bool result = true;
    // Listeners may come and go inside a callback: walk a copy, skip those gone meanwhile.
    std::vector<Ptr<EventListenerPhysicsContact>> current(listeners_.begin(), listeners_.end());
    for (const auto& l : current) {
        if (l->world_ != this) continue;
        // Leaves the loop, so once a callback removes or disables either body the remaining
        // listeners are not told. Separate is exempt, because taking a body out of the space is
        // itself a way for a contact to end.
        if (phase != Phase::Separate && (!live(contact.a_) || !live(contact.b_))) break;
        switch (phase) {
            case Phase::Begin:
                // The call stands left of && so that a refusal by one listener does not keep later
                // ones from hearing the contact.
                if (l->onContactBegin) result = l->onContactBegin(contact) && result;
                break;
            case Phase::PreSolve:
                if (l->onContactPreSolve) result = l->onContactPreSolve(contact) && result;
                break;
            case Phase::PostSolve:
                if (l->onContactPostSolve) l->onContactPostSolve(contact);
                break;
            case Phase::Separate:
                if (l->onContactSeparate) l->onContactSeparate(contact);
                break;
        }
    }
    return result;
}

unsigned char PhysicsWorld::begin(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    PhysicsShape* a = shapeOf(sa);
    PhysicsShape* b = shapeOf(sb);
    // The key is ordered by address, so the pair finds the same slot whichever shape Chipmunk
    // names first.
    std::unique_ptr<PhysicsContact>& slot = world->contacts_[{std::min(a, b), std::max(a, b)}];
    if (!slot) {
        slot = std::make_unique<PhysicsContact>();
        slot->a_ = a;
        slot->b_ = b;
        slot->holdA_ = Ptr<PhysicsShape>(a);
        slot->holdB_ = Ptr<PhysicsShape>(b);
    }
    PhysicsContact* contact = slot.get();
    cpArbiterSetUserData(arb, contact);
    // Counts touching piece pairs. A circle in the corner of an outline touches two segments: the
    // count goes to 1 and listeners are asked, then to 2 and the first answer is reused. Mask
    // changes made meanwhile have no effect until all pieces have parted.
    if (contact->pieces_++ > 0) return contact->collide_;  // another piece of a pair already touching
    contact->collide_ = a->collidesWith(*b);
    contact->notify_ = a->reportsContactWith(*b) && live(a) && live(b);
    if (contact->notify_) {
        cpVect n = cpArbiterGetNormal(arb);
        contact->normal_ = {static_cast<float>(n.x), static_cast<float>(n.y)};
        // Listeners can refuse a collision but not force one the masks rule out. dispatch() comes
        // first so that a pair which does not collide is still reported.
        contact->collide_ = world->dispatch(*contact, Phase::Begin) && contact->collide_;
    }
    return contact->collide_;
}

// Runs for each touching piece pair in each solver step, so a listener may hear it several times
// for one contact. Refusing here does not change collide_.
unsigned char PhysicsWorld::preSolve(cpArbiter* arb, cpSpace*, void* data) {
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact || !contact->notify_) return true;
    if (!contact->collide_) return false;
    cpVect n = cpArbiterGetNormal(arb);
    contact->normal_ = {static_cast<float>(n.x), static_cast<float>(n.y)};
    return static_cast<PhysicsWorld*>(data)->dispatch(*contact, Phase::PreSolve);
}

void PhysicsWorld::postSolve(cpArbiter* arb, cpSpace*, void* data) {
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (contact && contact->notify_) static_cast<PhysicsWorld*>(data)->dispatch(*contact, Phase::PostSolve);
}

void PhysicsWorld::separate(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    cpArbiterSetUserData(arb, nullptr);
    // Only the last piece pair to part ends the contact: with two touching, the count drops to 1
    // and returns, then to 0 and reports.
    if (--contact->pieces_ > 0) return;
    if (contact->notify_) world->dispatch(*contact, Phase::Separate);
    // Must stay last: it frees the contact and releases its hold on both shapes.
    world->contacts_.erase({std::min(contact->a_, contact->b_), std::max(contact->a_, contact->b_)});
}

// --- PhysicsScene

Ptr<PhysicsScene> PhysicsScene::create() {
    return createWithInit<PhysicsScene>();
}

bool PhysicsScene::init() {
    if (!Scene::init()) return false;
    world_ = std::make_unique<PhysicsWorld>(this);
    return true;
}

// Null for a null node, a node outside any scene, or a scene of another kind.
PhysicsWorld* PhysicsScene::worldOf(const Node* node) {
    auto* scene = dynamic_cast<PhysicsScene*>(node ? node->getScene() : nullptr);
    return scene ? scene->getPhysicsWorld() : nullptr;
}

void PhysicsScene::onEnter() {
    Scene::onEnter();
    // Keyed by the world, not the scene, so pausing the scene's timers leaves physics running;
    // the highest priority runs it after every other per-frame update.
    PhysicsWorld* world = world_.get();
    Director::getInstance()->getScheduler()->scheduleUpdate(world, INT_MAX, false,
                                                            [world](float dt) { world->step(dt); });
}

void PhysicsScene::onExit() {
    // The scheduled function captures a raw world pointer, so it must be unscheduled before the
    // scene can destroy the world.
    Director::getInstance()->getScheduler()->unscheduleUpdate(world_.get());
    Scene::onExit();
}

}  // namespace lodestar
