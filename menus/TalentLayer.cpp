#include "menus/TalentLayer.h"

#include "menus/MenuWidgets.h"
#include "script/OptionBox.h"
#include "state/TalentReset.h"

namespace lodestar {

Ptr<TalentLayer> TalentLayer::create() {
    return createWithInit<TalentLayer>();
}

bool TalentLayer::init() {
    return useImage(Atlas) && CharacterListLayer::init();
}

void TalentLayer::clearRight() {
    removeChildByTag(TreeTag);
}

void TalentLayer::buildRight() {
    // The screen's own controls come with the first right side after the base was (re)built.
    if (!getChildByTag(ScreenTitleTag)) {
        addChild(menu::sprite("word_talent_title.png", Vec2(0, menu::TitleY)), 1, ScreenTitleTag);
        addChild(menu::button(
                     "system_talent_word_clear.png", menu::PressSound, [this](Button*) { askReset(); },
                     Vec2(ResetX, ResetY)),
                 1, ResetTag);
    }
    Character* hero = getSelectedMember();
    if (Ptr<TalentTreePanel> tree = hero ? TalentTreePanel::create(Ptr<Character>(hero)) : nullptr)
        addChild(tree, 1, TreeTag);
}

void TalentLayer::askReset() {
    // The box may outlive the screen's own reference to itself.
    Ptr<TalentLayer> self(this);
    OptionBox::confirm([self] { self->resetTalent(); })->showResetTalent();
}

void TalentLayer::resetTalent() {
    Character* hero = getSelectedMember();
    if (!hero) return;
    if (TalentReset::resetForDiamonds(*hero) == TalentReset::Result::TooFewDiamonds) return openRecharge();
    clearRight();
    buildRight();
}

}  // namespace lodestar
