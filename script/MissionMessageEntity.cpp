/*
 * Offers a mission in a panel and turns the answer into one of two endings of the step. exec
 * builds the panel, which holds a counted reference to the step; a tap on a button or an input
 * action leads to answer. That removes the panel and calls either accept, which applies the
 * successes before reporting to the parent, or execEnd, which only reports.
 */
#include "script/MissionMessageEntity.h"

#include "core/GameGlobals.h"
#include "platform/Director.h"
#include "platform/Sprite.h"

namespace lodestar {

Ptr<MissionMessageEntity> MissionMessageEntity::parse(const JsonValue& json) {
    Ptr<MissionMessageEntity> entity = make<MissionMessageEntity>();
    entity->missionId_ = json.getInt("missionId", 0);
    return entity;
}

void MissionMessageEntity::exec(Scene* scene) {
    Ptr<MissionMessagePopupPanel> panel = MissionMessagePopupPanel::create(Ptr<MissionMessageEntity>(this));
    // Without its pictures the panel cannot be answered: the offer counts as declined.
    if (!panel) return execEnd(scene);
    panel->show();
}

void MissionMessageEntity::execEnd(Scene* scene) {
    reportToParent(scene);
}

void MissionMessageEntity::accept(Scene* scene) {
    success();
    reportToParent(scene);
}

Ptr<MissionMessagePopupPanel> MissionMessagePopupPanel::create(Ptr<MissionMessageEntity> entity) {
    return createWithInit<MissionMessagePopupPanel>(std::move(entity));
}

bool MissionMessagePopupPanel::init(Ptr<MissionMessageEntity> entity) {
    if (!Node::init()) return false;
    entity_ = std::move(entity);
    // Comes before the sprites, whose frames are looked up by name in the loaded sheets.
    holdAtlas(CommonAtlas);
    Ptr<Sprite> background = Sprite::createWithSpriteFrameName("popupMission_bg.png");
    Ptr<Sprite> close = Sprite::createWithSpriteFrameName("popupMission_button_close.png");
    Ptr<Sprite> accept = Sprite::createWithSpriteFrameName("button_acceptTask.png");
    if (!background || !close || !accept) return false;
    const Size win = Director::getInstance()->getWinSize();
    // Positions are in units before scaling, hence the division: a window 960 wide at a
    // ScaleFactor of 2 gives x = 240, which setScale brings back to 480.
    const Vec2 centre(win.width / ScaleFactor / 2, win.height / ScaleFactor / 2);
    background->setPosition(centre);
    const Size half(background->getContentSize().width / 2, background->getContentSize().height / 2);
    close->setPosition(centre.x + half.width, centre.y + half.height);
    accept->setPosition(centre.x, centre.y - AcceptBelow);
    addChild(background, 0, BackgroundTag);
    addChild(close, 1, CloseTag);
    addChild(accept, 1, AcceptTag);
    setScale(ScaleFactor);
    return true;
}

void MissionMessagePopupPanel::show() {
    addToRunningScene();
}

// None maps to tag 0, which no child of the panel is given, so callers get null and skip their
// work.
Sprite* MissionMessagePopupPanel::button(int index) const {
    return getChildByTag<Sprite>(index == Close ? CloseTag : index == Accept ? AcceptTag : 0);
}

int MissionMessagePopupPanel::buttonAt(const Vec2& point) const {
    const Vec2 local = convertToNodeSpace(point);
    for (int index : {Close, Accept})
        if (Sprite* sprite = button(index); sprite && sprite->getBoundingBox().containsPoint(local))
            return index;
    return None;
}

void MissionMessagePopupPanel::touchBegan(const Vec2& point) {
    pressed_ = buttonAt(point);
    if (Sprite* sprite = button(pressed_)) sprite->setScale(PressedScale);
}

// pressed_ is kept when the finger slides off, so sliding back enlarges the button again.
void MissionMessagePopupPanel::touchMoved(const Vec2& point) {
    if (Sprite* sprite = button(pressed_)) sprite->setScale(buttonAt(point) == pressed_ ? PressedScale : 1);
}

void MissionMessagePopupPanel::touchCancelled() {
    if (Sprite* sprite = button(pressed_)) sprite->setScale(1);
    pressed_ = None;
}

void MissionMessagePopupPanel::touchEnded(const Vec2& point) {
    // Saved first, because touchCancelled resets pressed_. It also restores the button's size, so
    // the release is tested against the normal bounds.
    const int pressed = pressed_;
    touchCancelled();
    // Without the None check, a touch that began and ended beside the buttons would match itself
    // and count as declining.
    if (pressed != None && buttonAt(point) == pressed) answer(Button(pressed));
}

void MissionMessagePopupPanel::answer(Button answered) {
    // Removal may drop the last other reference to the panel, and entity_ is still needed
    // afterwards. The scene is read before removal, since a detached node has none.
    Ptr<MissionMessagePopupPanel> keep(this);
    Scene* scene = getScene();
    removeFromParent();
    if (answered == Accept)
        entity_->accept(scene);
    else
        entity_->execEnd(scene);
}

}  // namespace lodestar
