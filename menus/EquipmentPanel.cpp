#include "menus/EquipmentPanel.h"

#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "menus/PopupPanel.h"
#include "platform/Action.h"
#include "platform/IntervalActions.h"
#include "state/PackageUse.h"

namespace lodestar {

namespace {
// From the panel's centre: the name plate on top, the slots in two columns on the left, the
// attributes on the right.
constexpr float NamePlateY = 180, SlotSize = 84;
const Vec2 SlotAt[Character::kSlotCount] = {{-180, 95}, {-180, 0}, {-180, -95}, {-85, 95}, {-85, 0}};
const char* const SlotBoxes[Character::kSlotCount] = {
    "system_equipment_box_1.png", "system_equipment_box_2.png", "system_equipment_box_3.png",
    "system_equipment_box_4.png", "system_equipment_box_4.png"};
constexpr float AttrNameX = 5, AttrValueX = 215, AttrTop = 120, AttrStep = 32;
constexpr float PulseSeconds = 0.5f, PulseScale = 1.2f;
const Color4B LevelBrown(108, 85, 62, 255);
const Color4B ValueGrey(68, 62, 56, 255);

// While the player picks an accessory slot: takes the next touch, wherever it is.
class SlotChoiceCatcher : public PopupPanel {
  public:
    std::function<void(Vec2)> released;
    void rebuild() override {}
    void onTouchEnded(Touch* touch, Event*) override {
        Ptr<Node> keep(this);
        auto done = released;
        Vec2 at = touch->getLocation();
        close();
        if (done) done(at);
    }
};
}  // namespace

Ptr<EquipmentPanel> EquipmentPanel::create(Ptr<Character> hero, Handlers handlers) {
    return createWithInit<EquipmentPanel>(std::move(hero), std::move(handlers));
}

bool EquipmentPanel::init(Ptr<Character> hero, Handlers handlers) {
    if (!hero) return false;
    hero_ = std::move(hero);
    handlers_ = std::move(handlers);
    addChild(menu::sprite("system_titleBg_2.png", Vec2(0, NamePlateY)), 0);
    addChild(menu::label(hero_->getCharacterModel()->getName(), 22, menu::TextBrown, Vec2(-10, NamePlateY),
                         Vec2::ANCHOR_MIDDLE_RIGHT),
             1, NameTag);
    addChild(menu::label("Lv." + std::to_string(hero_->getAttribute(CharacterAttr::Level)), 20, LevelBrown,
                         Vec2(10, NamePlateY), Vec2::ANCHOR_MIDDLE_LEFT),
             1, LevelTag);

    for (int slot = 0; slot < Character::kSlotCount; ++slot) {
        // Only a slot that holds a piece answers a touch.
        UserEquipment* piece = hero_->getEquipment(slot);
        Ptr<Node> box;
        if (piece) {
            Ptr<Button> button = Button::createWithSize(Size(SlotSize, SlotSize), [this, slot](Button* b) {
                if (handlers_.worn) handlers_.worn(slot, b);
            });
            button->setSoundName(LoadManager::audioPath(menu::PressSound));
            box = button;
        } else {
            box = Node::create();
            box->setContentSize(Size(SlotSize, SlotSize));
            box->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        }
        Vec2 middle(SlotSize / 2, SlotSize / 2);
        box->addChild(menu::sprite(SlotBoxes[slot], middle));
        if (piece) box->addChild(menu::sprite(piece->getRecord()->getImagePath(), middle));
        box->setPosition(SlotAt[slot]);
        slots_[size_t(slot)] = box.get();
        addChild(box, 1, FirstSlotTag + slot);
    }

    float y = AttrTop;
    int i = 0;
    for (const menu::FigureLine& line : menu::FightingFigures) {
        addChild(menu::label(line.name, 20, menu::TextBrown, Vec2(AttrNameX, y), Vec2::ANCHOR_MIDDLE_LEFT),
                 1);
        addChild(menu::label(std::to_string(hero_->getAttribute(line.attr)), 20, ValueGrey,
                             Vec2(AttrValueX, y), Vec2::ANCHOR_MIDDLE_RIGHT),
                 1, FirstValueTag + i++);
        y -= AttrStep;
    }
    return true;
}

void EquipmentPanel::chooseAccessorySlot() {
    if (choosing_) return;
    choosing_ = true;
    for (int slot : {int(FirstAccessorySlot), int(SecondAccessorySlot)}) {
        Ptr<Sprite> pulse = menu::sprite("system_item_box_selected.png", SlotAt[slot]);
        pulse->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(PulseSeconds, PulseScale),
                                                                ScaleTo::create(PulseSeconds, 1.0f))));
        addChild(pulse, 2, PulseTag);
    }
    Ptr<SlotChoiceCatcher> catcher = make<SlotChoiceCatcher>();
    if (!catcher->init(false)) return;
    catcher->released = [this](Vec2 at) { endChoice(at); };
    if (CommonLayer* screen = CommonLayer::of(this)) {
        screen->addChild(catcher, TopZOrder, ChoiceTag);
    }
}

void EquipmentPanel::endChoice(Vec2 worldPoint) {
    choosing_ = false;
    while (getChildByTag(PulseTag))
        removeChildByTag(PulseTag);
    int chosen = -1;
    for (int slot : {int(FirstAccessorySlot), int(SecondAccessorySlot)}) {
        if (slots_[size_t(slot)]->hitTest(worldPoint)) chosen = slot;
    }
    // The screen builds its right side again: this panel may go with it.
    Ptr<Node> keep(this);
    auto chosenSlot = handlers_.accessoryChosen;
    if (chosenSlot) chosenSlot(chosen);
}

}  // namespace lodestar
