/*
 * Runs small trees of story steps, parsed from JSON or built in code, and checks which steps ran,
 * when the chain reported to its parent and what the mission statuses became. Probe steps take the
 * place of three step types, so the course of a chain can be read from a string of tags. The table
 * cases run to their end inside one exec call, as they use no waiting step; several later tests
 * use the waiting Guide step to stop a chain halfway and finishWaiting to move it on. The last
 * group drives the Director's main loop by hand to test the watch on idle chains.
 */
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "core/GameGlobals.h"
#include "platform/Director.h"
#include "platform/RenderView.h"
#include "platform/Scene.h"
#include "script/CallFuncEntity.h"
#include "script/ChainWatch.h"
#include "script/CompositeEntity.h"
#include "script/SequenceEntity.h"
#include "script/StatesEntity.h"
#include "state/Archive.h"

namespace lodestar::test {
namespace {

// One chain read from JSON and run under a parent: which steps ran, whether the chain reported,
// and the mission statuses afterwards.
struct ChainCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* statuses;  // the game's mission statuses before the run
    const char* json;
    // Where this is false exec is not called, so such a row must expect an empty log and no
    // report.
    bool runs;                               // what canExec answers
    const char* log;                         // the tags of the steps that ran, in order
    bool reports;                            // the chain reported to its parent
    // Missions left out are not checked; an empty list asserts nothing about statuses.
    std::vector<std::pair<int, int>> after;  // mission -> status after the run
};

// Conditions read "mission:limit", and greaterCondition is met at equality too: in
// StatesRunTheFirstRunnableState 901 is 1, so "a" with limit 2 is passed over, "b" with limit 1
// runs and "c" is never tried. A mission entry without "success" ends at 3, and a mission nobody
// has touched reads 0. A sequence whose first step cannot run still ends and applies its missions,
// while States without a runnable state cannot run at all.
const ChainCase ChainCases[] = {
    {"SequenceStopsAtAFailingStep",
     R"({"901": 0})",
     R"({"type": "Sequence", "missions": [{"id": 900}], "list": [
          {"type": "Music", "tag": "a"},
          {"type": "Music", "tag": "b", "greaterCondition": ["901:1"]},
          {"type": "Music", "tag": "c"}]})",
     true,
     "a",
     true,
     {{900, 3}}},
    {"SequenceRunsEveryStepInOrder",
     "{}",
     R"({"type": "Sequence", "list": [{"type": "Music", "tag": "a"}, {"type": "Music", "tag": "b"},
                                     {"type": "Music", "tag": "c"}]})",
     true,
     "abc",
     true,
     {}},
    {"SequenceWhoseFirstStepCannotRunEndsAtOnce",
     "{}",
     R"({"type": "Sequence", "missions": [{"id": 900, "success": 2}], "list": [
          {"type": "Music", "tag": "a", "lessCondition": ["901:-1"]}, {"type": "Music", "tag": "b"}]})",
     true,
     "",
     true,
     {{900, 2}}},
    {"EmptySequenceEnds",
     "{}",
     R"({"type": "Sequence", "missions": [{"id": 900}]})",
     true,
     "",
     true,
     {{900, 3}}},
    {"SequenceConditionGatesTheWholeSequence",
     R"({"901": 3})",
     R"({"type": "Sequence", "lessCondition": ["901:2"], "list": [{"type": "Music", "tag": "a"}]})",
     false,
     "",
     false,
     {}},
    {"StatesRunTheFirstRunnableState",
     R"({"901": 1})",
     R"({"type": "States", "missions": [{"id": 900}], "states": [
          {"type": "Music", "tag": "a", "greaterCondition": ["901:2"]},
          {"type": "Music", "tag": "b", "greaterCondition": ["901:1"]},
          {"type": "Music", "tag": "c"}]})",
     true,
     "b",
     true,
     {{900, 3}}},
    {"StatesWithNoRunnableStateCannotRun",
     R"({"901": 0})",
     R"({"type": "States", "missions": [{"id": 900}], "states": [
          {"type": "Music", "tag": "a", "greaterCondition": ["901:1"]},
          {"type": "Music", "tag": "b", "greaterCondition": ["901:2"]}]})",
     false,
     "",
     false,
     {{900, 0}}},
    {"StatesIgnoreTheirOwnCondition",
     R"({"901": 0})",
     R"({"type": "States", "greaterCondition": ["901:3"], "states": [{"type": "Music", "tag": "a"}]})",
     true,
     "a",
     true,
     {}},
    {"BareTypeIgnoresItsConditionAndMissions",
     R"({"901": 3})",
     R"({"type": "NoItem", "tag": "n", "lessCondition": ["901:0"], "missions": [{"id": 900}]})",
     true,
     "n",
     true,
     {{900, 0}}},
    {"ReadingTypeKeepsItsCondition",
     R"({"901": 3})",
     R"({"type": "Music", "tag": "m", "lessCondition": ["901:0"]})",
     false,
     "",
     false,
     {}},
    {"StepMissionsApplyWhenTheStepEnds",
     "{}",
     R"({"type": "Music", "tag": "m", "missions": [{"id": 900, "success": 1}, {"id": 902}]})",
     true,
     "m",
     true,
     {{900, 1}, {902, 3}}},
    {"UnknownTypeStopsTheSequence",
     "{}",
     R"({"type": "Sequence", "list": [{"type": "Music", "tag": "a"}, {"type": "Musik", "tag": "x"},
                                     {"type": "Music", "tag": "c"}]})",
     true,
     "a",
     true,
     {}},
    {"TypeNamesAreCaseSensitive",
     "{}",
     R"({"type": "Sequence", "list": [{"type": "music", "tag": "a"}, {"type": "Music", "tag": "b"}]})",
     true,
     "",
     true,
     {}},
    {"StepWithoutTypeStopsTheSequence",
     "{}",
     R"({"type": "Sequence", "list": [{"type": "Music", "tag": "a"}, {"tag": "x"}, {"type": "Music"}]})",
     true,
     "a",
     true,
     {}},
    {"StatesSkipAnUnknownState",
     "{}",
     R"({"type": "States", "states": [{"type": "Fight"}, {"type": "Music", "tag": "b"}]})",
     true,
     "b",
     true,
     {}},
    {"NestedSequenceInStates",
     R"({"901": 2})",
     R"({"type": "States", "states": [
          {"type": "Sequence", "lessCondition": ["901:1"], "list": [{"type": "Music", "tag": "a"}]},
          {"type": "Sequence", "missions": [{"id": 900}], "list": [
             {"type": "Music", "tag": "b"}, {"type": "States", "states": [{"type": "Music", "tag": "c"}]}]}]})",
     true,
     "bc",
     true,
     {{900, 3}}},
};

class ChainTest : public testing::TestWithParam<ChainCase> {
  protected:
    // Built with the fixture, so the probe parsers are in place before the body parses a step, and
    // destroyed after the body, which puts the former parsers back.
    ProbeSteps probes;
};

TEST_P(ChainTest, Runs) {
    const ChainCase& c = GetParam();
    // A fatal failure inside startGame would only leave startGame; the macro makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(startGame(c.statuses));
    Ptr<ExecutableEntity> root = parseStep(c.json);
    ASSERT_TRUE(root);
    Ptr<ReportProbe> parent = make<ReportProbe>();
    // The link must be there before exec, as these chains end and report within that call.
    parent->setChild(root);
    // Asked before the run, because the run itself may change the statuses the conditions look at.
    ASSERT_EQ(root->canExec(), c.runs);
    if (c.runs) root->exec(nullptr);
    EXPECT_EQ(probes.log, c.log);
    // Compares the exact count, so a chain that reports twice fails as well.
    EXPECT_EQ(parent->reports, c.reports ? 1 : 0);
    for (auto [mission, status] : c.after)
        EXPECT_EQ(missionStatus(mission), status) << "mission " << mission;
}

// Names each case after its row instead of its index, as in
// Chains/ChainTest.Runs/EmptySequenceEnds.
INSTANTIATE_TEST_SUITE_P(Chains, ChainTest, testing::ValuesIn(ChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FrameworkTest : public testing::Test {
  protected:
    // Starts with no mission statuses; if this fails fatally, the test body is not run.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startGame()); }
    ProbeSteps probes;
};

TEST_F(FrameworkTest, CompositeAppliesItsMissionsBeforeItsChildRuns) {
    Ptr<CompositeEntity> composite = CompositeEntity::create(parseStep(R"({"type": "Guide", "tag": "h"})"));
    // No status is given, so success means 3 here, as for a JSON entry with nothing but an id.
    composite->addMissionUnit(MissionUnit::create(900));
    Ptr<ReportProbe> parent = make<ReportProbe>();
    parent->setChild(composite);
    composite->exec(nullptr);
    EXPECT_EQ(missionStatus(900), 3);  // the child still waits
    EXPECT_EQ(probes.waitingCount(), 1u);
    EXPECT_EQ(parent->reports, 0);
    // Ending the child passes up through the composite, which now reports to its own parent.
    probes.finishWaiting();
    EXPECT_EQ(parent->reports, 1);
}

TEST_F(FrameworkTest, SequenceAppliesItsMissionsOnlyWhenItsLastStepEnds) {
    Ptr<ExecutableEntity> sequence = parseStep(R"({"type": "Sequence", "missions": [{"id": 900}],
        "list": [{"type": "Guide", "tag": "1"}, {"type": "Guide", "tag": "2"}]})");
    Ptr<ReportProbe> parent = make<ReportProbe>();
    parent->setChild(sequence);
    sequence->exec(nullptr);
    // Only the first step has started; the second is not touched until the first ends.
    EXPECT_EQ(probes.log, "1");
    // Ending step 1 starts step 2 within this call, so the log grows to "12" while the sequence
    // waits again, its mission still at 0.
    probes.finishWaiting();
    EXPECT_EQ(probes.log, "12");
    EXPECT_EQ(missionStatus(900), 0);
    probes.finishWaiting();
    EXPECT_EQ(missionStatus(900), 3);
    EXPECT_EQ(parent->reports, 1);
}

TEST_F(FrameworkTest, FailureAppliesTheFailureStatuses) {
    Ptr<ExecutableEntity> step =
        parseStep(R"({"type": "Music", "missions": [{"id": 900, "failure": 1}, {"id": 902}]})");
    // Called without exec: the failure statuses do not depend on the step having run.
    step->failure();
    EXPECT_EQ(missionStatus(900), 1);
    // An entry without "failure" stays at 0, where it started, and does not get the 3 of a
    // success.
    EXPECT_EQ(missionStatus(902), 0);
}

TEST_F(FrameworkTest, MissionUnitWithTheLogUpdatePutsTheMissionInTheLog) {
    Ptr<ExecutableEntity> step =
        parseStep(R"({"type": "Music", "missions": [{"id": 4001, "success": 1, "updateList": 1}]})");
    step->exec(nullptr);
    EXPECT_EQ(missionStatus(4001), 1);
    EXPECT_TRUE(Archive::getInstance()->getVisibleMission(4001));
    // The same mission without updateList. Its status drops from 1 to 0, which proves the unit was
    // applied even though the log entry is left as it was.
    Ptr<ExecutableEntity> quiet = parseStep(R"({"type": "Music", "missions": [{"id": 4001, "success": 0}]})");
    quiet->exec(nullptr);
    EXPECT_EQ(missionStatus(4001), 0);
    EXPECT_TRUE(Archive::getInstance()->getVisibleMission(4001));  // without the update the log stays
}

// Says when it goes.
struct LastStep : ExecutableEntity {
    // Reports its lifetime through the caller's flag, so a test can see the chain being freed
    // without holding a pointer to it.
    explicit LastStep(bool& alive) : alive_(alive) { alive_ = true; }
    ~LastStep() override { alive_ = false; }
    void exec(Scene* scene) override { execEnd(scene); }
    // A reference to a variable of the test, which must therefore outlive the chain.
    bool& alive_;
};

TEST_F(FrameworkTest, CodeBuiltChainRunsItsActionsAndFreesItself) {
    std::string order;
    bool alive = false;
    // No pointer to the chain is kept here, so nothing but the chain itself can keep it alive
    // between exec and finishWaiting. The CallFuncEntity without an action must still end its
    // turn, or "2" would never be added.
    AutoReleaseEntity::create(
        SequenceEntity::create({CallFuncEntity::create([&] { order += "1"; }),
                                parseStep(R"({"type": "Guide", "tag": "h"})"),
                                CallFuncEntity::create(nullptr),
                                CallFuncEntity::create([&] { order += "2"; }), make<LastStep>(alive)}))
        ->exec(nullptr);
    // The actions write to order and the Guide step to probes.log, giving "1" + "h"; a chain that
    // did not wait would give "12h".
    EXPECT_EQ(order + probes.log, "1h");
    EXPECT_TRUE(alive);  // the chain holds itself while it waits
    probes.finishWaiting();
    EXPECT_EQ(order, "12");
    EXPECT_FALSE(alive);  // and lets itself go when it is done
}

TEST_F(FrameworkTest, ConfirmationCompositeRunsItsActionOnlyWhenItsChildRuns) {
    int calls = 0;
    // The composite is never started with exec: the two calls below take its two ways out
    // directly, and only execEnd leads into the child.
    Ptr<CompositeEntity> ask = CompositeEntity::create(CallFuncEntity::create([&] { ++calls; }));
    ask->execPost(nullptr);  // "no": reports without the child
    EXPECT_EQ(calls, 0);
    ask->execEnd(nullptr);  // "yes"
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameworkTest, TreeReleasedWhileAStepWaitsReportsToNobody) {
    Ptr<ReportProbe> parent = make<ReportProbe>();
    {
        // This pointer goes at the end of the block, after which the sequence is held by the
        // parent alone. The probe's waiting list holds the Guide step, not the sequence around it.
        Ptr<ExecutableEntity> sequence =
            parseStep(R"({"type": "Sequence", "list": [{"type": "Guide"}, {"type": "Music", "tag": "x"}]})");
        parent->setChild(sequence);
        sequence->exec(nullptr);
    }
    parent->setChild(nullptr);  // the scene description goes; the waiting step is still held
    // The step ends after its sequence is gone, so it must find no parent to tell: "x" does not
    // run and no report is counted.
    probes.finishWaiting();
    EXPECT_EQ(probes.log, "");
    EXPECT_EQ(parent->reports, 0);
}

TEST_F(FrameworkTest, RegistrationTakesOnlyTypesOfTheTable) {
    // The lambda is a usable parser, so the refusal comes from the name alone; the next check
    // shows that nothing was stored under it.
    EXPECT_FALSE(SceneUtils::registerEntityType(
        "Teleport", [](const JsonValue&, const std::string&) { return Ptr<ExecutableEntity>(); }));
    EXPECT_FALSE(SceneUtils::getEntityParser("Teleport"));
    EXPECT_TRUE(SceneUtils::isEntityType("CharacterJoin"));
    EXPECT_TRUE(SceneUtils::isBareEntityType("GameEnd"));
    EXPECT_FALSE(SceneUtils::isBareEntityType("Combat"));
    EXPECT_FALSE(SceneUtils::parseEntity(JsonValue()));
    // An array is valid JSON, so parseStep's own check passes and the null comes from parseEntity.
    EXPECT_FALSE(parseStep("[1, 2]"));
}

TEST_F(FrameworkTest, StepsKnowTheirTypeAndPlaceInTheFile) {
    auto sequence = dynamicPtrCast<SequenceEntity>(
        parseStep(R"({"type": "Sequence", "list": [{"type": "Music"}, {"type": "States"}]})", "town.json/2"));
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->getPath(), "town.json/2");
    // The tail is the link that holds the last step, here index 1 counted from 0, hence the
    // "/list/1" added to the sequence's path.
    ExecutableEntity* second = sequence->getTail()->getChild();
    EXPECT_EQ(second->getType(), "States");
    EXPECT_EQ(second->getPath(), "town.json/2/list/1");
    EXPECT_EQ(CallFuncEntity::create(nullptr)->getType(), "CallFuncEntity");
}

// A chain root that never reports, on a running scene.
class ChainWatchTest : public FrameworkTest {
  protected:
    void SetUp() override {
#ifdef NDEBUG
        // Leaves SetUp at once and skips the body, but TearDown still runs.
        GTEST_SKIP() << "the chain watch is a debug build's";
#endif
        FrameworkTest::SetUp();
        // Clears whatever an earlier test left in the shared Director before a new view and scene
        // go in.
        Director::getInstance()->reset();
        Director::getInstance()->setRenderView(RenderView::createHeadless(64, 64));
        Director::getInstance()->runWithScene(Scene::create());
        // A frame of zero length runs the loop once without adding idle time.
        Director::getInstance()->mainLoop(0);
    }
    void TearDown() override {
        Director::getInstance()->reset();
    }
    // Game time, not real time: each second is one frame of 1.0, so 40 seconds are 40 quick
    // frames.
    void seconds(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(1.0f);
    }
    Scene* scene() {
        return Director::getInstance()->getRunningScene();
    }
};

TEST_F(ChainWatchTest, ReportsAStuckRootOnceAfterThirtyIdleSeconds) {
    // Music ends at once and Guide waits, so the chain hangs on its second step; the message names
    // the root and its path. The pointer must stay, since a released root is forgotten.
    Ptr<ExecutableEntity> root = parseStep(
        R"({"type": "Sequence", "list": [{"type": "Music"}, {"type": "Guide"}]})", "cave.json/triggers/0");
    root->exec(scene());
    testing::internal::CaptureStderr();
    // One second short of the limit, so nothing may be written yet.
    seconds(29);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    // Brings the total to 69 seconds, past twice the limit, so a report repeated every thirty
    // seconds would show up.
    seconds(40);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Sequence at cave.json/triggers/0"), std::string::npos) << log;
    // Searches on from one character after the first hit; finding nothing means the root was named
    // once.
    EXPECT_EQ(log.find("Sequence", log.find("Sequence") + 1), std::string::npos) << "reported twice: " << log;
    probes.finishWaiting(scene());
    EXPECT_EQ(ChainWatch::find(scene())->getWatchedCount(), 0u);
}

TEST_F(ChainWatchTest, TimeWithABoxOnTopDoesNotCount) {
    Ptr<ExecutableEntity> root = parseStep(R"({"type": "Sequence", "list": [{"type": "Guide"}]})");
    root->exec(scene());
    Ptr<Node> box = Node::create();
    // A plain node at TopZOrder is enough to pass for a box.
    scene()->addChild(box, TopZOrder);
    testing::internal::CaptureStderr();
    seconds(60);
    box->removeFromParent();
    // With the box's 60 seconds left out the chain has been idle for 20, below the limit of
    // thirty; had they counted, it would have been reported.
    seconds(20);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    probes.finishWaiting(scene());
}

TEST_F(ChainWatchTest, ForgetsARootItsOwnerLetGo) {
    {
        Ptr<ExecutableEntity> root = parseStep(R"({"type": "Sequence", "list": [{"type": "Guide"}]})");
        // The probe list keeps the waiting step but not the sequence, so the root dies with this
        // block although its chain never ended.
        root->exec(scene());
    }
    testing::internal::CaptureStderr();
    // Longer than the limit, so a root still being watched would be reported.
    seconds(40);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ChainWatch::find(scene())->getWatchedCount(), 0u);
    probes.finishWaiting(scene());
}

}  // namespace
}  // namespace lodestar::test
