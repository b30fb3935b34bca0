/*
 * Brings figures into contact with the triggers of test scenes and checks which scripts run and
 * who has control meanwhile. A probe step is registered under the type name "Guide": it logs its
 * name, then holds its script open until the test calls finish(). In between, the play counter (1
 * with control, 0 without), the controls and the figures show what the trigger did. The probe
 * lists are static and shared by the tests, so set-up clears the log. Tests step some frames after
 * placing a figure, so that its contacts can take effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/DialogButton.h"
#include "map/MapFixture.h"
#include "map/SceneEntity.h"
#include "platform/PhysicsBody.h"
#include "script/SceneUtils.h"

namespace lodestar::test {
namespace {

// A script step that waits until the test lets it finish, noting when it runs.
class ProbeEntity : public ExecutableEntity {
  public:
    // Plain pointers to steps that have begun and not ended. finish() and the destructor both take
    // a probe out, so none is left pointing to a destroyed step.
    static std::vector<ProbeEntity*>& running() {
        static std::vector<ProbeEntity*> list;
        return list;
    }
    static std::vector<std::string>& ran() {
        static std::vector<std::string> log;
        return log;
    }
    std::string name;
    Scene* scene = nullptr;
    // Returns without calling execEnd, which leaves the step open. The scene is kept because
    // finish() must hand it on later.
    void exec(Scene* s) override {
        scene = s;
        ran().push_back(name);
        running().push_back(this);
    }
    // Leaves the list before execEnd: should the script's end start this same step again, the new
    // entry must not be erased with the old one. Valid only after exec(), which sets the scene.
    void finish() {
        std::erase(running(), this);
        execEnd(scene);
    }
    ~ProbeEntity() override { std::erase(running(), this); }
};

class TriggerTest : public MapScreenTest {
  protected:
    // The factory is in place before a test calls enter(), so the scenes it loads parse their
    // Guide steps into probes.
    void SetUp() override {
        MapScreenTest::SetUp();
        ProbeEntity::ran().clear();
        SceneUtils::registerEntityType("Guide", [](const JsonValue& json, const std::string&) {
            Ptr<ProbeEntity> probe = make<ProbeEntity>();
            probe->name = json.getString("name");
            return Ptr<ExecutableEntity>(probe);
        });
    }
    void TearDown() override {
        // The registration is not tied to the fixture, so the probe factory is taken out again for
        // the tests that follow.
        SceneUtils::registerEntityType("Guide", nullptr);
        MapScreenTest::TearDown();
    }
    // Puts a figure's foot circle centre at `foot`.
    void placeFoot(size_t index, Vec2 foot) { figure(index)->setPosition(foot.x, foot.y + 20 - 15); }
    static std::vector<std::string> ran() { return ProbeEntity::ran(); }
    static void finishAll() {
        // Goes over a copy, because finish() erases from running() and would upset a loop over the
        // list itself. Steps begun by these endings are not in the copy and stay open.
        for (ProbeEntity* p : std::vector<ProbeEntity*>(ProbeEntity::running()))
            p->finish();
    }
    // Presses the action button where it stands (it may be gone once pressed).
    void pressButton() {
        Node* group = layer()->getChildByTag(GameLayer::OperationGroupTag);
        Node* button = group ? group->getChildByTag(GameLayer::DialogButtonTag) : nullptr;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(button, nullptr);
        Vec2 at = centreOf(button);
        touchDown(at);
        step();
        touchUp(at);
        step();
    }
    bool controlsShown() { return layer()->getChildByTag(GameLayer::OperationGroupTag) != nullptr; }
    ClickEntityUnit* current() { return map()->getCurrentClickTrigger(); }
    ClickEntityUnit* click(int id) {
        return dynamic_cast<ClickEntityUnit*>(layer()->getSceneEntity()->getTrigger(id));
    }
};

TEST_F(TriggerTest, ASensorTriggerRunsWhileThePartyWalksOn) {
    ASSERT_TRUE(enter("field.dat", 5));
    placeFoot(0, Vec2(210, 300));
    keyDown(SDLK_UP);
    ASSERT_TRUE(stepUntil([] { return !ProbeEntity::ran().empty(); }, 60));
    EXPECT_EQ(ran(), std::vector<std::string>({"sensor"}));
    EXPECT_EQ(game()->getPlayCounter(), 1);
    EXPECT_TRUE(controlsShown());
    // The leader walks 210 / 60 = 3.5 units a frame, 35 in ten frames, so a gain of more than 20
    // shows that the open script does not hold it.
    float y = figure(0)->getPositionY();
    step(10);
    EXPECT_GT(figure(0)->getPositionY(), y + 20);
    finishAll();
    // Still 1, not 2: this script took no control, so its end must not give any back.
    EXPECT_EQ(game()->getPlayCounter(), 1);
    keyUp(SDLK_UP);
    step();
}

TEST_F(TriggerTest, ACollisionTriggerTakesControlUntilItsScriptEnds) {
    ASSERT_TRUE(enter("field.dat", 5));
    // A follower walking in runs nothing.
    placeFoot(1, Vec2(430, 370));
    step(3);
    EXPECT_TRUE(ran().empty());
    placeFoot(0, Vec2(430, 300));
    keyDown(SDLK_UP);
    ASSERT_TRUE(stepUntil([] { return !ProbeEntity::ran().empty(); }, 60));
    EXPECT_EQ(ran(), std::vector<std::string>({"collision"}));
    EXPECT_EQ(game()->getPlayCounter(), 0);
    EXPECT_FALSE(controlsShown());
    EXPECT_FALSE(figure(0)->isWalking());
    Vec2 held = figure(0)->getPosition();
    // The key is still held down, yet without control the leader must not move.
    step(10);
    EXPECT_EQ(figure(0)->getPosition(), held);
    finishAll();
    EXPECT_EQ(game()->getPlayCounter(), 1);
    EXPECT_TRUE(controlsShown());
    // No new key press: the held key takes effect again once control is back.
    step(5);
    EXPECT_GT(figure(0)->getPositionY(), held.y);
    keyUp(SDLK_UP);
    step();
}

TEST_F(TriggerTest, ClickBubblesMoveFromAToBAndTheButtonRunsTheCurrentOne) {
    ASSERT_TRUE(enter("field.dat", 5));
    // Nothing touched: the button does nothing.
    pressButton();
    EXPECT_TRUE(ran().empty());
    // Against A's lower edge only.
    placeFoot(0, Vec2(310, 200));
    keyDown(SDLK_UP);
    step(20);
    EXPECT_EQ(current(), click(30));
    Node* bubble = figure(0)->getChildByTag(ClickEntityUnit::BubbleTag);
    ASSERT_NE(bubble, nullptr);
    // Works out to (17, 50) in the figure's own coordinates, as the bubble is its child.
    EXPECT_EQ(bubble->getPosition(), Vec2(24 * 0.5f + 5, 40 + 10));
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.35f);
    // rfind from position 0 tests for the prefix alone, so the end of the frame name is left open.
    EXPECT_EQ(dynamic_cast<Sprite*>(bubble)->getSpriteFrameName().rfind("expression_2_", 0), 0u);
    // Sliding right onto B as well: B is current, its bubble shows over the crate (tag 500).
    figure(0)->setPositionX(350);
    // The up key is still held, so after the shift sideways the leader goes on pressing against
    // the lower edges.
    step(10);
    EXPECT_EQ(current(), click(31));
    EXPECT_EQ(figure(0)->getChildByTag(ClickEntityUnit::BubbleTag), nullptr);
    EXPECT_NE(map()->getMapObjByTag(500)->getChildByTag(ClickEntityUnit::BubbleTag), nullptr);
    // Taking the bubble off the figure left its foot body on.
    EXPECT_NE(PhysicsBody::of(figure(0)), nullptr);
    keyUp(SDLK_UP);
    step();
    pressButton();
    EXPECT_EQ(ran(), std::vector<std::string>({"clickB"}));
    EXPECT_EQ(game()->getPlayCounter(), 0);
    finishAll();
    EXPECT_EQ(game()->getPlayCounter(), 1);
    // "confirm" presses the button too.
    pressKey(SDLK_RETURN);
    EXPECT_EQ(ran(), std::vector<std::string>({"clickB", "clickB"}));
    finishAll();
    // Back onto A alone: B lets go, and with it the current trigger, though A is still touched.
    keyDown(SDLK_UP);
    figure(0)->setPositionX(318);
    step(10);
    keyUp(SDLK_UP);
    step();
    // A was touched all along, so no new contact begins that could make it current again.
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(map()->getMapObjByTag(500)->getChildByTag(ClickEntityUnit::BubbleTag), nullptr);
    pressButton();
    EXPECT_EQ(ran().size(), 2u);
}

TEST_F(TriggerTest, OverlappingTranslucentAreasKeepAFigureHalfSeenUntilItLeavesBoth) {
    ASSERT_TRUE(enter("field.dat", 5));
    struct Step {
        float x;
        uint8_t opacity;
        int count;
    };
    // Area 40 spans x 600-700, area 41 x 650-750, both y 300-360; their outlines are what a foot
    // circle touches, so the figure walks along their lower edge.
    for (Step s :
         {Step{620, 128, 1}, {675, 128, 2}, {730, 128, 1}, {800, 255, 0}, {620, 128, 1}, {500, 255, 0}}) {
        // The count is the number of areas touched: 2 at x 675, and 1 at 730, where only area 41
        // is left. Leaving area 40 must not restore the opacity; that waits for 0. The last two
        // stops repeat the visit, to show that the count can rise again.
        placeFoot(0, Vec2(s.x, 300));
        step(2);
        EXPECT_EQ(figure(0)->getOpacity(), s.opacity) << s.x;
        EXPECT_EQ(figure(0)->getTranslucencyCount(), s.count) << s.x;
    }
    // Followers too, with or without control.
    game()->setCanPlay(false);
    placeFoot(2, Vec2(620, 300));
    step(2);
    EXPECT_EQ(figure(2)->getOpacity(), 128);
}

TEST_F(TriggerTest, MapCollisionSwitchesAWallOrASensorOff) {
    ASSERT_TRUE(enter("field.dat", 6));
    // Parses one step and runs it on the game scene directly, without a trigger. A failed ASSERT
    // returns from the lambda only, not from the test.
    auto run = [&](const char* json) {
        Ptr<ExecutableEntity> e = SceneUtils::parseEntity(JsonDocument::parse(json)->root());
        ASSERT_TRUE(e);
        ASSERT_TRUE(e->canExec());
        e->exec(game());
    };
    // Entry 6 looks west at x 1015; the wall 60 stands at x 1100.
    run(R"({"type": "MapCollision", "id": 60, "isVisible": 0})");
    EXPECT_FALSE(map()->getCollisionBody(60)->isEnabled());
    keyDown(SDLK_RIGHT);
    step(60);
    keyUp(SDLK_RIGHT);
    step();
    // With the wall on, the foot's radius of 15 would stop its centre near 1085. 60 frames allow
    // up to 210 units from 1015, so passing 1130 means going through the wall.
    EXPECT_GT(foot().x, 1130);
    // The sensor switched off fires nothing.
    run(R"({"type": "MapCollision", "id": 20, "isVisible": 0})");
    placeFoot(0, Vec2(210, 340));
    step(3);
    EXPECT_TRUE(ran().empty());
    // Without isVisible the step switches the sensor on. The leader already stands inside and does
    // not move, so switching on must be enough to bring the contact.
    run(R"({"type": "MapCollision", "id": 20})");
    step(3);
    EXPECT_EQ(ran(), std::vector<std::string>({"sensor"}));
    finishAll();
}

TEST_F(TriggerTest, PresetsApplyOnlyTheirMapChangesAndTheFirstHoldingMusicPlays) {
    ASSERT_TRUE(enter("field.dat", 5));
    // 502 was hidden by a preset at loading, while the empty log shows that no Guide step ran
    // then.
    EXPECT_FALSE(map()->getMapObjByTag(502)->isVisible());
    EXPECT_TRUE(map()->getMapObjByTag(501)->isVisible());
    EXPECT_TRUE(ran().empty());
    EXPECT_EQ(layer()->getMusic(), "day");
    auto run = [&](const char* json) {
        Ptr<ExecutableEntity> e = SceneUtils::parseEntity(JsonDocument::parse(json)->root());
        ASSERT_TRUE(e);
        e->exec(game());
    };
    run(R"({"type": "Music", "path": "battle"})");
    EXPECT_EQ(layer()->getMusic(), "battle");
    run(R"({"type": "AlterCharacterDirection", "direction": 7})");
    EXPECT_EQ(figure(0)->getDirection(), SouthEast);
    // Turning changes the direction but not yet the picture: the frame stays the one for East
    // until stand() picks that of the new direction.
    EXPECT_EQ(figure(0)->getSpriteFrameName(), "1_e0.png");
    layer()->stand();
    EXPECT_EQ(figure(0)->getSpriteFrameName(), "1_es0.png");
    run(R"({"type": "NonTransform", "targetInitPositionId": 2})");
    EXPECT_EQ(foot(), Vec2(655, 960 - 215));
    // The jump must empty the move buffer, or the followers would tread steps recorded at the old
    // place.
    EXPECT_EQ(layer()->getMoveBuffer()->size(), 0);
    run(R"({"type": "MapObj", "tag": 501, "isVisible": 1, "path": "data/images/role_2.plist", "frame": "2_s0.png"})");
    EXPECT_EQ(dynamic_cast<Sprite*>(map()->getMapObjByTag(501))->getSpriteFrameName(), "2_s0.png");
    // A Transform without a target parses to a null pointer, so there is nothing to run.
    EXPECT_FALSE(SceneUtils::parseEntity(JsonDocument::parse(R"({"type": "Transform"})")->root()));
}

class TransformTest : public TriggerTest {
  protected:
    GameLayer* changedTo(int sceneId) {
        // 45 frames, 0.75 s, give the change time to finish. layer() is asked only afterwards,
        // since a layer fetched before the change may no longer be the game's.
        step(45);
        GameLayer* now = layer();
        if (!now || now->getSceneEntity()->getSceneId() != sceneId) return nullptr;
        return now;
    }
    void expectFreshScene(const char* kind) {
        EXPECT_EQ(game()->getPlayCounter(), 1) << kind;
        EXPECT_TRUE(controlsShown()) << kind;
        // A target left paused would keep its timers, such as the encounter check, from running.
        EXPECT_FALSE(director()->getScheduler()->isTargetPaused(game())) << kind;
    }
};

TEST_F(TransformTest, AChangeFromEveryKindOfTriggerEndsWithTheControlsOfAFreshScene) {
    struct Case {
        const char* kind;
        Vec2 foot;  // just below the trigger's lower edge; the leader walks up into it
        bool button;
    };
    const Case cases[] = {
        {"Sensor", {210, 320}, false},
        {"Collision", {430, 320}, false},
        {"Click", {310, 200}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(enter("transform.dat", 5)) << c.kind;
        placeFoot(0, c.foot);
        keyDown(SDLK_UP);
        step(20);
        // The key is let go before the new scene is checked, so that its leader stands still and
        // foot() can equal the entry point exactly.
        keyUp(SDLK_UP);
        if (c.button) pressButton();
        ASSERT_TRUE(changedTo(8)) << c.kind;
        expectFreshScene(c.kind);
        EXPECT_EQ(foot(), Vec2(315, 320 - 165)) << c.kind;
        // The next case gets a screen set up anew, so a leftover of this change cannot pass for
        // its result.
        director()->reset();
        ScreenTest::SetUp();
    }
    // The opening trigger (a plain one) of a scene changing maps at once.
    ASSERT_TRUE(enter("opening.dat", 1));
    ASSERT_TRUE(changedTo(7));
    expectFreshScene("plain");
    // 655 is the x of entry 2 in field.dat, which is scene 7.
    EXPECT_EQ(foot().x, 655);
}

TEST_F(TransformTest, ARefusedChangeGivesControlBack) {
    ASSERT_TRUE(enter("transform.dat", 6));
    // The wall 60 carries a Collision trigger whose Transform names a scene without its map.
    keyDown(SDLK_RIGHT);
    step(40);
    keyUp(SDLK_RIGHT);
    // As long as changedTo() waits for a change that succeeds, so a scene id still at 20 means
    // refused and not merely late.
    step(45);
    EXPECT_EQ(layer()->getSceneEntity()->getSceneId(), 20);
    EXPECT_EQ(game()->getPlayCounter(), 1);
    EXPECT_TRUE(controlsShown());
}

TEST_F(TransformTest, TheEncounterRunsOnTheGameScenesTimerWhileThePlayerHasControl) {
    ASSERT_TRUE(enter("encounter.dat", 1));
    // The encounter is due between 0.9 and 1.1 s of control, so the two waits bracket it.
    stepSeconds(0.9f);
    EXPECT_TRUE(ran().empty());
    stepSeconds(0.2f);
    EXPECT_EQ(ran(), std::vector<std::string>({"encounter"}));
    // The encounter is a plain trigger: it took control, so no second one comes meanwhile.
    EXPECT_EQ(game()->getPlayCounter(), 0);
    // Long enough for another encounter, but with control away the check must hold still.
    stepSeconds(2);
    EXPECT_EQ(ran().size(), 1u);
    finishAll();
    EXPECT_EQ(game()->getPlayCounter(), 1);
    game()->setEncounterCheckEnabled(false);
    stepSeconds(2);
    EXPECT_EQ(ran().size(), 1u);
    game()->setEncounterCheckEnabled(true);
    // 1.1 s covers a whole interval, so the result does not depend on whether time counted while
    // the check was off.
    stepSeconds(1.1f);
    EXPECT_EQ(ran().size(), 2u);
    finishAll();
}

}  // namespace
}  // namespace lodestar::test
