// One physics frame of an exploration map: 300 static wall outlines on a scaled map and the three
// party figures walking (node position moved, then the step with 2 substeps pushes them out).
#include <benchmark/benchmark.h>

#include "platform/PhysicsWorld.h"

using namespace lodestar;

namespace {

// Builds a physics scene by hand, without a Director, and times moving three figures together with
// the world step that follows. Walls and figures are children of one scaled map node, so their
// positions are in map units.
void BM_PhysicsStep300Static3Moving(benchmark::State& state) {
    Ptr<PhysicsScene> scene = PhysicsScene::create();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity({0, 0});
    world->setSlop(0.5f);
    world->setBias(0);
    world->setSubsteps(2);
    Ptr<Node> map = Node::create();
    map->setScale(1.8f);
    scene->addChild(map);
    for (int i = 0; i < 300; ++i) {
        // Twenty columns by fifteen rows, 64 apart: wall 45 starts at (320, 128). Walls are 32
        // wide, which leaves corridors of 32.
        float x = static_cast<float>(i % 20) * 64, y = static_cast<float>(i / 20) * 64;
        Ptr<Node> wall = Node::create();
        Ptr<PhysicsBody> body =
            PhysicsBody::createEdgePolygon({{x, y}, {x + 32, y}, {x + 32, y + 32}, {x, y + 32}});
        body->setDynamic(false);
        body->setCategoryBitmask(2);
        body->setContactTestBitmask(1);
        PhysicsBody::attach(wall.get(), body);
        map->addChild(wall);
    }
    std::vector<Ptr<Node>> figures;
    for (int i = 0; i < 3; ++i) {
        Ptr<Node> figure = Node::create();
        // The corridor between the first two rows spans y 32 to 64, so a circle of radius 15 at 48
        // has 1 unit to spare on each side.
        figure->setPosition(40 + 20 * i, 48);
        Ptr<PhysicsBody> body = PhysicsBody::createCircle(15);
        body->setRotationEnable(false);
        body->setCategoryBitmask(1);
        body->setContactTestBitmask(0xFFFFFFFFu);
        body->setGroup(-1);
        PhysicsBody::attach(figure.get(), body);
        map->addChild(figure);
        figures.push_back(figure);
    }
    Ptr<EventListenerPhysicsContact> listener = EventListenerPhysicsContact::create();
    int contacts = 0;
    listener->onContactBegin = [&contacts](PhysicsContact&) {
        ++contacts;
        return true;
    };
    EventListenerPhysicsContact::addTo(map.get(), listener);
    // No Director runs this scene, so it is entered and left by hand.
    scene->onEnter();
    int frame = 0;
    for (auto _ : state) {
        // Walk right along a corridor row and back, brushing the walls.
        float dx = (frame / 200) % 2 == 0 ? 3.5f : -3.5f;
        // A leg is 200 * 3.5 = 700 units. The sideways drift reaches 20 * 0.4 = 8, well past the 1
        // spare unit, which drives the figures into the walls.
        for (const Ptr<Node>& f : figures)
            f->setPosition(f->getPosition() + Vec2(dx, 0.4f * ((frame % 40) < 20 ? 1 : -1)));
        world->step(1.0f / 60);
        ++frame;
    }
    scene->onExit();
    state.counters["contacts"] = contacts;
}
BENCHMARK(BM_PhysicsStep300Static3Moving);

}  // namespace
BENCHMARK_MAIN();
