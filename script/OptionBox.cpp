/*
 * Asks a yes/no question and passes the reply to a CompositeEntity. The pictures are built once in
 * init, while show may be called again to change the text of the same box. A press stores its
 * button in selected_, and lifting on that button leads to answer, which runs the entity, detaches
 * the box and then gives the player's controls back.
 */
#include "script/OptionBox.h"

#include <utility>

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/LoadManager.h"
#include "platform/Director.h"
#include "script/CallFuncEntity.h"

namespace lodestar {

namespace {

// These arrays are indexed by Answer, so the yes entry must stay at 0 and the no entry at 1.
const char* const PlainFrames[] = {"system_word_true.png", "system_word_false.png"};
const char* const PressedFrames[] = {"system_word_true_selected.png", "system_word_false_selected.png"};
const char* const AnswerSounds[] = {"sound41", "sound40"};

// A picture of the box; without its frame an empty sprite stands in, so the box still works.
Ptr<Sprite> picture(const char* frame) {
    Ptr<Sprite> sprite = Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : Sprite::create();
}

// An index outside the list gives empty text instead of failing. The two slot questions number
// differently: slot 0 reads "一" when saving, but "自动存档" when loading, where "一" is slot 1.
std::string pick(int index, std::initializer_list<const char*> names) {
    return index >= 0 && size_t(index) < names.size() ? names.begin()[index] : "";
}

}  // namespace

Ptr<OptionBox> OptionBox::create(Ptr<CompositeEntity> entity) {
    return createWithInit<OptionBox>(std::move(entity));
}

Ptr<OptionBox> OptionBox::confirm(std::function<void()> onYes) {
    return create(CompositeEntity::create(CallFuncEntity::create(std::move(onYes))));
}

bool OptionBox::init(Ptr<CompositeEntity> entity) {
    entity_ = std::move(entity);
    holdAtlas(CommonAtlas);
    addChild(picture("UI_Radio03.png"), -1, BackgroundTag);
    for (int i : {Yes, No}) {
        Ptr<Sprite> b = picture(PlainFrames[i]);
        b->setPosition(i == Yes ? -ButtonX : ButtonX, ButtonY);
        b->setScale(ButtonScale);
        addChild(b, 0, i == Yes ? YesTag : NoTag);
    }
    return true;
}

void OptionBox::show(const std::string& question) {
    question_ = question;
    // Drops the label of an earlier show, so that two questions do not overlap.
    removeChildByTag(QuestionTag);
    if (Ptr<Label> label = Label::createWithTTF(question, SysFont, FontSize)) {
        label->setPosition(0, QuestionY);
        addChild(label, 0, QuestionTag);
    }
    auto* game = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    // lowered_ records that the controls were taken, so a second show does not take them again and
    // the one setCanPlay(true) in answer balances it.
    if (game && !lowered_) {
        lowered_ = game;
        game->setCanPlay(false);
    }
    centreOnWindow();
    if (!getParent()) addToRunningScene();
}

void OptionBox::showSaveConfirm(int slot) {
    show("确定保存（存档" + pick(slot, {"一", "二", "三"}) + "将被覆盖）？");
}

void OptionBox::showLoadConfirm(int slot) {
    show("确定载入存档" +
         pick(slot, {"自动存档", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"}) +
         "（未保存的游戏将丢失）？");
}

void OptionBox::showHotelConfirm() {
    show("确定住宿吗？");
}

void OptionBox::showMarketConfirm() {
    show("确定购买？");
}

void OptionBox::showBackToMainConfirm() {
    show("确定返回（未保存的游戏将丢失）？");
}

void OptionBox::showGiveUpMission() {
    show("确定放弃任务？");
}

void OptionBox::showResetTalent() {
    show("是否重置天赋？（消耗50宝石）");
}

void OptionBox::showUpgradeGameMode() {
    show("花费50宝石升级为地狱模式？（升级后不可降回普通模式）");
}

void OptionBox::answer(Answer answer) {
    // Removal from the parent may release the last other reference, and lowered_ is still read
    // after it.
    Ptr<OptionBox> keep(this);
    Scene* scene = getScene();
    // With no entity, or one whose conditions fail, the box closes without a sound and runs
    // nothing.
    if (entity_ && entity_->canExec()) {
        LoadManager::getInstance()->playSoundEffect(AnswerSounds[answer]);
        if (answer == Yes)
            entity_->execEnd(scene);
        else
            entity_->execPost(scene);
    }
    removeFromParent();
    // Clears lowered_ as it is read, so a repeated answer cannot give the controls back twice.
    if (GameScene* game = std::exchange(lowered_, nullptr)) game->setCanPlay(true);
}

Sprite* OptionBox::button(int index) const {
    return getChildByTag<Sprite>(index == Yes ? YesTag : NoTag);
}

void OptionBox::showPressed(int index, bool pressed) {
    if (Sprite* b = button(index)) b->setSpriteFrame((pressed ? PressedFrames : PlainFrames)[index]);
}

int OptionBox::buttonAt(const Vec2& point) const {
    for (int i : {Yes, No})
        if (button(i)->hitTest(point)) return i;
    return -1;
}

void OptionBox::touchBegan(const Vec2& point) {
    selected_ = buttonAt(point);
    if (selected_ >= 0) showPressed(selected_, true);
}

void OptionBox::touchMoved(const Vec2& point) {
    // Compares with the button first pressed: sliding from yes to no turns yes plain and leaves no
    // unlit, and sliding back lights yes again.
    if (selected_ >= 0) showPressed(selected_, buttonAt(point) == selected_);
}

void OptionBox::touchEnded(const Vec2& point) {
    // Copied and cleared first, so the box is idle again before answer runs the entity.
    int selected = selected_;
    selected_ = -1;
    if (selected < 0) return;
    showPressed(selected, false);
    if (buttonAt(point) == selected) answer(Answer(selected));
}

void OptionBox::touchCancelled() {
    if (selected_ >= 0) showPressed(selected_, false);
    selected_ = -1;
}

}  // namespace lodestar
