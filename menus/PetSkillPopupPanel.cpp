/*
 * Shows one pet skill in a window that drops in, with a check box that flips the skill's in-use
 * flag. The window is built once in init; after that only the tick is redrawn from the flag, by
 * rebuild. A press writes straight into the PetSkill that was passed in, so there is no separate
 * step that confirms the change.
 */
#include "menus/PetSkillPopupPanel.h"

#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
// From the window's bottom-left corner.
constexpr float NameY = 228, BarY = 204, TextX = 24, TextTop = 190, TextWidth = 292, CheckX = 110,
                CheckY = 36;
const Color4B SkillBlue(59, 184, 247, 255);
const Color4B CheckGold(255, 197, 65, 255);
}  // namespace

Ptr<PetSkillPopupPanel> PetSkillPopupPanel::create(Ptr<PetSkill> skill, Vec2 at) {
    return createWithInit<PetSkillPopupPanel>(std::move(skill), at);
}

bool PetSkillPopupPanel::init(Ptr<PetSkill> skill, Vec2 at) {
    if (!skill || !PopupPanel::init(false)) return false;
    skill_ = std::move(skill);
    Ptr<Sprite> window = menu::sprite("system_popupWindow_pet.png", at);
    float middle = window->getContentSize().width / 2;
    window->addChild(menu::label(skill_->getRecord()->getName(), 24, SkillBlue, Vec2(middle, NameY)), 1,
                     NameTag);
    window->addChild(menu::sprite("pet_bar.png", Vec2(middle, BarY)), 1);
    if (Ptr<Label> about = menu::label(skill_->getRecord()->getDescription(), 18, menu::TextBrown,
                                       Vec2(TextX, TextTop), Vec2::ANCHOR_TOP_LEFT)) {
        about->setMaxLineWidth(TextWidth);
        window->addChild(about, 1);
    }
    if (Ptr<Button> box = menu::button(
            "pet_checkbox.png", menu::PressSound,
            [this](Button*) {
                skill_->setInUse(!skill_->isInUse());
                rebuild();
            },
            Vec2(CheckX, CheckY)))
        window->addChild(box, 1, CheckBoxTag);
    window->addChild(
        menu::label("启用技能", 20, CheckGold, Vec2(CheckX + 30, CheckY), Vec2::ANCHOR_MIDDLE_LEFT), 1);
    // The window must be a child of the panel before rebuild runs, because rebuild finds it and
    // the box by their tags.
    dropIn(window, WindowTag);
    rebuild();
    return true;
}

void PetSkillPopupPanel::rebuild() {
    Node* window = getChildByTag(WindowTag);
    Node* box = window ? window->getChildByTag(CheckBoxTag) : nullptr;
    if (!box) return;
    // The old tick goes first, so a rebuild while the skill is in use never leaves two ticks on
    // the box.
    box->removeChildByTag(CheckTag);
    Size s = box->getContentSize();
    if (skill_->isInUse())
        box->addChild(menu::sprite("pet_check.png", Vec2(s.width / 2, s.height / 2)), 1, CheckTag);
}

}  // namespace lodestar
