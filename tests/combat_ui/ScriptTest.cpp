/*
 * Checks the JSON animation scripts of a battle by writing small ones, turning them into actions
 * and stepping frames while the sprites, sounds, atlases and numbers are inspected. Most tests go
 * through run(), which writes the file, parses it with a scope of hero, wolf and report callback,
 * and starts the action on the hero's sprite. Data errors collect in reports, while the hits shown
 * by a script come from the records the test put into actor or target beforehand. The last tests
 * build the shake and wrapper actions directly and look at the buff icons.
 */
#include <algorithm>

#include "combat/CombatBuff.h"
#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "combat_ui/ActionUtils.h"
#include "combat_ui/BuffGroupWidget.h"
#include "combat_ui/CombatActions.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/CombatStatusGroup.h"
#include "combat_ui/CombatUiTestSupport.h"
#include "combat_ui/EffectActions.h"
#include "combat_ui/ShakeAction.h"
#include "combat_ui/StatusActions.h"
#include "core/Config.h"
#include "core/LoadManager.h"
#include "platform/AudioEngine.h"
#include "platform/InstantActions.h"
#include "platform/LabelAtlas.h"
#include "platform/SpriteFrameCache.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

// One data error as the parser reports it; path is the place inside the script, such as
// "actions.children[1]".
struct Report {
    std::string file, path, message;
};

// Scripts run on the hero's sprite of a field with one wolf, as the battle screen runs them.
class ScriptTest : public CombatUiTest {
  protected:
    void SetUp() override {
        CombatUiTest::SetUp();
        loadGame(game(1));
        // The battle is opened but not begun, so the scripts of the test run on fighters that have
        // no turn in progress.
        ASSERT_TRUE(open({{5003, 0}}, false));
        hero = combat->getParty()[0];
        wolf = combat->getEnemies()[0];
        actor = CombatUnit::create(hero);
        target = CombatUnit::create(wolf);
        // Sounds played while the screen was set up must not enter the counts of playsOf().
        AudioEngine::getInstance().clearPlayHistory();
    }

    CombatRolesPanel* panel() { return layer->getRolesPanel(); }
    CombatSprite* heroSprite() { return panel()->getCombatSprite(*hero); }
    CombatSprite* wolfSprite() { return panel()->getCombatSprite(*wolf); }

    // The scope names the wolf as the sole target, so "relative": "Target" in a script means the
    // wolf. The callback captures the fixture and appends to its reports, so a scope must not be
    // used after the test ends.
    ActionUtils::Scope scope(Ptr<FiniteTimeAction> externAction = nullptr) {
        ActionUtils::Scope s;
        s.field = panel();
        s.actor = actor;
        s.targets = {target};
        s.externAction = std::move(externAction);
        s.report = [this](const std::string& file, const std::string& path, const std::string& message) {
            reports.push_back({file, path, message});
        };
        return s;
    }

    // Reads a script of the given text and runs it on the hero; answers the action.
    Ptr<FiniteTimeAction> run(const std::string& name, const std::string& json,
                              Ptr<FiniteTimeAction> ext = nullptr) {
        writeScript(name, json);
        // Parsing follows the writing of the file and happens before the action runs, so tests can
        // check reports right after run() without a step.
        Ptr<FiniteTimeAction> action = ActionUtils::parseAction(name, scope(std::move(ext)));
        heroSprite()->runAction(action);
        return action;
    }

    size_t playsOf(const std::string& sound) {
        const auto& history = AudioEngine::getInstance().getPlayHistory();
        return size_t(std::count_if(history.begin(), history.end(), [&](const AudioPlay& p) {
            // The history holds full paths, so the short name from the script goes through the
            // same audioPath() before it is compared.
            return p.path == LoadManager::audioPath(sound);
        }));
    }

    // Puts a buff of the fixture on the wolf; answers its key.
    int giveWolf(int buffId) {
        Ptr<CombatBuff> buff = wolf->generateBuff(nullptr, Config::getInstance()->getBuff(buffId));
        // The key identifies this buff on the wolf and in the icon group; it is not the buffId of
        // the configuration.
        const int key = buff->getKey();
        wolf->addBuff(buff);
        return key;
    }

    // Hit and heal numbers are LabelAtlas nodes placed directly on the panel, so counting those
    // children counts the numbers now showing. Labels nested deeper are not counted.
    size_t numbersOnField() {
        size_t n = 0;
        for (const Ptr<Node>& child : panel()->getChildren())
            n += dynamic_cast<LabelAtlas*>(child.get()) != nullptr;
        return n;
    }

    Ptr<CombatItem> hero, wolf;
    Ptr<CombatUnit> actor, target;
    std::vector<Report> reports;
};

TEST_F(ScriptTest, GroupsRunTheirChildrenInTurnOrTogether) {
    const char* delays = R"([{"type": "Delay", "time": 0.2}, {"type": "Delay", "time": 0.3}])";
    writeScript("seq.dat", std::string(R"({"actions": {"type": "Sequence", "children": )") + delays + "}}");
    writeScript("spawn.dat", std::string(R"({"actions": {"type": "Spawn", "children": )") + delays + "}}");
    writeScript("repeat.dat",
                R"({"actions": {"type": "Repeat", "times": 3, "actions": {"type": "Delay", "time": 0.2}}})");
    // In turn the delays add up, 0.2 + 0.3 = 0.5; together the longer one decides, 0.3. Three
    // rounds of 0.2 give 0.6, compared with a tolerance because of float rounding.
    EXPECT_FLOAT_EQ(ActionUtils::parseAction("seq.dat", scope())->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(ActionUtils::parseAction("spawn.dat", scope())->getDuration(), 0.3f);
    EXPECT_NEAR(ActionUtils::parseAction("repeat.dat", scope())->getDuration(), 0.6f, 1e-5);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScriptTest, RepeatRunsItsTimesAndOnceWithoutThem) {
    // The sound takes no time of its own, so the short delay gives each round a length: three
    // rounds last 0.15 s, well inside the frames stepped below.
    const char* sound =
        R"({"type": "Sequence", "children": [{"type": "SoundEffect", "path": "sound15"}, {"type": "Delay", "time": 0.05}]})";
    run("thrice.dat",
        std::string(R"({"actions": {"type": "Repeat", "times": 3, "actions": )") + sound + "}}");
    step(30);
    EXPECT_EQ(playsOf("sound15"), 3u);
    // Without this the three plays of the first script would still be counted, and the second
    // check would see 4 instead of 1.
    AudioEngine::getInstance().clearPlayHistory();
    run("once.dat", std::string(R"({"actions": {"type": "Repeat", "actions": )") + sound + "}}");
    step(30);
    EXPECT_EQ(playsOf("sound15"), 1u);
}

TEST_F(ScriptTest, MovesGoFromTheActorOrToEachTargetAndKeepTheDrawingOrder) {
    const Vec2 home = heroSprite()->getPosition();
    run("self.dat", R"({"actions": {"type": "Move", "content": {"x": -40, "y": 30, "duration": 0.1}}})");
    step(10);
    EXPECT_EQ(heroSprite()->getPosition(), home + Vec2(-40, 30));
    // The drawing order follows the height as its negative whole part: a sprite that ends at y =
    // 230 gets order -230. The move has to update it, or a fighter would keep the order of the
    // place it left.
    EXPECT_EQ(heroSprite()->getLocalZOrder(), -int(home.y + 30));
    // The hero no longer stands at home here, which shows that a move relative to the target ends
    // at an offset from the wolf wherever the actor starts.
    run("target.dat",
        R"({"actions": {"type": "Move", "relative": "Target", "content": {"x": 80, "y": 0, "duration": 0.1}}})");
    step(10);
    EXPECT_EQ(heroSprite()->getPosition(), wolfSprite()->getPosition() + Vec2(80, 0));
    // This order is taken as given, with no regard to the sprite's height, and no later move
    // overwrites it before the check.
    run("z.dat", R"({"actions": {"type": "AlterZOrder", "zOrder": 77}})");
    step(1);
    EXPECT_EQ(heroSprite()->getLocalZOrder(), 77);
}

TEST_F(ScriptTest, AnimationsPlayTheirFramesOnTheActor) {
    // The script below has no "paths", so nothing would load the atlas for it. The use taken here
    // is also the test's own to give back at the end.
    LoadManager::getInstance()->loadImage("data/images/combat_effect.plist");
    heroSprite()->stopIdle();  // as the screen does before an action
    run("frames.dat", R"({"actions": {"type": "Animation", "interval": 0.1,
                          "content": {"effect_burst_1.png": 1, "effect_burst_2.png": 2}}})");
    step(3);
    EXPECT_EQ(heroSprite()->getSpriteFrameName(), "effect_burst_1.png");
    step(9);
    EXPECT_EQ(heroSprite()->getSpriteFrameName(), "effect_burst_2.png");
    LoadManager::getInstance()->unloadImage("data/images/combat_effect.plist");
}

TEST_F(ScriptTest, EffectsAppearBesideTheirFighterAndGoOrStayForever) {
    // A copy of the child list, not a reference, so the node added by the script can be found as
    // the one that is not in it.
    const std::vector<Ptr<Node>> before = panel()->getChildren();
    run("fx.dat", R"({"paths": ["data/images/combat_effect.plist"],
                      "actions": {"type": "AddEffect", "relative": "Target", "content": {"x": 10, "y": 20, "zOrder": 3, "scale": 2},
                                  "anchorPoint": {"x": 0, "y": 1},
                                  "actions": {"type": "Animation", "interval": 0.1, "content": {"effect_burst_1.png": 2}}}})");
    step(2);
    ASSERT_EQ(panel()->getChildrenCount(), before.size() + 1);
    Node* effect = nullptr;
    for (const Ptr<Node>& child : panel()->getChildren())
        if (std::find(before.begin(), before.end(), child) == before.end()) effect = child.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), wolfSprite()->getPosition() + Vec2(10, 20));
    // The script's zOrder is added to the wolf's own order, so 3 places the effect just above the
    // wolf rather than at a fixed depth of the field.
    EXPECT_EQ(effect->getLocalZOrder(), wolfSprite()->getLocalZOrder() + 3);
    EXPECT_FLOAT_EQ(effect->getScale(), 2);
    EXPECT_EQ(effect->getAnchorPoint(), Vec2(0, 1));
    // An effect without isForever leaves the field when its own actions are done, so the count
    // returns to the value before the script.
    step(20);
    EXPECT_EQ(panel()->getChildrenCount(), before.size());

    // With isForever the effect is counted among the hero's buff animations and outlives its 0.1 s
    // delay. It stays until removeBuffAnimation() is called, and hiding the group first does not
    // get in the way of that.
    run("aura.dat", R"({"actions": {"type": "AddEffect", "isForever": 1, "content": {"x": 0, "y": 5},
                                    "actions": {"type": "Delay", "time": 0.1}}})");
    step(30);
    EXPECT_EQ(heroSprite()->getBuffAnimationCount(), 1u);
    heroSprite()->setBuffAnimationGroupVisible(false);
    heroSprite()->removeBuffAnimation();
    EXPECT_EQ(heroSprite()->getBuffAnimationCount(), 0u);
}

TEST_F(ScriptTest, SoundsExternScriptsAndTheExternEffectPlay) {
    // The file name must match the animationId 77 used by the outer script, which is how
    // ExternAction finds it.
    writeScript("77.dat",
                R"({"actions": {"type": "Sequence", "children": [{"type": "SoundEffect", "path": "sound16"},
                                                                          {"type": "AddExternEffect"}]}})");
    Ptr<FiniteTimeAction> ext =
        CallFunc::create([] { LoadManager::getInstance()->playSoundEffect("sound17"); });
    run("outer.dat",
        R"({"actions": {"type": "Sequence", "children": [{"type": "SoundEffect", "path": "sound15"},
                         {"type": "ExternAction", "animationId": 77}, {"type": "AddExternEffect"}]}})",
        ext);
    step(3);
    EXPECT_EQ(playsOf("sound15"), 1u);
    EXPECT_EQ(playsOf("sound16"), 1u);
    // The script named by ExternAction gets no extern effect of its own.
    EXPECT_EQ(playsOf("sound17"), 1u);
    // The inner AddExternEffect had no effect to add, and that is not reported as a data error.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScriptTest, AtlasesAreHeldWhileTheScriptRunsAndGivenBackAfter) {
    LoadManager* lm = LoadManager::getInstance();
    const std::string a = "data/images/combat_effect.plist", b = "data/images/combat_pet.plist";
    run("two.dat", R"({"paths": ["data/images/combat_effect.plist", "data/images/combat_pet.plist"],
                       "actions": {"type": "Delay", "time": 0.2}})");
    // The uses are already taken when run() returns, before any frame, so the frames are in the
    // cache by the time the script first needs them.
    EXPECT_EQ(lm->getUseCount(a), 1);
    EXPECT_EQ(lm->getUseCount(b), 1);
    step(5);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("effect_burst_1.png"), nullptr);
    step(20);
    EXPECT_EQ(lm->getUseCount(a), 0);
    EXPECT_EQ(lm->getUseCount(b), 0);
    // Once the last use is given back the frames leave the cache too; a sprite frame has to be
    // looked up again after a new load.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("effect_burst_1.png"), nullptr);

    // A script without "paths" is valid: it runs to its end and reports nothing.
    Ptr<FiniteTimeAction> plain = run("nopaths.dat", R"({"actions": {"type": "Delay", "time": 0.1}})");
    step(10);
    EXPECT_TRUE(plain->isDone());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScriptTest, HitMarksShowNumbersBarsShakeAndEndTheTurnOnTheLastHit) {
    const int hp = wolf->getAttribute(CharacterAttr::HP);
    // The arguments are the hit's index, the attribute, the change to show and the value left
    // after it. The second hit builds on the first: with 100 HP the records would be -7 leaving 93
    // and -9 leaving 84.
    target->setAttribute(0, CharacterAttr::HP, -7, hp - 7);
    target->setCrit(1);
    target->setAttribute(1, CharacterAttr::HP, -9, hp - 16);
    const int key = giveWolf(2002);
    target->addRefreshBuff(key);
    // Three marks stand against two recorded hits, so the work that closes the turn must follow
    // the last record, not the last mark of the script.
    const char* marks = R"({"actions": {"type": "Sequence", "children": [
        {"type": "HMA", "index": 0, "content": {"x": 0, "y": 60}}, {"type": "Delay", "time": 0.1},
        {"type": "HMA", "index": 1, "content": {"x": 0, "y": 60}}, {"type": "Delay", "time": 0.1},
        {"type": "HMA", "index": 2, "content": {"x": 0, "y": 60}}]}})";
    const Vec2 home = wolfSprite()->getPosition();
    run("hits.dat", marks);
    step(2);
    EXPECT_EQ(numbersOnField(), 1u);
    EXPECT_EQ(wolfSprite()->getBuffGroup()->getIcon(key), nullptr);  // not before the last hit
    step(6);
    // The second hit is the last: critical number, the shake, and the buff icons.
    EXPECT_EQ(numbersOnField(), 2u);
    // The position is read in the middle of the shake, so the number of frames stepped before it
    // matters; a longer wait would find the wolf back home.
    EXPECT_NE(wolfSprite()->getPosition(), home);
    EXPECT_NE(wolfSprite()->getBuffGroup()->getIcon(key), nullptr);
    step(120);
    EXPECT_EQ(wolfSprite()->getPosition(), home);
    EXPECT_EQ(numbersOnField(), 0u);
    auto* bar = static_cast<CombatEnemySprite*>(wolfSprite())->getHpBar();
    // The bar must end at the value left after both hits, hp - 16 out of the maximum, not at that
    // of the first hit.
    EXPECT_FLOAT_EQ(bar->getVisibleWidth(), bar->widthFor(hp - 16, wolf->getAttribute(CharacterAttr::MaxHP)));
}

TEST_F(ScriptTest, AHitBeyondTheRecordShowsNothingAndHealsDoNotShake) {
    const int key = giveWolf(2002);
    target->addRefreshBuff(key);
    // Nothing was recorded for index 0, so the mark shows no number. The buff waiting for a
    // refresh gets no icon either, because there is no last hit to bring it up.
    run("beyond.dat", R"({"actions": {"type": "HMA", "index": 0, "content": {"x": 0, "y": 60}}})");
    step(3);
    EXPECT_EQ(numbersOnField(), 0u);
    EXPECT_EQ(wolfSprite()->getBuffGroup()->getIcon(key), nullptr);

    const Vec2 home = heroSprite()->getPosition();
    const int hp = hero->getAttribute(CharacterAttr::HP);
    // The hero is at full HP, so the record shows a gain of 30 while the value left stays hp.
    actor->setAttribute(0, CharacterAttr::HP, 30, hp);
    run("heal.dat", R"({"actions": {"type": "HMA", "index": 0, "content": {"x": 0, "y": 60}}})");
    // Each frame is checked, since a shake ends where it began and a single look afterwards would
    // miss it.
    for (int i = 0; i < 20; ++i) {
        step();
        ASSERT_EQ(heroSprite()->getPosition(), home) << "frame " << i;
    }
    EXPECT_EQ(numbersOnField(), 1u);  // the heal, in the healing font
}

TEST_F(ScriptTest, DataErrorsAreReportedWithTheirPlaceAndPlayNothing) {
    Ptr<FiniteTimeAction> odd = run("odd.dat", R"({"actions": {"type": "Sequence", "children": [
        {"type": "Delay", "time": 0.1}, {"type": "Teleport"}]}})");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].file, "data/animations/combat/odd.dat");
    // Children are counted from 0, so the unknown type in second place is children[1].
    EXPECT_EQ(reports[0].path, "actions.children[1]");
    EXPECT_NE(reports[0].message.find("Teleport"), std::string::npos);
    // The bad child is left out and the rest of the sequence is kept, so the duration is that of
    // the delay alone.
    EXPECT_FLOAT_EQ(odd->getDuration(), 0.1f);

    // A script file that does not exist still yields an action that can be run. It finishes at
    // once, so a caller need not treat it apart from a good one.
    Ptr<FiniteTimeAction> missing = ActionUtils::parseAction("4040.dat", scope());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].file, "data/animations/combat/4040.dat");
    heroSprite()->runAction(missing);
    step(1);
    EXPECT_TRUE(missing->isDone());

    // Scripts that name each other in a ring end after a few rounds.
    Ptr<FiniteTimeAction> ring = run("88.dat", R"({"actions": {"type": "ExternAction", "animationId": 88}})");
    // The whole ring adds a single report, not one per round, and it is there before the first
    // frame because the nesting is followed while parsing.
    EXPECT_EQ(reports.size(), 3u);
    step(1);
    EXPECT_TRUE(ring->isDone());
}

TEST_F(ScriptTest, ShakeGoesBothWaysAndBack) {
    Ptr<Node> node = Node::create();
    node->setPosition(100, 50);
    panel()->addChild(node);
    Ptr<ShakeAction> shake = ShakeAction::create(node, 2, Vec2(4, 0), 0.1f);
    // The whole lasts 0.5 s for a count of 2 and a time of 0.1, so the last argument is not the
    // total.
    EXPECT_NEAR(shake->getDuration(), 0.5f, 1e-6);
    node->runAction(shake);
    std::vector<float> xs;
    for (int i = 0; i < 30; ++i) {
        step(1);
        xs.push_back(node->getPositionX());
    }
    // The node starts at x = 100 and the offset is 4, so a full swing reaches 104 on one side and
    // 96 on the other; a shake to one side would miss one of them.
    EXPECT_FLOAT_EQ(*std::max_element(xs.begin(), xs.end()), 104);
    EXPECT_FLOAT_EQ(*std::min_element(xs.begin(), xs.end()), 96);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
}

TEST_F(ScriptTest, WrapperActionsAddRemoveAndGiveTheirAtlasesBack) {
    LoadManager* lm = LoadManager::getInstance();
    const std::string atlas = "data/images/combat_pet.plist";
    // This load takes the one use that the wrapper later gives back. The wrapper adds none of its
    // own, as the count of 1 during its run shows.
    ASSERT_TRUE(lm->loadImage(atlas));
    Ptr<Node> child = Node::create();
    {
        // A wrapper lasts as long as what it wraps and gives its atlases back when it goes.
        Ptr<WrapperAction> wrapper = WrapperAction::create(
            {atlas},
            Sequence::create(AddChildAction::create(Ptr<Node>(panel()), child, 5), DelayTime::create(0.2f),
                             RemoveChildAction::create(Ptr<Node>(panel()), 4242)));
        // The tag is set after the removing action was built, which works because the child is
        // looked up when that action runs, not when it is created.
        child->setTag(4242);
        // Adding and removing take no time, so the delay between them is the whole length.
        EXPECT_FLOAT_EQ(wrapper->getDuration(), 0.2f);
        heroSprite()->runAction(wrapper);
        step(2);
        EXPECT_EQ(child->getParent(), panel());
        EXPECT_EQ(child->getLocalZOrder(), 5);
        EXPECT_EQ(lm->getUseCount(atlas), 1);
        step(20);
        // The child can still be asked for its parent after its removal because the test holds a
        // reference of its own.
        EXPECT_EQ(child->getParent(), nullptr);
    }
    step(1);
    // The use is given back when the wrapper is destroyed, not when it finishes, so the block
    // above has to end and drop the test's reference first.
    EXPECT_EQ(lm->getUseCount(atlas), 0);

    ASSERT_TRUE(lm->loadImage(atlas));
    // The same release as a plain action: it gives back one use, the one taken by the load just
    // before.
    heroSprite()->runAction(RemoveSpriteFramesAction::create(atlas));
    step(1);
    EXPECT_EQ(lm->getUseCount(atlas), 0);
}

TEST_F(ScriptTest, BuffCountersShowFromTwoFloorsAndGrowAtTen) {
    // The three buffs cover no counter, the small circle and the wider rectangle. The background
    // picture is compared, as that is what changes with the number of digits.
    struct Case {
        int buffId;
        const char* counter;  // "" none
    } cases[] = {{2001, ""}, {2002, "buff_sumBg_circle.png"}, {2003, "buff_sumBg_rectangle.png"}};
    std::vector<int> keys;
    for (const Case& c : cases) {
        keys.push_back(giveWolf(c.buffId));
        // Just the new key is passed, and the icons of the earlier buffs stay, which is why three
        // of them stand in the row at the end.
        wolfSprite()->refreshBuffGroup({keys.back()});
        Node* icon = wolfSprite()->getBuffGroup()->getIcon(keys.back());
        ASSERT_NE(icon, nullptr) << c.buffId;
        auto* counter = dynamic_cast<Sprite*>(icon->getChildByName("counter"));
        if (*c.counter == 0) {
            EXPECT_EQ(counter, nullptr) << c.buffId;
        } else {
            ASSERT_NE(counter, nullptr) << c.buffId;
            EXPECT_EQ(counter->getSpriteFrameName(), c.counter);
        }
    }
    // Three icons in one centred row, 30 points apart.
    BuffGroupWidget* group = wolfSprite()->getBuffGroup();
    // With three icons the middle one sits at 0, so the outer ones are at -30 and 30, in the order
    // the buffs were given.
    EXPECT_FLOAT_EQ(group->getIcon(keys[0])->getPositionX(), -30);
    EXPECT_FLOAT_EQ(group->getIcon(keys[2])->getPositionX(), 30);
    // The Death key clears the group.
    wolfSprite()->refreshBuffGroup({7});
    // The one key removes all three icons, although none of their own keys was passed.
    EXPECT_EQ(group->getIconCount(), 0u);
}

}  // namespace
}  // namespace lodestar::test
