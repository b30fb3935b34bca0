/*
 * Plays cut-scene nodes written as JSON on a running map scene, moves the clock on by hand and
 * checks what they did to figures, objects and camera. One large table covers the node types one
 * at a time: every case gets a newly entered stage, a snapshot of it, the node, and checks
 * half-way and at the end. The other tests run scripts by id, from a scene's opening, from a
 * trigger or directly, and watch the player's control, the use counts of atlases and the messages
 * on stderr. The fixture's `finished` flag links an action's end to the checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "map/MapEntities.h"
#include "map/MapFixture.h"
#include "map/ScriptEntity.h"
#include "platform/InstantActions.h"
#include "script/SceneUtils.h"

namespace lodestar::test {
namespace {

// The JSON texts of the cases spell these tags out as 100 and 500, so a change here has to be made
// there too. Hero 2 has the next tag, 101.
constexpr int Leader = 100;  // the figure of hero 1
constexpr int Crate = 500;   // a crate of the field's object layer

class CutsceneTest : public MapScreenTest {
  public:
    // The table's cases reach the stage through the fixture.
    using MapScreenTest::figure;
    using MapScreenTest::foot;
    using MapScreenTest::game;
    using MapScreenTest::layer;
    using MapScreenTest::map;

    Vec2 camera() const { return map()->getCamera()->getPosition(); }
    // Gives null for a tag that is not on the map, which the RemoveChild case relies on.
    Node* object(int tag) const { return map()->getMapObjByTag(tag); }
    // The controls count as shown while their group is a child of the layer; its visibility is not
    // looked at.
    bool controlsShown() const { return layer()->getChildByTag(GameLayer::OperationGroupTag) != nullptr; }

    // Runs one action node on the game scene, as a cut-scene's top level does; `finished` turns
    // true when it has played.
    Ptr<Action> play(const std::string& json) {
        // A text that does not parse and a node that yields no action both end in a null result,
        // so a caller asserts on the return value before it steps.
        Ptr<JsonDocument> doc = JsonDocument::parse(json, "case");
        Ptr<Action> action = doc ? SceneUtils::parseActions(doc->root(), "case", "actions") : nullptr;
        // Cleared on each call because one fixture plays many cases; a true left by the case
        // before would hide an action that does not end.
        finished = false;
        // The callback sits behind the action in one sequence, so `finished` turns true only once
        // the action itself is over. A null action is not run and the flag stays false.
        if (action)
            game()->runAction(Sequence::create(action, CallFunc::create([this] { finished = true; })));
        return action;
    }

    bool finished = false;
};

// One node of the language on the stage: what is set up before, what holds half-way (at `mid`
// seconds, when given) and when the step has had `seconds` (plus a frame).
struct NodeCase {
    // Doubles as a switch: a name containing "never" exempts the case from the check that its
    // action has finished.
    const char* name;
    std::string json;
    // With `atMid` given, this is the total time and not the time after `mid`: 0.5 with a `mid` of
    // 0.25 gives two steps of 0.25 s.
    float seconds;
    // Runs after the snapshot is taken, so what it moves or fades does not alter the values the
    // case is compared with.
    std::function<void(CutsceneTest&)> before;
    float mid;
    std::function<void(CutsceneTest&)> atMid;
    std::function<void(CutsceneTest&)> after;
};

// The stage as it stood before the node: positions of the first two figures and the camera, and
// the leader's z-order.
struct Snapshot {
    Vec2 leader, camera, second;
    int leaderZ = 0;
};

// The cases run in one test body, so an ASSERT in the loop ends the whole table, while one inside
// a lambda only leaves that lambda.
TEST_F(CutsceneTest, EveryNodeTypeActsOnTheMapOfTheRunningScene) {
    // The lambdas hold this by reference and are built before it has values; the loop refills it
    // for each case before any of them is called.
    Snapshot was;
    // Looks the figure up on every call, because each case enters the stage again and a pointer
    // kept from an earlier case would belong to the old scene.
    auto leader = [](CutsceneTest& t) { return t.figure(0); };
    const std::vector<NodeCase> cases = {
        {"Move walks a figure, its depth following its height",
         R"({"type": "Move", "tag": 100, "content": {"x": 0, "y": -40, "duration": 0.5}})", 0.5, nullptr,
         0.25,
         [&](CutsceneTest& t) {
             // Half of the 0.5 s has gone, so an even walk of 40 is about 20 down; asking for 10
             // leaves room for frame rounding.
             EXPECT_LT(leader(t)->getPositionY(), was.leader.y - 10);
             EXPECT_FALSE(t.finished);
         },
         [&](CutsceneTest& t) {
             EXPECT_EQ(leader(t)->getPosition(), was.leader + Vec2(0, -40));
             EXPECT_EQ(leader(t)->getLocalZOrder(), TMXMap::depthOf(leader(t)->getPositionY()));
             // Without this the check above could also pass on a depth that was not updated, if
             // both heights happened to share one depth.
             EXPECT_NE(leader(t)->getLocalZOrder(), was.leaderZ);
         }},
        {"Move relative to the camera pans the camera although a tag is given",
         R"({"type": "Move", "relative": "Camera", "tag": 100, "content": {"x": 0, "y": -80, "duration": 0.5}})",
         0.5, nullptr, 0, nullptr,
         [&](CutsceneTest& t) {
             EXPECT_EQ(t.camera(), was.camera + Vec2(0, -80));
             // The tag names the leader, so his unchanged place shows that `relative` decides what
             // moves.
             EXPECT_EQ(leader(t)->getPosition(), was.leader);
         }},
        {"CameraFollowMove keeps the camera on the leader and the depth as it was",
         R"({"type": "CameraFollowMove", "tag": 100, "content": {"x": 0, "y": -40, "duration": 0.5}})", 0.5,
         nullptr, 0, nullptr,
         [&](CutsceneTest& t) {
             EXPECT_EQ(leader(t)->getPosition(), was.leader + Vec2(0, -40));
             // The figure ends 40 lower, as in the Move case, but here its z-order must not follow
             // its height.
             EXPECT_EQ(leader(t)->getLocalZOrder(), was.leaderZ);
             Vec2 followed = t.camera();
             EXPECT_NE(followed, was.camera);
             // Centring again must change nothing: that proves the camera already stood where the
             // map puts it for the leader, without working the position out here.
             t.map()->adjustPostionToScreen();
             EXPECT_EQ(t.camera(), followed);
         }},
        {"Animation plays its frames on the object it runs on",
         R"({"type": "MapRoleInterval", "tag": 100,
             "action": {"type": "Animation", "interval": 0.2, "content": {"1_e1.png": 1, "1_e2.png": 1}}})",
         0.4, nullptr, 0.1, [&](CutsceneTest& t) { EXPECT_EQ(leader(t)->getSpriteFrameName(), "1_e1.png"); },
         nullptr},
        {"Delay waits", R"({"type": "Delay", "time": 0.3})", 0.3, nullptr, 0.25,
         [&](CutsceneTest& t) { EXPECT_FALSE(t.finished); }, nullptr},
        {"SoundEffect plays and goes on at once", R"({"type": "SoundEffect", "path": "sound41"})", 0, nullptr,
         0, nullptr, nullptr},
        {"AdjustCamera puts the camera back on the leader", R"({"type": "AdjustCamera"})", 0,
         [&](CutsceneTest& t) { t.map()->getCamera()->setPosition(was.camera + Vec2(300, 300)); }, 0, nullptr,
         [&](CutsceneTest& t) { EXPECT_EQ(t.camera(), was.camera); }},
        {"SplashScreen runs its node behind the curtain",
         R"({"type": "SplashScreen", "duration": 0.2, "action": {"type": "AlterVisible", "tag": 500, "isVisible": 0}})",
         0.4, nullptr, 0.15,
         [&](CutsceneTest& t) {
             // At 0.15 s the 0.2 s of the node's duration are not yet over: the curtain is there,
             // but the crate must still be visible, since the inner node may not act too early.
             EXPECT_NE(t.game()->getChildByTag(BlackCurtainTAG), nullptr);
             EXPECT_TRUE(t.object(Crate)->isVisible());
         },
         [&](CutsceneTest& t) {
             EXPECT_EQ(t.game()->getChildByTag(BlackCurtainTAG), nullptr);
             EXPECT_FALSE(t.object(Crate)->isVisible());
         }},
        {"AddChild puts a sprite 40 above the figure of hero 2, sorted by its height",
         R"({"type": "AddChild", "relativeTag": 101, "content": {"x": 0, "y": 40, "tag": 700, "opacity": 300}})",
         0, nullptr, 0, nullptr,
         [&](CutsceneTest& t) {
             Node* added = t.object(700);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->getPosition(), was.second + Vec2(0, 40));
             EXPECT_EQ(added->getLocalZOrder(), TMXMap::depthOf(added->getPositionY()));
             // Opacity is one byte and 300 is cut to its low eight bits, 300 - 256 = 44, rather
             // than limited to 255.
             EXPECT_EQ(added->getOpacity(), 300 & 0xFF);
             EXPECT_TRUE(t.map()->isDynamicObject(added));
         }},
        {"AddChild with a zOrder keeps it",
         R"({"type": "AddChild", "content": {"x": 10, "y": 20, "tag": 701, "zOrder": 5}})", 0, nullptr, 0,
         nullptr,
         [&](CutsceneTest& t) {
             ASSERT_NE(t.object(701), nullptr);
             // No `relativeTag` is given, so x and y are the position itself and not an offset
             // from a figure.
             EXPECT_EQ(t.object(701)->getPosition(), Vec2(10, 20));
             EXPECT_EQ(t.object(701)->getLocalZOrder(), 5);
         }},
        {"RemoveChild takes an object off the map", R"({"type": "RemoveChild", "tag": 500})", 0, nullptr, 0,
         nullptr, [&](CutsceneTest& t) { EXPECT_EQ(t.object(Crate), nullptr); }},
        {"AdjustRolePosition puts a figure on an entry point",
         R"({"type": "AdjustRolePosition", "index": 0, "initPositionId": 6})", 0, nullptr, 0, nullptr,
         [&](CutsceneTest& t) {
             EXPECT_EQ(t.foot(), t.layer()->getSceneEntity()->getInitPosition(6)->getPosition());
             // No steps of the way walked before may be left over once the figure has been put
             // elsewhere.
             EXPECT_EQ(t.layer()->getMoveBuffer()->size(), 0u);
         }},
        {"Repeat for ever never ends",
         R"({"type": "Repeat", "forever": 1, "action": {"type": "Delay", "time": 0.1}})", 1, nullptr, 0,
         nullptr, [&](CutsceneTest& t) { EXPECT_FALSE(t.finished); }},
        {"a forked move and the delay after it run together",
         R"({"type": "Sequence", "children": [
              {"type": "MapRoleFork", "tag": 100,
               "action": {"type": "Move", "tag": 100, "content": {"x": 60, "y": 0, "duration": 1}}},
              {"type": "Delay", "time": 1}]})",
         1, nullptr, 0.5,
         [&](CutsceneTest& t) {
             // The move covers 60 in 1 s, so about 30 by now. One after the other, move and delay
             // would need 2 s, and the check for `finished` after 1 s would fail.
             EXPECT_GT(leader(t)->getPositionX(), was.leader.x + 20);
             EXPECT_FALSE(t.finished);
         },
         [&](CutsceneTest& t) { EXPECT_EQ(leader(t)->getPosition(), was.leader + Vec2(60, 0)); }},
        {"MapRoleInterval on an object that is not there only lasts",
         R"({"type": "MapRoleInterval", "tag": 999, "action": {"type": "Rotate", "tag": 500, "duration": 0.3, "angle": 90}})",
         0.3, nullptr, 0.2, [&](CutsceneTest& t) { EXPECT_FALSE(t.finished); },
         [&](CutsceneTest& t) { EXPECT_EQ(t.object(Crate)->getRotation(), 0); }},
        {"AlterVisible hides an object", R"({"type": "AlterVisible", "tag": 500, "isVisible": 0})", 0,
         nullptr, 0, nullptr, [&](CutsceneTest& t) { EXPECT_FALSE(t.object(Crate)->isVisible()); }},
        {"AlterOpacity 128 makes an object half transparent",
         R"({"type": "AlterOpacity", "tag": 500, "opacity": 128})", 0, nullptr, 0, nullptr,
         [&](CutsceneTest& t) { EXPECT_EQ(t.object(Crate)->getOpacity(), 128); }},
        {"AlterOpacity 0 makes it vanish", R"({"type": "AlterOpacity", "tag": 500, "opacity": 0})", 0,
         nullptr, 0, nullptr, [&](CutsceneTest& t) { EXPECT_EQ(t.object(Crate)->getOpacity(), 0); }},
        {"Shake shakes the camera and leaves it where it was",
         R"({"type": "Shake", "times": 2, "deltaX": 10, "deltaY": 0, "duration": 0.1})", 0.5, nullptr, 0.05,
         [&](CutsceneTest& t) { EXPECT_NE(t.camera(), was.camera); },
         [&](CutsceneTest& t) { EXPECT_EQ(t.camera(), was.camera); }},
        {"FadeOut fades an object out", R"({"type": "FadeOut", "tag": 500, "duration": 0.3})", 0.3, nullptr,
         0.15, [&](CutsceneTest& t) { EXPECT_LT(t.object(Crate)->getOpacity(), 255); },
         [&](CutsceneTest& t) { EXPECT_EQ(t.object(Crate)->getOpacity(), 0); }},
        {"FadeIn fades an object to its opacity",
         R"({"type": "FadeIn", "tag": 500, "duration": 0.3, "to": 200})", 0.3,
         [&](CutsceneTest& t) { t.object(Crate)->setOpacity(0); }, 0, nullptr,
         [&](CutsceneTest& t) { EXPECT_EQ(t.object(Crate)->getOpacity(), 200); }},
        {"Rotate turns an object", R"({"type": "Rotate", "tag": 500, "duration": 0.3, "angle": 90})", 0.3,
         nullptr, 0, nullptr, [&](CutsceneTest& t) { EXPECT_FLOAT_EQ(t.object(Crate)->getRotation(), 90); }},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage's way east is clear; a cut-scene has the control.
        ASSERT_TRUE(enter("stage.dat", 5));
        // Set before the snapshot and the node, so that the stage is in the state a cut-scene
        // finds it in.
        game()->setCanPlay(false);
        was = {figure(0)->getPosition(), camera(), figure(1)->getPosition(), figure(0)->getLocalZOrder()};
        if (c.before) c.before(*this);
        ASSERT_NE(play(c.json), nullptr);
        if (c.atMid) {
            stepSeconds(c.mid);
            c.atMid(*this);
            // Only the rest of the time is stepped, so that `after` sees the stage at `seconds`
            // whether or not there was a look half-way.
            stepSeconds(c.seconds - c.mid);
        } else {
            stepSeconds(c.seconds);
        }
        // Spare frames: the sum of the frame times may fall just short of the duration, and the
        // callback that sets `finished` comes after the action.
        step(2);
        if (c.after) c.after(*this);
        if (std::string(c.name).find("never") == std::string::npos) EXPECT_TRUE(finished);
    }
}

TEST_F(CutsceneTest, NodesTheLanguageLeavesOut) {
    ASSERT_TRUE(enter("stage.dat", 1));
    // A Repeat that has no `forever` and nothing else to say how often it runs gives no action at
    // all, not one that plays once.
    EXPECT_EQ(play(R"({"type": "Repeat", "action": {"type": "Delay", "time": 1}})"), nullptr);
    EXPECT_EQ(play(R"({"type": "Shout"})"), nullptr);
    // Differs from the type name used in the table only by its small first letter, and is not
    // accepted.
    EXPECT_EQ(play(R"({"type": "move", "tag": 100})"), nullptr);
    // Children left out leave no gap: the sequence is its one delay.
    Ptr<Action> one =
        play(R"({"type": "Sequence", "children": [{"type": "Shout"}, {"type": "Delay", "time": 0.5}]})");
    ASSERT_NE(one, nullptr);
    // The unknown node adds no time, and it does not make the whole sequence null either.
    EXPECT_FLOAT_EQ(one->getDuration(), 0.5f);
}

TEST_F(CutsceneTest, ACutSceneWalksAFigurePansTheCameraAndGivesControlBack) {
    // The scene's opening runs script 1: the leader walks 120 to the east in 0.5 s, then the
    // camera pans 80 down in 0.5 s.
    ASSERT_TRUE(enter("cutscene.dat", 5, "[1, 2]"));
    const InitPosition* entry = layer()->getSceneEntity()->getInitPosition(5);
    // An entry point marks the foot, while a figure's position is its middle. With the fixture's
    // frames, 40 high, the middle lies 20 minus the entry's radius above the point.
    const Vec2 start =
        entry->getPosition() + Vec2(0, figure(0)->getContentSize().height / 2 - float(entry->getRadius()));
    EXPECT_FALSE(game()->canPlay());
    EXPECT_FALSE(controlsShown());
    // Waits for the first movement instead of counting frames, so the 0.25 s below are measured
    // from the start of the walk, however long the opening takes to begin.
    ASSERT_TRUE(stepUntil([&] { return figure(0)->getPositionX() > start.x; }, 60));
    const Vec2 cameraBefore = camera();
    stepSeconds(0.25f);
    EXPECT_LT(figure(0)->getPositionX(), start.x + 120);
    EXPECT_FALSE(controlsShown());
    ASSERT_TRUE(stepUntil([&] { return figure(0)->getPosition() == start + Vec2(120, 0); }, 60));
    // A plain Move leaves the camera alone; only the pan that follows may shift it.
    EXPECT_EQ(camera(), cameraBefore);
    EXPECT_FALSE(controlsShown());
    // The pan takes its half second, then the player has the control again.
    int frames = 0;
    // The comma expression counts a frame at each call and then gives the result of the check, so
    // `frames` is the length of the pan.
    ASSERT_TRUE(stepUntil([&] { return ++frames, controlsShown(); }, 120));
    // Half a second at 60 frames a second is 30 frames, with two either way for the hand-over
    // between steps.
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_EQ(camera(), cameraBefore + Vec2(0, -80));
    EXPECT_EQ(figure(0)->getPosition(), start + Vec2(120, 0));
    EXPECT_TRUE(game()->canPlay());
    // Back at 1, the value of a scene at play: the script has given control back as often as it
    // took it.
    EXPECT_EQ(game()->getPlayCounter(), 1);
    // The player walks again.
    step(2);
    dragStick(Vec2(1, 0), 10);
    EXPECT_GT(figure(0)->getPositionX(), start.x + 120);
}

TEST_F(CutsceneTest, AScriptWithTwoAtlasesGivesThemBackAfterItsActions) {
    // Hero 2 is not in the party; the atlas of hero 3 is held by an animated object as well.
    ASSERT_TRUE(enter("stage.dat", 1, "[1]"));
    LoadManager* loads = LoadManager::getInstance();
    const std::string second = RoleSprite::atlasPath(2), third = RoleSprite::atlasPath(3);
    // Counts are compared with these starting values, because other holders on the map may already
    // use the atlases.
    const int secondHeld = loads->getUseCount(second), thirdHeld = loads->getUseCount(third);
    // Parsing alone already takes both atlases, before the action runs, so a parsed script has to
    // be played for them to be given back.
    Ptr<Action> script = SceneUtils::parseScriptAnimation(2);
    EXPECT_EQ(loads->getUseCount(second), secondHeld + 1);
    EXPECT_EQ(loads->getUseCount(third), thirdHeld + 1);
    game()->runAction(script);
    stepSeconds(0.1f);
    EXPECT_EQ(loads->getUseCount(second), secondHeld + 1);
    EXPECT_EQ(loads->getUseCount(third), thirdHeld + 1);
    stepSeconds(0.2f);
    // `script` is still held by this test, so the counts fall because the action has run to its
    // end, not because it was destroyed.
    EXPECT_EQ(loads->getUseCount(second), secondHeld);
    EXPECT_EQ(loads->getUseCount(third), thirdHeld);
}

TEST_F(CutsceneTest, MissingScriptsAndNodesWithoutATypeEndTheirStepAtOnceAndAreReported) {
    ASSERT_TRUE(enter("cutscene.dat", 5));
    // Outlasts the opening script, 0.5 s of walk and 0.5 s of pan, so the trigger starts from a
    // scene under the player's control.
    stepSeconds(1.2f);
    ASSERT_TRUE(game()->canPlay());
    Vec2 start = figure(0)->getPosition();
    // Trigger 21 runs script 77 (not in the table), script 3 (a delay, a node without a type,
    // then the crate hidden) and then hides crate 501: the chain goes on past both faults.
    testing::internal::CaptureStderr();
    layer()->getSceneEntity()->getTrigger(21)->exec(game());
    EXPECT_FALSE(game()->canPlay());
    stepSeconds(0.3f);
    step(2);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("data/config/scene_animation.dat: 77: no such script"), std::string::npos) << log;
    // The path in the message counts children from 0, so `children[1]` is the second node of
    // script 3.
    EXPECT_NE(log.find("data/config/scene_animation.dat: 3.actions.children[1]: action without a \"type\""),
              std::string::npos)
        << log;
    EXPECT_EQ(figure(0)->getPosition(), start);
    EXPECT_FALSE(object(Crate)->isVisible());
    EXPECT_FALSE(object(501)->isVisible());
    EXPECT_TRUE(game()->canPlay());
    EXPECT_TRUE(controlsShown());

    // A script without actions, one that leaves its only node out, and a common animation
    // with no file: each finishes at once.
    for (int id : {4, 5}) {
        testing::internal::CaptureStderr();
        game()->runAction(Sequence::create(SceneUtils::parseScriptAnimation(id),
                                           CallFunc::create([this] { finished = true; })));
        // Cleared after the action is handed over, which works because the callback first runs in
        // the frames stepped below.
        finished = false;
        step(2);
        log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(finished) << id;
    }
    EXPECT_EQ(log, "");
    testing::internal::CaptureStderr();
    Ptr<Action> none = SceneUtils::parseCommonAnimation(99);
    log = testing::internal::GetCapturedStderr();
    // A missing file is reported but still gives an action, so callers can put the result into a
    // sequence without a null check.
    ASSERT_NE(none, nullptr);
    EXPECT_NE(log.find("data/animations/scene/99.dat"), std::string::npos) << log;
    game()->runAction(none);
    step();
    EXPECT_TRUE(none->isDone());
}

TEST_F(CutsceneTest, AScriptStepReadsItsIdAndCommonKeys) {
    // No scene is entered in this test, so the entity types are registered here before an entity
    // is parsed.
    registerMapEntities();
    Ptr<JsonDocument> doc = JsonDocument::parse(R"({"type": "Script", "scriptId": 12})");
    Ptr<ExecutableEntity> step = SceneUtils::parseEntity(doc->root(), "case");
    // The cast gives null for a null step as well as for another entity type, so the one assertion
    // below covers both.
    auto* script = dynamic_cast<ScriptEntity*>(step.get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->getScriptId(), 12);
}

}  // namespace
}  // namespace lodestar::test
