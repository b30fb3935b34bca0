/*
 * Shows a row of item slots in a popup window and reports the one the player confirms. Touching a
 * slot runs choose(), which moves the mark, stores the index in chosen_ and enables the confirm
 * button; confirming closes the panel and passes the slot and its item id to the opener's
 * callback. The same code serves both choosers, which differ only in the pictures of their Look
 * and the ids they pass.
 */
#include "menus/MaterialChoosePanel.h"

#include "core/Config.h"
#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
// The heights are measured in the window; for labels inside a slot they are turned into offsets
// from the slot's middle, such as 115 - 180 = -65 for the name.
constexpr float SlotStep = 100, SlotY = 180, NameY = 115, AmountY = 90, ConfirmY = 40;
constexpr float SlotSize = 84;
}  // namespace

const MaterialChoosePanel::Look MaterialChoosePanel::StoneLook{
    "system_popupWindow_checkQHS.png", "button_close.png", "system_equipment_word_enter.png",
    "system_item_box.png", "system_forge_box_selected.png"};
const MaterialChoosePanel::Look MaterialChoosePanel::FoodLook{
    "system_popupWindow_checkPetItem.png", "pet_button_close.png", "system_pet_word_enter.png",
    "pet_item_box.png", "system_pet_box_selected.png"};

Ptr<MaterialChoosePanel> MaterialChoosePanel::create(const Look& look, std::vector<int> itemIds,
                                                     Chosen chosen) {
    return createWithInit<MaterialChoosePanel>(look, std::move(itemIds), std::move(chosen));
}

bool MaterialChoosePanel::init(const Look& look, std::vector<int> itemIds, Chosen chosen) {
    Archive* archive = Archive::getInstance();
    if (!archive || !PopupPanel::init(true)) return false;
    // Kept as a copy because choose() needs the mark's picture long after init.
    look_ = look;
    itemIds_ = std::move(itemIds);
    onChosen_ = std::move(chosen);
    Ptr<Sprite> window = menu::sprite(look_.window);
    Size size = window->getContentSize();
    if (Ptr<Button> close = menu::button(look_.close, menu::CloseSound, [this](Button*) { this->close(); })) {
        Size c = close->getContentSize();
        close->setPosition(size.width - menu::CloseInset - c.width / 2,
                           size.height - menu::CloseInset - c.height / 2);
        window->addChild(close, 2, CloseTag);
    }
    // Centres the row: five slots span 4 * 100, so the first stands 200 left of the window's
    // middle and the last 200 right of it.
    float x = size.width / 2 - SlotStep * float(itemIds_.size() - 1) / 2;
    for (size_t i = 0; i < itemIds_.size(); ++i, x += SlotStep) {
        Ptr<ItemModel> record = Config::getInstance()->getItem(itemIds_[i]);
        int index = int(i);
        Ptr<Button> slot =
            Button::createWithSize(Size(SlotSize, SlotSize), [this, index](Button*) { choose(index); });
        slot->setSoundName(LoadManager::audioPath(menu::PressSound));
        slot->setPosition(x, SlotY);
        Vec2 middle(SlotSize / 2, SlotSize / 2);
        slot->addChild(menu::sprite(look_.box, middle), 0, SlotBoxTag);
        // An id without a record still gets a slot with its box and amount, so slot numbers keep
        // matching itemIds_.
        if (record) {
            slot->addChild(menu::sprite(record->getImagePath(), middle), 1, SlotIconTag);
            slot->addChild(
                menu::label(record->getName(), 16, menu::TextBrown, middle + Vec2(0, NameY - SlotY)), 1,
                SlotNameTag);
        }
        int amount = archive->getItemCount(itemIds_[i]);
        slot->addChild(menu::label(std::to_string(amount), 16, amount > 0 ? menu::TextBrown : menu::TextRed,
                                   middle + Vec2(0, AmountY - SlotY)),
                       1, SlotAmountTag);
        window->addChild(slot, 1, FirstSlotTag + index);
    }
    // The opener plays the confirm's sound: it depends on whether the item is owned.
    if (Ptr<Button> confirm = Button::create(look_.confirm, [this](Button*) {
            // Closing may release the panel, and itemIds_ and onChosen_ are read afterwards.
            // Closing comes first so that whatever the opener shows next does not meet this popup
            // still open.
            Ptr<Node> keep(this);
            int slot = chosen_;
            close();
            if (slot >= 0 && onChosen_) onChosen_(slot, itemIds_[size_t(slot)]);
        })) {
        confirm->setPosition(size.width / 2, ConfirmY);
        // Stays disabled until a slot is touched, as chosen_ starts at -1 and there is no default
        // choice.
        confirm->setEnabled(false);
        window->addChild(confirm, 1, ConfirmTag);
    }
    dropIn(window, WindowTag);
    return true;
}

Node* MaterialChoosePanel::getSlot(int index) const {
    Node* window = getChildByTag(WindowTag);
    return window ? window->getChildByTag(FirstSlotTag + index) : nullptr;
}

// On the first touch chosen_ is -1, so the lookup asks for tag 9, which no child of the window
// has, and nothing is removed. Touching the marked slot again removes its mark and adds a new one,
// so marks do not pile up.
void MaterialChoosePanel::choose(int index) {
    if (Node* old = getSlot(chosen_)) old->removeChildByTag(SlotSelectedTag);
    chosen_ = index;
    if (Node* slot = getSlot(index))
        slot->addChild(menu::sprite(look_.selected, Vec2(SlotSize / 2, SlotSize / 2)), 2, SlotSelectedTag);
    if (Node* window = getChildByTag(WindowTag))
        if (auto* confirm = window->getChildByTag<Button>(ConfirmTag)) confirm->setEnabled(true);
}

}  // namespace lodestar
