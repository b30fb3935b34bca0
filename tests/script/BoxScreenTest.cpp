/*
 * Plays short scripts and boxes on a running scene through taps, raw touches and keys, and checks
 * what the screen shows, what the archive holds and how often a step reports its end. Script steps
 * go through run(), which puts a counting parent over the chain, while questions and messages are
 * mostly opened directly on the box classes. Since each action can open or close a box, the tests
 * look the scene up again after it instead of trusting an earlier pointer. The archive,
 * configuration, sound history and hooks are reached through global accessors, so the order
 * matters: clear the history before the action whose sounds are checked, and undo hooks and
 * factories before the test ends.
 */
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "core/Config.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/MainScene.h"
#include "core/SceneLayers.h"
#include "platform/AudioEngine.h"
#include "platform/Button.h"
#include "platform/Scale9Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "script/CallFuncEntity.h"
#include "script/Dialog.h"
#include "script/GraySprite.h"
#include "script/MessageResponseEntity.h"
#include "script/MyMessageBox.h"
#include "script/NoticeWidget.h"
#include "script/OptionBox.h"
#include "script/RadioBox.h"
#include "script/ScriptPreview.h"
#include "script/ScriptStateHooks.h"
#include "script/Scrollbar.h"
#include "script/SequenceEntity.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "state/Pet.h"
#include "state/UserSkill.h"
#include "support/ScreenTest.h"

namespace lodestar::test {
namespace {

// Whether the bytes are whole UTF-8 characters.
bool wholeCharacters(const std::string& s) {
    // Each round reads a lead byte, takes the character's length from it and jumps past its
    // continuation bytes. "ab\xE4\xB8" fails at i = 2: the lead asks for 3 bytes, and 2 + 3 is
    // more than the 4 there are. An empty string passes.
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes 0x80 to 0xBF can't begin a character and give 0, which the next line rejects. 中
        // begins with 0xE4 and gives 3.
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // Must come before the inner loop, which reads s[i + k] without checking the end again.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Fixture with a started game, an empty booted scene and the frames the boxes draw with. Its
// helpers work on whatever box is in the scene at the moment of the call.
class BoxScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A fatal failure inside startGame() returns from that function alone; the macro makes
        // SetUp stop too, so nothing boots on a half-started game.
        ASSERT_NO_FATAL_FAILURE(startGame());
        useTestFonts();
        boot();
        // Goes after boot(); the tests that boot another scene add the frames again in the same
        // order.
        addBoxFrames();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // The frame cache is shared by the whole process, so it is emptied here to keep one test's
        // frames out of the next.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // Null when no dialogue is up, which typeOut() uses to end its loop. Call it again after each
    // tap rather than keeping the pointer, because a tap can close the dialogue.
    Dialog* dialog() {
        return findAll(byType<Dialog>()).empty() ? nullptr : find(byType<Dialog>()).as<Dialog>();
    }
    // Counts the nodes of type T found in the scene now; the tests take 0 to mean that the box has
    // closed.
    template <class T>
    size_t count() {
        return findAll(byType<T>()).size();
    }
    // Runs a chain as a trigger does, under a parent that counts its reports.
    Ptr<ReportProbe> run(const Ptr<ExecutableEntity>& root) {
        Ptr<ReportProbe> parent = make<ReportProbe>();
        // The parent has to be in place before exec(), or a chain that ends at once would have
        // nowhere to report.
        parent->setChild(root);
        // An EXPECT, so a chain whose condition fails is noted as a failure but still executed.
        EXPECT_TRUE(root->canExec());
        root->exec(scene());
        return parent;
    }
    // What the typing has shown, one entry per typing step: the bytes typed and the label's text.
    struct Typed {
        // An offset in bytes, not characters: after 中 alone it is 3.
        size_t position;
        std::string text;
    };
    // Steps frame by frame until the line is finished, the dialogue is gone or maxFrames is used
    // up; the limit keeps a line that never finishes from hanging the run.
    std::vector<Typed> typeOut(int maxFrames = 600) {
        std::vector<Typed> shown;
        for (int i = 0; i < maxFrames && dialog() && !dialog()->isFinished(); ++i) {
            step();
            // A frame that types nothing leaves the position as it was and adds no entry, so the
            // number of entries is the number of typing steps whatever the typing speed.
            size_t at = dialog()->getTextPosition();
            if (at > 0 && (shown.empty() || shown.back().position != at))
                shown.push_back({at, dialog()->getShownText()});
        }
        return shown;
    }
    // The effects played since the history was last cleared.
    static std::vector<std::string> effectsPlayed() {
        // Filters the history by kind, so music started in the meantime does not upset the
        // comparisons.
        std::vector<std::string> paths;
        for (const AudioPlay& play : AudioEngine::getInstance().getPlayHistory())
            if (play.kind == AudioPlay::Kind::Effect) paths.push_back(play.path);
        return paths;
    }
    // A point away from the boxes' buttons. A dialogue or message box takes a tap here as "go on";
    // a choice, a question or the notice board stays open.
    const Vec2 somewhere{900, 500};
    // Its log gathers the tags of the Music steps in the test scripts, which shows which branch of
    // a choice ran.
    ProbeSteps probes;
};

// A line takes two taps while it is still typing, one to complete it and one to go on, but a
// single tap once it has typed itself out. The mission moves and the parent hears of it only after
// the last line.
TEST_F(BoxScreenTest, DialogueTypesEachLineAndGoesOnTapByTap) {
    Ptr<ExecutableEntity> talk = parseStep(R"({"type": "Dialog", "missions": [{"id": 5}], "content": [
        {"id": 1, "content": "山路难行，小心。"}, {"content": "Thanks."}]})");
    ASSERT_TRUE(talk);
    Ptr<ReportProbe> parent = run(talk);

    ASSERT_TRUE(dialog());
    EXPECT_TRUE(find(byText("苏云")).visible());  // the speaker's name box
    EXPECT_TRUE(find({Dialog::PortraitTag}) || dialog()->getChildByTag(Dialog::PortraitTag));
    step(4);
    EXPECT_FALSE(dialog()->isFinished());
    std::string partial = dialog()->getShownText();
    EXPECT_FALSE(partial.empty());
    // Sizes are in bytes: the line has 8 characters of 3 bytes each, so after four frames fewer
    // than 24 may be shown.
    EXPECT_LT(partial.size(), std::string("山路难行，小心。").size());

    tap(somewhere);  // finishes the line without going on
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isFinished());
    EXPECT_EQ(dialog()->getShownText(), "山路难行，小心。");

    tap(somewhere);  // the next line
    ASSERT_EQ(count<Dialog>(), 1u);
    EXPECT_EQ(dialog()->getChildByTag(Dialog::NameBoxTag), nullptr);  // nobody speaks it
    EXPECT_EQ(dialog()->getChildByTag(Dialog::PortraitTag), nullptr);
    // Lets the second line type to its end, so the one tap below closes the dialogue instead of
    // completing the line.
    EXPECT_EQ(typeOut().back().text, "Thanks.");
    EXPECT_EQ(missionStatus(5), 0);
    EXPECT_EQ(parent->reports, 0);

    tap(somewhere);  // the last line is read: the dialogue is over
    EXPECT_EQ(count<Dialog>(), 0u);
    EXPECT_EQ(missionStatus(5), 3);
    EXPECT_EQ(parent->reports, 1);
}

// Typing must not stop inside a character, or the label would be handed broken UTF-8. The position
// has to fall on a character boundary after each step, and malformed text must still come to an
// end.
TEST_F(BoxScreenTest, TypingStepsWholeCharacters) {
    struct Case {
        const char* name;
        std::string text;
        size_t steps;
    };
    // The first text is 1 + 2 + 3 + 4 + 1 = 11 bytes, so its five steps end at 1, 3, 6, 10 and 11.
    // In the last one, a and b take a step each and the two leftover bytes share the third.
    const Case cases[] = {
        {"1, 2, 3 and 4 bytes", "aé中😀b", 5},
        {"six Chinese characters", "六个中文字符", 6},
        {"stray continuation bytes count one each", "\x81\x82z", 3},
        {"a character cut at the end of the text", "ab\xE4\xB8", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(SequenceEntity::create({DialogEntity::create(0, c.text)}));
        std::vector<Typed> shown = typeOut();
        EXPECT_EQ(shown.size(), c.steps);
        ASSERT_FALSE(shown.empty());
        // At least the size, not exactly: stepping over a cut character by its announced length
        // may carry the position past the end.
        EXPECT_GE(shown.back().position, c.text.size());
        // For malformed text only the number of steps and reaching the end are checked, not what
        // the label shows.
        if (wholeCharacters(c.text)) {
            EXPECT_EQ(shown.back().text, c.text);
            for (const Typed& t : shown) {
                EXPECT_TRUE(wholeCharacters(c.text.substr(0, t.position)))
                    << "cut after " << t.position << " bytes";
                EXPECT_EQ(t.text, c.text.substr(0, t.position));
            }
        }
        tap(somewhere);
        EXPECT_EQ(count<Dialog>(), 0u);
    }
}

// Speaker 77 has no role to take a name or picture from, and the line must still be shown and be
// tapped away like any other.
TEST_F(BoxScreenTest, SpeakerWithoutARoleShowsNoNameBox) {
    run(SequenceEntity::create({DialogEntity::create(77, "…")}));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->getChildByTag(Dialog::NameBoxTag), nullptr);
    EXPECT_EQ(dialog()->getChildByTag(Dialog::PortraitTag), nullptr);
    tap(somewhere);
    tap(somewhere);
}

// Picking an option sets the missions of both the choice and the option, runs the option's child
// and reports once. The option's mission names its own success value, 2, while the choice's
// mission names none and ends at 3.
TEST_F(BoxScreenTest, ChoiceRunsThePickedOptionsScript) {
    Ptr<ExecutableEntity> choice = parseStep(R"({"type": "Radio", "missions": [{"id": 7}], "options": [
        {"content": "东", "child": {"type": "Music", "tag": "e"}},
        {"content": "西", "missions": [{"id": 8, "success": 2}], "child": {"type": "Music", "tag": "w"}},
        {"content": "留下", "lessCondition": ["9:0"], "child": {"type": "Music", "tag": "s"}}]})");
    ASSERT_TRUE(choice);
    // With mission 9 at 1 the third option's condition does not hold, which the second half of the
    // test relies on.
    Archive::getInstance()->addMissionStatus(9, 1);
    Ptr<ReportProbe> parent = run(choice);
    RadioBox* box = find(byType<RadioBox>()).as<RadioBox>();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->getOptionCount(), 3u);
    // The options run from the top down in script order, 80 apart.
    EXPECT_FLOAT_EQ(box->getOptionButton(0)->getPositionY(), 120);
    EXPECT_FLOAT_EQ(box->getOptionButton(1)->getPositionY(), 40);
    EXPECT_FLOAT_EQ(box->getOptionButton(2)->getPositionY(), -40);
    EXPECT_TRUE(find(byText("留下")).visible());  // shown whatever its condition

    tap(somewhere);  // beside the buttons: nothing is chosen
    ASSERT_EQ(count<RadioBox>(), 1u);
    tap(box->getOptionButton(1));
    EXPECT_EQ(count<RadioBox>(), 0u);
    EXPECT_EQ(probes.log, "w");
    EXPECT_EQ(missionStatus(7), 3);
    EXPECT_EQ(missionStatus(8), 2);
    EXPECT_EQ(parent->reports, 1);

    // An option whose condition fails ends the choice without running anything.
    parent = run(choice);
    tap(find(byType<RadioBox>()).as<RadioBox>()->getOptionButton(2));
    // The log still ends at the earlier "w", so the child "s" did not run; the new parent
    // nevertheless gets its report, and a chain waiting on the choice can go on.
    EXPECT_EQ(probes.log, "w");
    EXPECT_EQ(parent->reports, 1);
}

// A button answers only when the finger lifts on it. Sliding off takes the highlight away and
// cancels the press, so neither answer is given.
TEST_F(BoxScreenTest, QuestionPassesYesAndNoToItsEntity) {
    int yes = 0;
    OptionBox::confirm([&] { ++yes; })->showHotelConfirm();
    OptionBox* box = find(byType<OptionBox>()).as<OptionBox>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getQuestion(), "确定住宿吗？");
    Node* yesButton = box->getChildByTag(OptionBox::YesTag);
    Node* noButton = box->getChildByTag(OptionBox::NoTag);

    tap(somewhere);                  // beside the buttons: the box stays
    touchDown(centreOf(yesButton));  // yes, slid off before lifting: the box stays
    step();
    EXPECT_EQ(static_cast<Sprite*>(yesButton)->getSpriteFrameName(), "system_word_true_selected.png");
    touchMove(somewhere);
    step();
    EXPECT_EQ(static_cast<Sprite*>(yesButton)->getSpriteFrameName(), "system_word_true.png");
    touchUp(somewhere);
    step();
    ASSERT_EQ(count<OptionBox>(), 1u);
    EXPECT_EQ(yes, 0);

    // Cleared just before the tap, so the list compared below holds the answer's sound alone.
    AudioEngine::getInstance().clearPlayHistory();
    tap(noButton);
    EXPECT_EQ(count<OptionBox>(), 0u);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"data/audio/sound40.ogg"});

    OptionBox::confirm([&] { ++yes; })->showResetTalent();
    AudioEngine::getInstance().clearPlayHistory();
    tap(find(byType<OptionBox>())->getChildByTag(OptionBox::YesTag));
    EXPECT_EQ(count<OptionBox>(), 0u);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"data/audio/sound41.ogg"});
}

// Checks the wording, above all the slot names. Loading counts the autosave as 0, so 10 is slot
// ten; saving counts from 0, so 2 is slot three. Numbers outside the range, 11 and -1, give a
// question without a slot name.
TEST_F(BoxScreenTest, QuestionsOfTheConfirmationKinds) {
    struct Case {
        std::function<void(OptionBox&)> ask;
        const char* question;
    };
    const Case cases[] = {
        {[](OptionBox& b) { b.showLoadConfirm(0); }, "确定载入存档自动存档（未保存的游戏将丢失）？"},
        {[](OptionBox& b) { b.showLoadConfirm(10); }, "确定载入存档十（未保存的游戏将丢失）？"},
        {[](OptionBox& b) { b.showLoadConfirm(11); }, "确定载入存档（未保存的游戏将丢失）？"},
        {[](OptionBox& b) { b.showSaveConfirm(2); }, "确定保存（存档三将被覆盖）？"},
        {[](OptionBox& b) { b.showSaveConfirm(-1); }, "确定保存（存档将被覆盖）？"},
        {[](OptionBox& b) { b.showUpgradeGameMode(); },
         "花费50宝石升级为地狱模式？（升级后不可降回普通模式）"},
    };
    for (const Case& c : cases) {
        Ptr<OptionBox> box = OptionBox::create(nullptr);
        c.ask(*box);
        EXPECT_EQ(box->getQuestion(), c.question);
        EXPECT_TRUE(find(byText(c.question)).visible());
        // Answers directly instead of by a tap, and must close the box so that the next round
        // finds its own question alone.
        box->answer(OptionBox::No);
        EXPECT_EQ(count<OptionBox>(), 0u);
    }
}

// The condition is tested when yes is tapped, not when the question opens: the box appears as
// usual, then closes without calling the function.
TEST_F(BoxScreenTest, QuestionWhoseEntityCannotRunOnlyCloses) {
    int yes = 0;
    Ptr<CompositeEntity> ask = CompositeEntity::create(CallFuncEntity::create([&] { ++yes; }));
    Ptr<JsonDocument> condition = JsonDocument::parse(R"({"greaterCondition": ["9:3"]})");
    // Puts the condition on the wrapper around the function. Mission 9 is untouched in this test,
    // so it is not above 3.
    ask->init(condition->root());
    OptionBox::create(ask)->showMarketConfirm();
    AudioEngine::getInstance().clearPlayHistory();
    tap(find(byType<OptionBox>())->getChildByTag(OptionBox::YesTag));
    EXPECT_EQ(count<OptionBox>(), 0u);
    EXPECT_EQ(yes, 0);
    EXPECT_TRUE(effectsPlayed().empty());  // closed without a sound
}

// The step stays open as long as its box does: the sound comes with the box, the report with the
// tap that dismisses it.
TEST_F(BoxScreenTest, MessageBoxListsTheGainedItemsAndFinishesItsStep) {
    Config* config = Config::getInstance();
    // The herb is listed twice on purpose. Entries keep their order and are not added up, so the
    // rows read x2, x1 and x12 and not x14.
    std::vector<Ptr<UserItem>> items{UserItem::create(config->getItem(7001), 2),
                                     UserItem::create(config->getItem(7002), 1),
                                     UserItem::create(config->getItem(7001), 12)};
    Ptr<ExecutableEntity> step =
        MessageResponseEntity::create([&](MyMessageBox& box) { box.showItems(items, true); });
    AudioEngine::getInstance().clearPlayHistory();
    Ptr<ReportProbe> parent = run(SequenceEntity::create({step}));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"data/audio/sound38.ogg"});
    MyMessageBox* box = find(byType<MyMessageBox>()).as<MyMessageBox>();
    ASSERT_TRUE(box);
    auto* window = box->getChildByTag<Scale9Sprite>(MyMessageBox::WindowTag);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getContentSize(), Size(300, 120));
    // Three rows 30 apart, centred on the middle of the box.
    const float rowsY[] = {30, 0, -30};
    const char* names[] = {"Herb", "Jade Key", "Herb"};
    const char* counts[] = {"x2", "x1", "x12"};
    for (int i = 0; i < 3; ++i) {
        Node* row = box->getChildByTag(MyMessageBox::RowTag + i);
        ASSERT_TRUE(row);
        EXPECT_FLOAT_EQ(row->getPositionY(), rowsY[i]);
        EXPECT_EQ(*textOf(*row->getChildByTag(MyMessageBox::LeftTag)), "获得");
        EXPECT_EQ(*textOf(*row->getChildByTag(MyMessageBox::TextTag)), names[i]);
        EXPECT_EQ(*textOf(*row->getChildByTag(MyMessageBox::RightTag)), counts[i]);
    }
    EXPECT_EQ(parent->reports, 0);
    tap(somewhere);
    EXPECT_EQ(count<MyMessageBox>(), 0u);
    EXPECT_EQ(parent->reports, 1);
}

TEST_F(BoxScreenTest, MessageTexts) {
    // Level 7 is what the level-up text below has to print.
    Ptr<JsonDocument> heroJson = JsonDocument::parse(R"({"id": 3, "attributes": {"Level": 7}, "inTeam": 1})");
    Ptr<Character> hero = Character::parse(heroJson->root());
    ASSERT_TRUE(hero);
    Ptr<Pet> pet = Pet::create(11);
    ASSERT_TRUE(pet);
    auto heroModel = dynamicPtrCast<CharacterModel>(Config::getInstance()->getRole(3));
    // The three skills differ in the word the box puts before them: 法术 for the first, 武功 for the
    // second and no kind at all for the third.
    Ptr<UserSkill> magic = UserSkill::create(heroModel->getSkill(301), 2);
    Ptr<UserSkill> blade = UserSkill::create(heroModel->getSkill(302), 1);
    Ptr<UserSkill> plain = UserSkill::create(heroModel->getSkill(303), 1);
    Ptr<PetSkill> bite =
        PetSkill::create(dynamicPtrCast<PetModel>(Config::getInstance()->getRole(11))->getSkill(1101), true);
    struct Case {
        std::function<void(MyMessageBox&)> show;
        Size window;
        std::vector<std::string> texts;  // the labels, in drawing order
    };
    // The -50 case fixes that a negative sum keeps its sign and the word 获得.
    const Case cases[] = {
        {[](MyMessageBox& b) { b.showMessage("存档成功"); }, {400, 60}, {"存档成功"}},
        {[&](MyMessageBox& b) { b.showGainExp(*hero, 1200); }, {400, 60}, {"韩霜获得1200经验"}},
        {[&](MyMessageBox& b) { b.showLevelUp(*hero); }, {400, 60}, {"韩霜升至7级"}},
        {[&](MyMessageBox& b) { b.showGainEnergy(*hero, 30); }, {400, 60}, {"韩霜获得30精元"}},
        {[](MyMessageBox& b) { b.showGainMoney(-50); }, {400, 60}, {"获得-50金币"}},
        {[](MyMessageBox& b) { b.showEmptyChest(); }, {300, 60}, {"宝箱里什么都没有"}},
        {[&](MyMessageBox& b) { b.showCharaterSkill(*hero, *magic); },
         {400, 60},
         {"韩霜习得法术", "寒冰掌 2级"}},
        {[&](MyMessageBox& b) { b.showCharaterSkill(*hero, *blade); },
         {400, 60},
         {"韩霜习得武功", "破风刀 1级"}},
        {[&](MyMessageBox& b) { b.showCharaterSkill(*hero, *plain); }, {400, 60}, {"韩霜习得", "扫叶 1级"}},
        {[&](MyMessageBox& b) { b.showPetSkill(*pet, *bite); }, {400, 60}, {"雪狐习得技能", "冰牙"}},
    };
    for (const Case& c : cases) {
        Ptr<MyMessageBox> box = MyMessageBox::create();
        c.show(*box);
        SCOPED_TRACE(dumpScene());
        ASSERT_EQ(count<MyMessageBox>(), 1u);
        EXPECT_EQ(box->getChildByTag(MyMessageBox::WindowTag)->getContentSize(), c.window);
        // Gathers all labels in the scene, not just this box's. That works because the scene has
        // no others and each round dismisses its box before the next.
        std::vector<std::string> texts;
        for (Node* label : findAll(byType<Label>()))
            texts.push_back(*textOf(*label));
        EXPECT_EQ(texts, c.texts);
        // A message in two parts sets the second, the skill's name, in its own colour.
        if (c.texts.size() == 2) {
            EXPECT_EQ(box->getChildByTag<Label>(MyMessageBox::RightTag)->getTextColor(),
                      Color4B(255, 134, 4, 255));
        }
        box->dismiss();
        EXPECT_EQ(count<MyMessageBox>(), 0u);
    }
    Ptr<MyMessageBox> chest = MyMessageBox::create();
    chest->showEmptyChest();
    // The label's area is 70 high, 10 more than the window of 60 it is drawn in.
    EXPECT_EQ(chest->getChildByTag<Label>(MyMessageBox::TextTag)->getDimensions(), Size(300, 70));
    chest->dismiss();
}

// The box covers the whole scene for touches: pressing where the button lies dismisses the box and
// leaves the button unpressed, even though the finger also lifts there.
TEST_F(BoxScreenTest, BoxSwallowsATapMeantForAButtonBeneath) {
    int presses = 0;
    Ptr<Button> button = Button::createWithSize(Size(200, 80), [&](Button*) { ++presses; });
    button->setPosition(568, 320);
    scene()->addChild(button);
    bool dismissed = false;
    MyMessageBox::show("金币不足", [&] { dismissed = true; });
    EXPECT_TRUE(find(byText("金币不足")).visible());

    touchDown(centreOf(button.get()));
    step();
    EXPECT_FALSE(button->isPressed());
    touchUp(centreOf(button.get()));
    step();
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(count<MyMessageBox>(), 0u);

    tap(button.get());  // with the box gone the button works again
    EXPECT_EQ(presses, 1);
}

// The script's width and height set the window, in place of the sizes the ready-made messages use.
TEST_F(BoxScreenTest, ParsedMessageShowsItsContentInItsWindow) {
    run(parseStep(R"({"type": "Message", "content": "门锁着。", "width": 320, "height": 80})"));
    MyMessageBox* box = find(byType<MyMessageBox>()).as<MyMessageBox>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getChildByTag(MyMessageBox::WindowTag)->getContentSize(), Size(320, 80));
    EXPECT_TRUE(find(byText("门锁着。")).visible());
    tap(somewhere);
    EXPECT_EQ(count<MyMessageBox>(), 0u);
}

// The steps show their boxes one after another, each waiting for the tap on the one before. The
// herbs have left the pack while their box is still up.
TEST_F(BoxScreenTest, MissionHandInShowsOneBoxPerStepAndAppliesItsItems) {
    // Has to come before runMissionSteps(), which goes through the installed hooks to open the
    // boxes.
    ScriptStateHooks::install();
    Archive& game = *Archive::getInstance();
    Ptr<ItemModel> herb = Config::getInstance()->getItem(7001);
    game.obtainItem(herb.get(), 4);
    std::vector<MissionStep> steps;
    steps.emplace_back(MissionStep::Kind::LoseItems);
    // Uses the archive's own entry for the herb rather than a new item, so the step covers all 4
    // held.
    steps.back().items.push_back(Ptr<UserItem>(game.getUserItem(herb.get())));
    steps.emplace_back(MissionStep::Kind::GainMoney, nullptr, 300);
    steps.emplace_back(MissionStep::Kind::GetItems);
    steps.back().items.push_back(UserItem::create(Config::getInstance()->getItem(7002), 1));
    StateHooks::get().runMissionSteps(game, std::move(steps));

    EXPECT_TRUE(find(byText("失去")).visible());
    EXPECT_TRUE(find(byText("x4")).visible());  // the count held before it is taken
    EXPECT_EQ(game.getItemCount(herb.get()), 0);
    tap(somewhere);
    EXPECT_TRUE(find(byText("获得300金币")).visible());
    tap(somewhere);
    EXPECT_TRUE(find(byText("Jade Key")).visible());
    EXPECT_EQ(game.getItemCount(7002), 1);
    tap(somewhere);
    EXPECT_EQ(count<MyMessageBox>(), 0u);
    // The hooks are static and would outlive this test, so they are taken out again.
    StateHooks::install(nullptr);
}

// Unlike a question's buttons, this one needs only the press to begin on it. Sliding off returns
// it to normal size, yet lifting elsewhere still closes the board; a tap that begins elsewhere
// does nothing.
TEST_F(BoxScreenTest, NoticeBoardClosesWhenItsButtonWasPressed) {
    Ptr<NoticeWidget> notice = NoticeWidget::create();
    ASSERT_TRUE(notice);
    scene()->addChild(notice, TopZOrder);
    Node* close = notice->getChildByTag(NoticeWidget::CloseTag);
    tap(somewhere);
    EXPECT_EQ(count<NoticeWidget>(), 1u);
    touchDown(centreOf(close));
    step();
    EXPECT_FLOAT_EQ(close->getScale(), 1.1f);
    touchMove(somewhere);
    step();
    EXPECT_FLOAT_EQ(close->getScale(), 1.0f);
    touchUp(somewhere);  // pressed first: it closes wherever the finger leaves
    step();
    EXPECT_EQ(count<NoticeWidget>(), 0u);
}

// Content of 1000 in a view of 400 scrolls from 0 at its bottom to -600 at its top. The handle's
// height is the scrolled share of a 415 track, less half the track and less 5.
TEST_F(BoxScreenTest, ScrollbarHandleFollowsTheView) {
    Ptr<Node> content = Node::create();
    content->setContentSize(Size(300, 1000));
    Ptr<ScrollView> view = ScrollView::create(Size(300, 400), content);
    scene()->addChild(view);
    Ptr<Scrollbar> bar = Scrollbar::create(view.get());
    ASSERT_TRUE(bar);
    scene()->addChild(bar);
    Node* handle = bar->getChildByTag(Scrollbar::HandleTag);
    // Before any scrolling the handle rests at the foot of the track, without the 5 taken off.
    EXPECT_FLOAT_EQ(handle->getPositionY(), -207.5f);
    view->setContentOffset(Vec2(0, -600));  // the top of the content
    // Fully scrolled, the share is 600 / 600 = 1, which gives 202.5; half way, at -300, it is 0.5
    // and gives -5.
    EXPECT_FLOAT_EQ(handle->getPositionY(), 415 - 207.5f - 5);
    view->setContentOffset(Vec2(0, -300));
    EXPECT_FLOAT_EQ(handle->getPositionY(), 0.5f * 415 - 207.5f - 5);
    // The bar was made from a plain pointer to the view, so it is removed while the view still
    // exists.
    bar->removeFromParent();
}

// Grey is the default and can be switched off later. A frame that is missing or null gives no
// sprite at all, so callers have to check the result.
TEST_F(BoxScreenTest, GraySpriteDrawsGreyOnlyWhenAsked) {
    Ptr<GraySprite> icon = GraySprite::createWithSpriteFrameName("UI_Radio01.png");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isGray());
    EXPECT_TRUE(icon->isGrayscale());
    icon->setGray(false);
    EXPECT_FALSE(icon->isGrayscale());
    EXPECT_FALSE(GraySprite::createWithSpriteFrameName("missing.png", false));
    EXPECT_FALSE(GraySprite::createWithSpriteFrame(nullptr, true));
}

TEST_F(BoxScreenTest, KeysConfirmTheDialogueAndBackOutOfBoxes) {
    // A screen beneath that also answers "back": the box in front takes the key.
    int screenBacks = 0;
    Ptr<Node> screen = Node::create();
    scene()->addChild(screen);
    // Registered before the boxes open, so a count of 0 shows that the box in front takes the key
    // although this listener was there first.
    Ptr<EventListenerInput> screenKeys = EventListenerInput::addTo(screen.get());
    screenKeys->onBack = [&](Event*) { ++screenBacks; };

    Ptr<ReportProbe> parent = run(SequenceEntity::create({DialogEntity::create(0, "走吧。")}));
    step();
    // Keys follow the same two stages as taps: the first completes the line, the next goes on.
    pressKey(SDLK_RETURN);  // the whole line at once
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isFinished());
    EXPECT_EQ(dialog()->getShownText(), "走吧。");
    pressKey(SDLK_SPACE);  // and on
    EXPECT_EQ(count<Dialog>(), 0u);
    EXPECT_EQ(parent->reports, 1);

    int yes = 0;
    OptionBox::confirm([&] { ++yes; })->showGiveUpMission();
    pressKey(SDLK_ESCAPE);  // "back" answers no
    EXPECT_EQ(count<OptionBox>(), 0u);
    EXPECT_EQ(yes, 0);

    bool dismissed = false;
    MyMessageBox::show("已存档", [&] { dismissed = true; });
    pressKey(SDLK_ESCAPE);
    EXPECT_EQ(count<MyMessageBox>(), 0u);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(screenBacks, 0);

    pressKey(SDLK_ESCAPE);  // no box: the screen has it
    EXPECT_EQ(screenBacks, 1);
}

// A good file plays on a scene of its own and ends the director after its last line. A file that
// can't be read, parsed or turned into a step makes start() return false.
TEST_F(BoxScreenTest, ScriptPreviewRunsAFileOverAnEmptySceneAndEnds) {
    TempDir dir;
    std::string talk =
        dir.write("talk.json", R"({"type": "Dialog", "content": [{"id": 1, "content": "到了。"}]})");
    ASSERT_TRUE(ScriptPreview::start(talk));
    step(3);
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(find(byText("苏云")).visible());
    tap(somewhere);
    tap(somewhere);
    EXPECT_EQ(count<Dialog>(), 0u);
    EXPECT_TRUE(director()->isEnding());

    // Catches what the three failing starts print until GetCapturedStderr() below, so the messages
    // can be checked and stay out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ScriptPreview::start(dir.file("missing.json")));
    EXPECT_FALSE(ScriptPreview::start(dir.write("bad.json", R"({"type": "Teleport"})")));
    EXPECT_FALSE(ScriptPreview::start(dir.write("broken.json", "{")));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("cannot read"), std::string::npos) << errors;
    EXPECT_NE(errors.find("bad.json holds no story step"), std::string::npos) << errors;
}

// Speaker 1 gets a name box in the game, but not on the title scene.
TEST_F(BoxScreenTest, OpeningStoryOnTheTitleSceneHasNoNameBox) {
    boot(MainScene::create());
    addBoxFrames();
    run(SequenceEntity::create({DialogEntity::create(1, "很久以前……")}));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->getChildByTag(Dialog::NameBoxTag), nullptr);
    EXPECT_EQ(dialog()->getChildByTag<Label>(Dialog::TextTag)->getDimensions(), Size(1136 - 200, 100));
    // A question there leaves the title scene without a play counter to change.
    OptionBox::confirm(nullptr)->showBackToMainConfirm();
    tap(find(byType<OptionBox>())->getChildByTag(OptionBox::NoTag));
    EXPECT_EQ(count<OptionBox>(), 0u);
    // The dialogue was still open beneath the question, so it takes the usual two taps to finish
    // and close.
    tap(somewhere);
    tap(somewhere);
    EXPECT_EQ(count<Dialog>(), 0u);
}

// The exploration layer of a map, as far as the boxes see it: the controls come and go.
class BareMapLayer : public ExplorationLayer {
  public:
    void dynamicMapObjsDisappear() override {}
    void dynamicMapObjsRestore() override {}
    void playMusic() override {}
    std::string getMusic() const override { return ""; }
    void setPreMusic(const std::string&) override {}
    void onEnterShow() override {}
    // This and the next method are the ones that leave a trace: the flag holds whichever was
    // called last.
    void showOperationGroup() override { controls = true; }
    void removeOperationGroup() override { controls = false; }
    int getCombatInterval() const override { return 1000; }
    SceneStep* getEncounter() override { return nullptr; }
    bool controls = false;
};

// A question lowers the play counter by one and removes the map's controls; answering gives both
// back. A tap beside the buttons must change neither, or the counter would drift from the number
// of open questions.
TEST_F(BoxScreenTest, QuestionOnTheGameSceneTakesTheControlsUntilAnswered) {
    BareMapLayer* map = nullptr;
    // The factory keeps a plain pointer to the layer it makes, so the test can read its flag after
    // the scene has taken the layer over.
    SceneFactories::get().gameLayer = [&](const std::string&, int) {
        Ptr<BareMapLayer> layer = make<BareMapLayer>();
        map = layer.get();
        return Ptr<ExplorationLayer>(layer);
    };
    Ptr<GameScene> game = GameScene::create("map.json", 0, false);
    // The factory refers to the local variable map, so it is reset once the scene is made, and
    // before the ASSERT, which could leave the test early with it still installed.
    SceneFactories::get() = SceneFactories{};
    ASSERT_TRUE(game);
    boot(game);
    addBoxFrames();
    game->setCanPlay(true);  // the map has given the player control
    // Read after setCanPlay(), so that the checks below compare against the counter of a player in
    // control and not against a fixed number.
    int counter = game->getPlayCounter();

    // A choice leaves the counter alone; a question takes it until answered.
    run(parseStep(R"({"type": "Radio", "options": [{"content": "好"}]})"));
    EXPECT_EQ(game->getPlayCounter(), counter);
    tap(find(byType<RadioBox>()).as<RadioBox>()->getOptionButton(0));
    OptionBox::confirm(nullptr)->showHotelConfirm();
    EXPECT_EQ(game->getPlayCounter(), counter - 1);
    EXPECT_FALSE(map->controls);
    tap(somewhere);
    EXPECT_EQ(game->getPlayCounter(), counter - 1);
    // Yes on a question without an entity has nothing to run, but it must still hand the counter
    // and the controls back.
    tap(find(byType<OptionBox>())->getChildByTag(OptionBox::YesTag));
    EXPECT_EQ(game->getPlayCounter(), counter);
    EXPECT_TRUE(map->controls);
}

}  // namespace
}  // namespace lodestar::test
