#include <gtest/gtest.h>

#include <filesystem>

#include "map/MapFixture.h"
#include "state/Archive.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

class WalkTest : public MapScreenTest {};

TEST_F(WalkTest, TheControlsComeWithControlAndTheBannerNamesTheScene) {
    ASSERT_TRUE(enter("field.dat", 1));
    EXPECT_EQ(game()->getPlayCounter(), 1);
    ASSERT_NE(stick(), nullptr);
    EXPECT_EQ(stick()->getCenter(), Vec2(100, 100));
    Node* group = layer()->getChildByTag(GameLayer::OperationGroupTag);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->getChildByTag(GameLayer::DialogButtonTag), nullptr);
    EXPECT_EQ(group->getChildByTag<Sprite>(GameLayer::ModeBadgeTag)->getSpriteFrameName(),
              "system_GDS_normal.png");
    EXPECT_EQ(layer()->getChildByTag(GameLayer::MenuButtonGroupTag), nullptr);
    ASSERT_NE(layer()->getChildByTag(GameLayer::BannerTag), nullptr);
    step(120);
    EXPECT_EQ(layer()->getChildByTag(GameLayer::BannerTag), nullptr);
    game()->setCanPlay(false);
    EXPECT_EQ(layer()->getChildByTag(GameLayer::OperationGroupTag), nullptr);
    // Without the controls the joystick is gone and nobody walks.
    Vec2 before = figure(0)->getPosition();
    step(10);
    EXPECT_EQ(figure(0)->getPosition(), before);
    game()->setCanPlay(true);
    EXPECT_NE(stick(), nullptr);
}

TEST_F(WalkTest, TheJoystickWalksTheLeaderAndTheFollowersTreadInItsSteps) {
    ASSERT_TRUE(enter("field.dat", 5));
    Vec2 start = foot();
    Vec2 centre = stick()->convertToWorldSpace(stick()->getCenter());
    // Drag from the centre to the right: full deflection east.
    touchDown(centre);
    touchMove(centre + Vec2(100, 0));
    step();
    EXPECT_FLOAT_EQ(stick()->getVelocity(), stick()->getTravel());
    EXPECT_TRUE(figure(0)->isWalking());
    EXPECT_EQ(figure(0)->getDirection(), East);
    step(19);
    // 20 frames of 1/60 s at 210 units a second: 70 units.
    EXPECT_NEAR(foot().x - start.x, 70, 0.5f);
    EXPECT_NEAR(foot().y, start.y, 0.5f);
    // Followers wait for more than 20 steps, then take the leader's places of 20 and 40 steps ago.
    EXPECT_FALSE(figure(1)->isWalking());
    step();
    EXPECT_TRUE(figure(1)->isWalking());
    EXPECT_FALSE(figure(2)->isWalking());
    step(20);
    EXPECT_TRUE(figure(2)->isWalking());
    CharacterSnapshot* twenty = layer()->getMoveBuffer()->getPreviousStep(1);
    EXPECT_EQ(figure(1)->getPosition(), Vec2(twenty->x, twenty->y));
    // The walk as the player sees it (kept for a look, the test does not compare it).
    std::filesystem::create_directories(buildDir() + "/screenshots");
    screenshot(buildDir() + "/screenshots/WalkTest.walk.png");
    // The stick turned north-east: the leader turns, the followers still walk east.
    touchMove(centre + Vec2(50, 50));
    step();
    EXPECT_EQ(figure(0)->getDirection(), NorthEast);
    EXPECT_EQ(figure(1)->getDirection(), East);
    touchUp(centre + Vec2(50, 50));
    step();
    EXPECT_FALSE(stick()->isTouched());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(figure(i)->isWalking()) << i;
    EXPECT_EQ(figure(0)->getSpriteFrameName(), "1_en0.png");
}

TEST_F(WalkTest, HeldArrowKeysWalkAsTheStickAtItsRimDiagonalsIncluded) {
    ASSERT_TRUE(enter("field.dat", 5));
    Vec2 start = foot();
    keyDown(SDLK_RIGHT);
    step(20);
    EXPECT_EQ(figure(0)->getDirection(), East);
    EXPECT_NEAR(foot().x - start.x, 70, 0.5f);
    keyDown(SDLK_w);
    Vec2 corner = foot();
    step(20);
    EXPECT_EQ(figure(0)->getDirection(), NorthEast);
    // A diagonal is as fast as a straight line.
    EXPECT_NEAR((foot() - corner).length(), 70, 0.5f);
    EXPECT_NEAR(foot().x - corner.x, foot().y - corner.y, 0.5f);
    keyUp(SDLK_RIGHT);
    keyUp(SDLK_w);
    step();
    EXPECT_FALSE(figure(0)->isWalking());
}

TEST_F(WalkTest, DeflectionBelowSixteenStandsAndALongFrameStepsTenAtMost) {
    ASSERT_TRUE(enter("field.dat", 5));
    Vec2 centre = stick()->convertToWorldSpace(stick()->getCenter());
    touchDown(centre);
    touchMove(centre + Vec2(15.9f, 0));
    Vec2 start = foot();
    step();
    EXPECT_EQ(foot(), start);
    touchMove(centre + Vec2(16, 0));
    step(1, 0.1f);
    EXPECT_NEAR(foot().x - start.x, 10, 0.01f);
    touchUp(centre);
    step();
}

TEST_F(WalkTest, AWallStopsTheLeader) {
    ASSERT_TRUE(enter("field.dat", 1));
    // Entry 1 stands left of the wall whose left face is at x = 300.
    dragStick(Vec2(1, 0), 90);
    EXPECT_LT(foot().x + 15, 301);
    EXPECT_GT(foot().x, 250);
    EXPECT_NEAR(foot().y, 505, 3);
}

TEST_F(WalkTest, TheCameraFollowsTheLeaderInsideTheBorder) {
    ASSERT_TRUE(enter("field.dat", 3));
    Camera* camera = map()->getCamera();
    // Entry 3 is in the bottom-left corner: the camera rests on the border's corner.
    EXPECT_EQ(camera->getPosition(), Vec2(0, 0));
    dragStick(Vec2(1, 1), 240);
    Size visible = map()->getVisibleSize();
    Vec2 c = camera->getPosition();
    EXPECT_GT(c.x, 0);
    EXPECT_GT(c.y, 0);
    EXPECT_NEAR(c.x, figure(0)->getPositionX() + figure(0)->getContentSize().width / 2 - visible.width / 2,
                0.01f);
    // Long frames: ten units a step, to the far corner.
    dragStick(Vec2(1, 1), 120, 0.1f);
    c = camera->getPosition();
    EXPECT_FLOAT_EQ(c.x, 1280 - visible.width);
    EXPECT_FLOAT_EQ(c.y, 960 - visible.height);
}

TEST_F(WalkTest, TheLowerFigureIsDrawnInFront) {
    ASSERT_TRUE(enter("field.dat", 1));
    Node* crate = map()->getMapObjByTag(500);
    RoleSprite* leader = figure(0);
    // Stand just above the crate, then just below it.
    leader->setPosition(crate->getPositionX(), crate->getPositionY() + 10);
    map()->update(0);
    EXPECT_LT(leader->getLocalZOrder(), crate->getLocalZOrder());
    leader->setPosition(crate->getPositionX(), crate->getPositionY() - 10);
    map()->update(0);
    EXPECT_GT(leader->getLocalZOrder(), crate->getLocalZOrder());
    // What is drawn at the crate's centre is now the figure.
    step();
    Vec2 screen = map()->convertToWorldSpace(crate->getPosition());
    Vec2 onCamera = screen;  // the camera's view, in frame pixels
    Camera* camera = map()->getCamera();
    AffineTransform view = camera->getViewProjection(director()->getWinSize());
    onCamera = view.apply(map()->convertToWorldSpace(leader->getPosition()));
    Color4B c = pixelAt(int(onCamera.x), frameHeight - 1 - int(onCamera.y));
    EXPECT_GT(c.r, 150) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_LT(c.g, 100);
    // An object with its own z-order keeps it while figures are re-sorted.
    EXPECT_EQ(map()->getMapObjByTag(501)->getLocalZOrder(), 77);
}

TEST_F(WalkTest, ASaveStoresWhereTheLeaderStands) {
    ASSERT_TRUE(enter("field.dat", 1));
    dragStick(Vec2(0, -1), 30);
    Vec2 at = foot();
    ASSERT_TRUE(Archive::getInstance()->save(1));
    ASSERT_TRUE(Archive::load(1));
    Archive* saved = Archive::getInstance();
    EXPECT_EQ(saved->getScenePath(), "data/scenes/field.dat");
    EXPECT_EQ(saved->getSceneId(), 7);
    EXPECT_EQ(saved->getSceneName(), "试炼场");
    EXPECT_EQ(saved->getInitPositionId(), 0);
    ASSERT_TRUE(saved->getSavedPosition());
    EXPECT_NEAR(saved->getSavedPosition()->x, at.x, 0.01f);
    EXPECT_NEAR(saved->getSavedPosition()->y, at.y, 0.01f);
    EXPECT_EQ(saved->getSavedPosition()->direction, South);
    // Loaded, the game stands where it was saved.
    Ptr<GameScene> again = GameScene::create(saved->getScenePath(), saved->getInitPositionId(), false);
    ASSERT_TRUE(again);
    auto* loaded = dynamic_cast<GameLayer*>(again->getGameLayer());
    EXPECT_NEAR(loaded->getRolePosition()->getPosition().x, at.x, 0.01f);
    EXPECT_NEAR(loaded->getRolePosition()->getPosition().y, at.y, 0.01f);
    EXPECT_EQ(loaded->getRolePosition()->getDirection(), South);
}

TEST_F(WalkTest, AMemberWhoJoinsStandsWhereTheLeaderStoodLongest) {
    ASSERT_TRUE(enter("field.dat", 5, "[1]"));
    layer()->addCharacter(make<Character>());  // not a hero: no figure
    EXPECT_EQ(map()->getCharacterCount(), 1u);
    Vec2 start = foot();
    Ptr<Character> second = Character::parse(JsonDocument::parse(R"({"id": 2, "inTeam": 1})")->root());
    ASSERT_TRUE(second);
    layer()->addCharacter(second);
    ASSERT_EQ(map()->getCharacterCount(), 2u);
    EXPECT_NEAR(figure(1)->getPositionY() - 20 + 15, start.y, 0.01f);
    dragStick(Vec2(1, 0), 30);
    Ptr<Character> third = Character::parse(JsonDocument::parse(R"({"id": 3, "inTeam": 1})")->root());
    layer()->addCharacter(third);
    ASSERT_EQ(map()->getCharacterCount(), 3u);
    CharacterSnapshot* oldest = layer()->getMoveBuffer()->getOldest();
    EXPECT_NEAR(figure(2)->getPositionX(), oldest->x, 0.01f);
}

}  // namespace
}  // namespace lodestar::test
