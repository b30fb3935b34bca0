#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/PhysicsBody.h"
#include "platform/Scene.h"

struct cpArbiter;
struct cpSpace;

namespace lodestar {

// One touching pair of shapes, alive from its begin to its separate callback: shapes made of
// several pieces (outlines, chains) make one contact however many pieces touch. The mark is the
// game's own: set it in one callback, read it in a later one of the same contact.
class PhysicsContact {
  public:
    PhysicsShape* getShapeA() const { return a_; }
    PhysicsShape* getShapeB() const { return b_; }
    Vec2 getNormal() const { return normal_; }  // from A towards B, at the last callback
    void setMark(int mark) { mark_ = mark; }
    int getMark() const { return mark_; }

  private:
    friend class PhysicsWorld;
    PhysicsShape* a_ = nullptr;
    PhysicsShape* b_ = nullptr;
    Ptr<PhysicsShape> holdA_, holdB_;  // the shapes live as long as the contact
    Vec2 normal_;
    int mark_ = 0;
    bool notify_ = true;
    bool collide_ = true;  // what begin decided, for every piece of the pair
    int pieces_ = 0;       // touching piece pairs
};

// Contact callbacks. begin and preSolve answer whether the pair collides (false: the shapes pass
// through each other until they separate / for this step). Each callback left empty accepts.
// A listener is a child of the node it belongs to: it listens while that node is on screen and
// goes away with it.
class EventListenerPhysicsContact : public Node {
  public:
    static Ptr<EventListenerPhysicsContact> create();

    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    std::function<void(PhysicsContact&)> onContactPostSolve;
    std::function<void(PhysicsContact&)> onContactSeparate;

    // Registers `listener` on `node` with scene-graph priority: the listeners of nodes drawn in
    // front hear a contact first.
    static void addTo(Node* node, Ptr<EventListenerPhysicsContact> listener);
    // Removes every contact listener of `node` (the game does so when the node leaves the screen).
    static void removeAllFrom(Node* node);

    void onEnter() override;
    void onExit() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
};

// The physics world of a scene (Chipmunk2D), in scene coordinates. The owning PhysicsScene steps
// it once per frame after every per-frame update; all callbacks run on the main thread inside the
// step. Bodies and listeners may be added, removed, enabled or disabled from inside callbacks:
// removal takes effect after the step and a removed body reports nothing more.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 gravity);
    Vec2 getGravity() const;
    // Overlap allowed before shapes are pushed apart, in scene units.
    void setSlop(float slop);
    float getSlop() const;
    // The share of the overlap left after a second (0: corrected at once).
    void setBias(float bias);
    float getBias() const;
    void setSubsteps(int substeps) { substeps_ = substeps > 0 ? substeps : 1; }
    int getSubsteps() const { return substeps_; }

    // Node positions to bodies, `substeps` solver steps over dt, solved positions back to nodes.
    void step(float dt);

    Scene* getScene() const { return scene_; }
    const std::vector<PhysicsBody*>& getAllBodies() const { return bodies_; }
    // The first body in the world with that body tag, enabled or not.
    PhysicsBody* getBody(int bodyTag) const;

  private:
    friend class PhysicsBody;
    friend class EventListenerPhysicsContact;
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void addListener(EventListenerPhysicsContact* listener);
    void removeListener(EventListenerPhysicsContact* listener);
    void updateSpace(PhysicsBody* body);
    void reindex(PhysicsBody* body);
    bool isLocked() const;

    static unsigned char begin(cpArbiter* arb, cpSpace* space, void* data);
    static unsigned char preSolve(cpArbiter* arb, cpSpace* space, void* data);
    static void postSolve(cpArbiter* arb, cpSpace* space, void* data);
    static void separate(cpArbiter* arb, cpSpace* space, void* data);
    enum class Phase { Begin, PreSolve, PostSolve, Separate };
    bool dispatch(PhysicsContact& contact, Phase phase);
    void sortListeners();

    Scene* scene_;
    cpSpace* space_;
    int substeps_ = 1;
    bool stepping_ = false;
    std::vector<PhysicsBody*> bodies_;
    std::vector<EventListenerPhysicsContact*> listeners_;
    // Kept alive until the step ends when removed inside it.
    std::vector<Ptr<PhysicsBody>> removedDuringStep_;
    std::vector<Ptr<EventListenerPhysicsContact>> listenersRemovedDuringStep_;
    std::vector<Ptr<PhysicsBody>> deferred_;  // space changes asked for inside a callback
    std::map<std::pair<PhysicsShape*, PhysicsShape*>, std::unique_ptr<PhysicsContact>> contacts_;
};

// A scene with a physics world, stepped every frame after the per-frame updates (also while the
// scene's own timers are paused, as figures must stay out of walls under a menu).
class PhysicsScene : public Scene {
  public:
    static Ptr<PhysicsScene> create();
    bool init() override;
    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }
    // The world of the scene `node` is in, if that scene has one.
    static PhysicsWorld* worldOf(const Node* node);

    void onEnter() override;
    void onExit() override;

  private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace lodestar
