/*
 * Loads test scenes through the game scene and compares what the map built with numbers worked out
 * from the map data. In the fixture tests enter() comes first, since map(), layer() and figure()
 * read from the scene it puts on screen. The checks cover the nodes and bodies made at loading,
 * the camera, hiding for a battle, and the animations, which advance with step(). The last test
 * only resolves paths and needs no scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/LoadManager.h"
#include "map/MapFixture.h"
#include "map/SceneEntity.h"
#include "platform/PhysicsBody.h"

namespace lodestar::test {
namespace {

class TMXMapTest : public MapScreenTest {};

// Looks at the map's direct children only and returns the first body with the tag, or null when
// there is none. Children without a body are passed over.
PhysicsBody* bodyWithTag(TMXMap* map, int tag) {
    for (const Ptr<Node>& child : map->getChildren())
        if (PhysicsBody* body = PhysicsBody::of(child.get()); body && body->getBodyTag() == tag) return body;
    return nullptr;
}

TEST_F(TMXMapTest, ObjectGroupsBecomeEntryPointsBodiesObjectsAndTheBorder) {
    ASSERT_TRUE(enter("field.dat", 1));
    TMXMap* m = map();
    SceneEntity* scene = layer()->getSceneEntity();
    EXPECT_FLOAT_EQ(m->getScale(), 1.2f);
    EXPECT_EQ(m->getLocalZOrder(), INT32_MIN);

    // Entry points: centre of the box, y flipped; the later of two with one id counts.
    InitPosition* one = scene->getInitPosition(1);
    ASSERT_NE(one, nullptr);
    // The map is 960 high and its file counts y downwards, so 455 from the top becomes 505 from
    // the bottom.
    EXPECT_EQ(one->getPosition(), Vec2(195, 960 - 455));
    EXPECT_EQ(one->getDirection(), East);
    EXPECT_EQ(one->getRadius(), 15);
    ASSERT_NE(scene->getInitPosition(2), nullptr);
    EXPECT_EQ(scene->getInitPosition(2)->getPosition().x, 655);
    EXPECT_EQ(scene->getInitPosition(2)->getDirection(), North);
    EXPECT_EQ(scene->getFirstInitPosition(), one);

    // Bodies: static, category 2, reporting figures; sensors for Sensor and Collision triggers
    // and translucent areas, solid for walls and Click triggers.
    struct Body {
        int tag;
        bool sensor;
    };
    // Naming Body in the first element settles the type of the list, so the others can be bare
    // braces.
    for (Body b : {Body{10, false},
                   {11, false},
                   {12, false},
                   {13, false},
                   {20, true},
                   {21, true},
                   {30, false},
                   {31, false},
                   {40, true},
                   {41, true},
                   {60, false}}) {
        PhysicsBody* body = bodyWithTag(m, b.tag);
        ASSERT_NE(body, nullptr) << b.tag;
        EXPECT_FALSE(body->isDynamic());
        EXPECT_EQ(body->getShapes().front()->getCategoryBitmask(), 2u);
        EXPECT_EQ(body->getShapes().front()->getContactTestBitmask(), 1u);
        EXPECT_EQ(body->getShapes().front()->isSensor(), b.sensor) << b.tag;
    }
    EXPECT_EQ(bodyWithTag(m, 11)->getShapes().front()->getType(), PhysicsShape::Type::Circle);
    EXPECT_EQ(bodyWithTag(m, 12)->getShapes().front()->getType(), PhysicsShape::Type::EdgeChain);
    EXPECT_EQ(bodyWithTag(m, 13)->getShapes().front()->getType(), PhysicsShape::Type::Polygon);
    ASSERT_NE(scene->getTrigger(40), nullptr);
    EXPECT_EQ(scene->getTrigger(40)->getType(), EntityUnitType::TranslucentSensor);

    // Objects: tagged, centred on their tile, sorted by y unless told; gid 0 makes nothing.
    Node* crate = m->getMapObjByTag(500);
    ASSERT_NE(crate, nullptr);
    // 960 - 520 = 440 is the tile's lower edge and 16 half its height, so y is 456 and the z-order
    // -456. Negating y draws what stands lower on the screen in front.
    EXPECT_EQ(crate->getPosition(), Vec2(416, 960 - 520 + 16));
    EXPECT_EQ(crate->getLocalZOrder(), -(960 - 520 + 16));
    EXPECT_EQ(m->getMapObjByTag(509), nullptr);
    EXPECT_EQ(m->getMapObjByTag(501)->getLocalZOrder(), 77);
    EXPECT_EQ(m->getMapObjByTag(502)->getLocalZOrder(), -(960 - 520 + 32));
    EXPECT_EQ(m->getMapObjByTag(503)->getOpacity(), 128);
    // The battle test below rests on this split: only dynamic objects are hidden and restored.
    EXPECT_FALSE(m->isDynamicObject(crate));
    EXPECT_TRUE(m->isDynamicObject(m->getMapObjByTag(600)));
    EXPECT_TRUE(m->isDynamicObject(figure(0)));

    EXPECT_EQ(m->getBorder(), Rect(0, 0, 1280, 960));
    EXPECT_EQ(m->getCamera()->getCameraFlag(), CameraFlag::USER1);
    EXPECT_EQ(crate->getCameraMask(), 2);
}

TEST_F(TMXMapTest, FiguresStandOnTheEntryPointInPartyOrder) {
    ASSERT_TRUE(enter("field.dat", 1));
    ASSERT_EQ(map()->getCharacterCount(), 3u);
    EXPECT_EQ(figure(3), nullptr);
    for (size_t i = 0; i < 3; ++i) {
        RoleSprite* f = figure(i);
        EXPECT_EQ(f->getTag(), 100 + int(i));
        EXPECT_EQ(f->getDirection(), East);
        EXPECT_FALSE(f->isWalking());
        // The foot circle's centre is on the entry point.
        EXPECT_FLOAT_EQ(f->getPositionY(), 505 + 20 - 15);
        // The foot centre lies 20 - 15 = 5 below a figure's position, which puts all three at y
        // 510. The index breaks the tie: -510, -511, -512 draws the leader in front of its
        // followers.
        EXPECT_EQ(f->getLocalZOrder(), int(-(510.f) - float(i)));
        EXPECT_EQ(f->getSpriteFrameName(), RoleSprite::frameName(int(i) + 1, East, 0));
    }
    EXPECT_EQ(foot(), Vec2(195, 505));
}

TEST_F(TMXMapTest, ABorderSmallerThanTheViewIsWidenedToTheView) {
    ASSERT_TRUE(enter("small.dat", 1));
    Size visible = map()->getVisibleSize();
    Rect border = map()->getBorder();
    // The view's size is cut to whole units, and an odd width has its middle on a half: 947 would
    // run from -154 to 793, with its centre at 319.5.
    EXPECT_EQ(border.size.width, float(int(visible.width)));
    EXPECT_EQ(border.size.height, float(int(visible.height)));
    EXPECT_EQ(border.getMidX(), 320 - (int(visible.width) % 2 ? 0.5f : 0.f));
    // The border is no larger than the view, so the camera has no room to scroll: ten units walked
    // east must leave it where it was.
    Vec2 camera = map()->getCamera()->getPosition();
    layer()->moveCharacters(East, Vec2(10, 0));
    map()->update(0);
    EXPECT_EQ(map()->getCamera()->getPosition(), camera);
}

TEST_F(TMXMapTest, DynamicObjectsHideForABattleAndComeBackAsTheyWere) {
    ASSERT_TRUE(enter("field.dat", 1));
    Node* barrel = map()->getMapObjByTag(600);
    // Hidden before the battle, the barrel must still be hidden after it: restoring gives back the
    // earlier state and does not simply show everything.
    barrel->setVisible(false);
    layer()->dynamicMapObjsDisappear();
    EXPECT_FALSE(figure(0)->isVisible());
    EXPECT_TRUE(map()->getMapObjByTag(500)->isVisible());
    layer()->dynamicMapObjsRestore();
    EXPECT_TRUE(figure(0)->isVisible());
    EXPECT_FALSE(barrel->isVisible());
    // With 600 removed, hiding and restoring must still run through. Nothing is asserted after
    // them; reaching the end is the check. barrel is a plain pointer and is not used past this
    // line.
    map()->removeMapObj(600);
    EXPECT_EQ(map()->getMapObjByTag(600), nullptr);
    layer()->dynamicMapObjsDisappear();
    layer()->dynamicMapObjsRestore();
}

TEST_F(TMXMapTest, AnimatedObjectsPlayTheirCommonAnimationAndReleaseItsAtlas) {
    const std::string atlas = RoleSprite::atlasPath(3);
    // With hero 1 as the whole party, the map object is the only user of hero 3's atlas, so the
    // count is exactly 1.
    ASSERT_TRUE(enter("field.dat", 1, "[1]"));
    EXPECT_EQ(LoadManager::getInstance()->getUseCount(atlas), 1);
    auto* animated = dynamic_cast<Sprite*>(map()->getMapObjByTag(610));
    ASSERT_NE(animated, nullptr);
    EXPECT_TRUE(map()->isDynamicObject(animated));
    // Two frames of 0.1 s, then a pause of 0.2 s (the "Repeat" that is not for ever and the node of
    // no known type are left out), for ever.
    std::vector<std::string> seen;
    // 60 steps make one second and a cycle lasts 0.1 + 0.1 + 0.2 = 0.4 s. Only changes of frame
    // are noted, so the pause adds no entry: those near 0, 0.1, 0.4, 0.5 and 0.8 s give the five
    // asked for below.
    for (int i = 0; i < 60; ++i) {
        step();
        if (seen.empty() || seen.back() != animated->getSpriteFrameName())
            seen.push_back(animated->getSpriteFrameName());
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], "3_s1.png");
    EXPECT_EQ(seen[1], "3_s2.png");
    EXPECT_EQ(seen[2], "3_s1.png");
    // No animation file: an empty object.
    ASSERT_NE(map()->getMapObjByTag(611), nullptr);
    EXPECT_EQ(map()->getMapObjByTag(611)->getNumberOfRunningActions(), 0u);
    // Taking the scene down must give the atlas back. Its path was kept in a string, so the count
    // can still be asked for once the map is gone.
    director()->reset();
    EXPECT_EQ(LoadManager::getInstance()->getUseCount(atlas), 0);
    ScreenTest::SetUp();
}

// pond.tmx is water everywhere, its water tile playing water 200 ms, stone 200 ms: the game's
// map plays it on the scheduler's time, walking or not (the map's update follows the walk).
TEST_F(TMXMapTest, AnimatedTilesPlayOnTheGamesMap) {
    ASSERT_TRUE(enter("pond.dat", 1));
    const Color4B water(50, 90, 180, 255), stone(150, 150, 150, 255);
    int seen[2] = {0, 0};
    const double start = map()->getAnimationTime();
    for (int frame = 0; frame < 26; ++frame) {
        if (frame == 10) layer()->moveCharacters(East, Vec2(2, 0));  // calls the map's update
        step();
        // A thousandth of a millisecond is added before rounding down, so that a floating-point
        // 199.9999 counts as 200, the moment the tile turns to stone.
        const auto ms = static_cast<int64_t>(std::floor(map()->getAnimationTime() * 1000 + 1e-3));
        // The cycle is 400 ms with water first: 150 shows water, 250 stone, and 410 is 10 into the
        // next round, water again.
        const bool stoneShows = ms % 400 >= 200;
        director()->drawScene();
        Frame shot = capture();
        int waterPixels = 0, stonePixels = 0;
        for (size_t i = 0; i < shot.pixels.size(); i += 5) {  // a sample is plenty
            waterPixels += shot.pixels[i] == water;
            stonePixels += shot.pixels[i] == stone;
        }
        SCOPED_TRACE("frame " + std::to_string(frame) + " at " + std::to_string(ms) + " ms");
        // Every fifth of 1136 * 640 pixels makes about 145,000 samples, so 20,000 is a good part
        // of the view. The other colour must be wholly absent, as all tiles change together.
        EXPECT_GT(stoneShows ? stonePixels : waterPixels, 20000);
        EXPECT_EQ(stoneShows ? waterPixels : stonePixels, 0);
        ++seen[stoneShows];
    }
    // 26 frames last about 433 ms, longer than one cycle, so both pictures must have had their
    // turn.
    EXPECT_GT(seen[0], 5);
    EXPECT_GT(seen[1], 5);
    EXPECT_NEAR(map()->getAnimationTime() - start, 26 / 60.0, 1e-4);  // one clock, not one per update
}

TEST(SceneEntityTest, MapPathBesideTheSceneFile) {
    // A path with ../ is taken from the scene file's folder, while one that already starts with
    // data/ is kept as it is.
    EXPECT_EQ(SceneEntity::resolveMapPath("data/scenes/a.dat", "../maps/a.tmx"), "data/maps/a.tmx");
    EXPECT_EQ(SceneEntity::resolveMapPath("data/scenes/a.dat", "data/maps/b.tmx"), "data/maps/b.tmx");
    // A bare file name is looked for in data/scenes; a name with a folder stays unchanged.
    EXPECT_EQ(GameLayer::scenePathOf("town.dat"), "data/scenes/town.dat");
    EXPECT_EQ(GameLayer::scenePathOf("data/x/town.dat"), "data/x/town.dat");
}

}  // namespace
}  // namespace lodestar::test
