/*
 * Runs the item screen: a package with an equipment and an item tab, and the selected hero's worn
 * pieces beside it. Touching a cell or a slot opens a card, and the card's buttons lead to the
 * `replaceEquipment` overloads or to the forge. Two fields carry a choice from one touch to the
 * next: `touchedSlot_` names the slot whose card was opened, and `waiting_` holds an accessory
 * until its slot is picked. Each change of equipment ends in `afterChange()`, which builds both
 * sides again.
 */
#include "menus/ItemLayer.h"

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "menus/EquipmentPopupPanel.h"
#include "menus/ForgeLayer.h"
#include "menus/ItemPopupPanel.h"
#include "menus/MenuWidgets.h"
#include "menus/MoneyBar.h"
#include "platform/InstantActions.h"
#include "state/Archive.h"
#include "state/PackageUse.h"

namespace lodestar {

namespace {
// From the centre: the package on the left (clear of the hero tabs) under its tabs, the hero's slots on the
// right under the money bar.
constexpr float PackageX = -190, PackageY = -45, EquipmentX = 290, EquipmentY = -35;
constexpr float TabY = 205, EquipmentTabX = -330, ItemTabX = -175;
const Vec2 CoinsAt(170, 215), DiamondsAt(400, 215);
// Where the cards open: a package piece's to the left of its cell, an item's nearer it, a worn
// piece's to the right of its slot.
constexpr float PieceCardDx = -170, ItemCardDx = -90, WornCardDx = 250;
constexpr const char* PutOnSound = "sound28";
constexpr const char* TakeOffSound = "sound29";
}  // namespace

Ptr<ItemLayer> ItemLayer::create(bool equipmentTab) {
    return createWithInit<ItemLayer>(equipmentTab);
}

// The tab and the atlases are set before the base's `init()`, so they are ready for whatever it
// builds; this screen's own parts come after it.
bool ItemLayer::init(bool equipmentTab) {
    if (!Archive::getInstance()) return false;
    equipmentTab_ = equipmentTab;
    for (const char* atlas : Atlases)
        if (!useImage(atlas)) return false;
    if (!CharacterListLayer::init()) return false;
    buildOwn();
    return true;
}

// The base rebuilds first. `buildOwn()` does not remove the old title or money bar, so calling it
// alone on a built screen would add them a second time.
void ItemLayer::rebuild() {
    CharacterListLayer::rebuild();
    buildOwn();
}

void ItemLayer::buildOwn() {
    addChild(menu::sprite("word_itemEquip_title.png", Vec2(0, menu::TitleY)), 1, TitleWordTag);
    if (Ptr<MoneyBar> bar = MoneyBar::create(CoinsAt, DiamondsAt)) addChild(bar, 1, MoneyBarTag);
    buildTabs();
    rebuildPackage();
}

void ItemLayer::buildTabs() {
    removeChildByTag(EquipmentTabTag);
    removeChildByTag(ItemTabTag);
    if (Ptr<Button> tab = menu::button(
            equipmentTab_ ? "button_equipment.png" : "button_equipment_unselected.png", menu::PressSound,
            [this](Button*) { setEquipmentTab(true); }, Vec2(EquipmentTabX, TabY)))
        addChild(tab, 1, EquipmentTabTag);
    if (Ptr<Button> tab = menu::button(
            equipmentTab_ ? "button_item_unselected.png" : "button_item.png", menu::PressSound,
            [this](Button*) { setEquipmentTab(false); }, Vec2(ItemTabX, TabY)))
        addChild(tab, 1, ItemTabTag);
}

// Touching the tab already open is not turned away; it simply lists the package again.
void ItemLayer::setEquipmentTab(bool equipmentTab) {
    equipmentTab_ = equipmentTab;
    buildTabs();
    rebuildPackage();
}

// The old package goes first, so `PackageTag` names one child and, if the new panel cannot be
// made, the place stays empty.
void ItemLayer::rebuildPackage() {
    removeChildByTag(PackageTag);
    Ptr<ItemPackagePanel> package = ItemPackagePanel::create(
        equipmentTab_, [this](UserItem* item, Node* cell) { openPackageItem(item, cell); });
    if (!package) return;
    package->setPosition(PackageX, PackageY);
    addChild(package, 1, PackageTag);
}

void ItemLayer::clearRight() {
    removeChildByTag(EquipmentTag);
}

// Does not remove an earlier panel; call `clearRight()` first when one may be there, or two would
// share `EquipmentTag`. The first handler opens a worn piece's card, the second delivers the slot
// picked for a waiting accessory.
void ItemLayer::buildRight() {
    Character* hero = getSelectedMember();
    if (!hero) return;
    EquipmentPanel::Handlers handlers{[this](int slot, Node* node) { openWornPiece(slot, node); },
                                      [this](int slot) { replaceEquipment(slot); }};
    Ptr<EquipmentPanel> panel = EquipmentPanel::create(Ptr<Character>(hero), std::move(handlers));
    if (!panel) return;
    panel->setPosition(EquipmentX, EquipmentY);
    addChild(panel, 1, EquipmentTag);
}

// Replaces the pop-up that is open, if any; a panel that could not be made leaves it in place.
void ItemLayer::showPanel(Ptr<CommonLayer> panel) {
    if (!panel) return;
    removeChildByTag(PanelTag);
    addChild(panel, TopZOrder, PanelTag);
}

void ItemLayer::openPackageItem(UserItem* item, Node* cell) {
    Ptr<Character> hero(getSelectedMember());
    if (!hero) return;
    // The cast decides the card: equipment gets the one with the wear and forge buttons, and
    // anything else gives null and falls through to the item card.
    if (Ptr<UserEquipment> piece{dynamic_cast<UserEquipment*>(item)}) {
        std::vector<EquipmentPopupPanel::Action> actions{
            {"system_equipment_word_takeon.png", PutOnSound, canWear(*hero, *piece),
             [this, piece] { replaceEquipment(piece.get()); }},
            {"system_equipment_word_refine.png", menu::PressSound, Archive::getInstance()->canForge(),
             [this, piece] { openForge(piece); }}};
        showPanel(
            EquipmentPopupPanel::create(piece, hero, besideNode(*cell, PieceCardDx), std::move(actions)));
        return;
    }
    // When the item card calls back, the package and the hero's side are both built again, since
    // using an item may change either.
    showPanel(ItemPopupPanel::create(Ptr<UserItem>(item), hero, besideNode(*cell, ItemCardDx), [this] {
        rebuildPackage();
        clearRight();
        buildRight();
    }));
}

// An empty slot, or no hero, returns before `touchedSlot_` is set, so the last touched slot is
// kept. The take-off button passes no slot of its own and relies on that field.
void ItemLayer::openWornPiece(int slot, Node* slotNode) {
    Ptr<Character> hero(getSelectedMember());
    Ptr<UserEquipment> piece(hero ? hero->getEquipment(slot) : nullptr);
    if (!piece) return;
    touchedSlot_ = slot;
    std::vector<EquipmentPopupPanel::Action> actions{
        {"system_equipment_word_takeoff.png", TakeOffSound, true, [this] { replaceEquipment(); }},
        {"system_equipment_word_refine.png", menu::PressSound, Archive::getInstance()->canForge(),
         [this, piece] { openForge(piece); }}};
    showPanel(
        EquipmentPopupPanel::create(piece, hero, besideNode(*slotNode, WornCardDx), std::move(actions)));
}

void ItemLayer::openForge(Ptr<UserEquipment> piece) {
    GameScene* scene = gameScene();
    if (!scene) return;
    // The forge is made inside the callback given to `close()`, not before. The callback captures
    // the scene and the piece rather than `this`, so it does not depend on this closing layer.
    close(CallFunc::create([scene, piece] { scene->showSystemLayer(ForgeLayer::create(piece)); }));
}

// Puts a piece on the selected hero. Whether it can be worn is asked again here, not taken from
// the state the card was opened with. An accessory that could go in either slot is parked in
// `waiting_`, and nothing is worn until the panel reports the slot to `replaceEquipment(int)`.
void ItemLayer::replaceEquipment(UserEquipment* piece) {
    Character* hero = getSelectedMember();
    if (!hero || !piece || !canWear(*hero, *piece)) return;
    int slot = wearSlotFor(*hero, *piece);
    if (slot == ChooseAccessorySlot) {
        waiting_ = Ptr<UserEquipment>(piece);
        if (EquipmentPanel* panel = getEquipmentPanel()) panel->chooseAccessorySlot();
        return;
    }
    hero->replaceEquipment(slot, Ptr<UserEquipment>(piece));
    afterChange();
}

// Takes off the piece in the slot whose card was opened last. Resetting the slot to -1 makes a
// second call do nothing until another worn piece is touched.
void ItemLayer::replaceEquipment() {
    Character* hero = getSelectedMember();
    if (!hero || touchedSlot_ < 0) return;
    hero->replaceEquipment(touchedSlot_, nullptr);
    touchedSlot_ = -1;
    afterChange();
}

// Finishes the choice begun by `replaceEquipment(UserEquipment*)`. The waiting piece is taken out
// of the field before any check, so a slot that is not one of the two accessory slots cancels the
// wait instead of leaving the piece for a later touch.
void ItemLayer::replaceEquipment(int slot) {
    Ptr<UserEquipment> piece = std::move(waiting_);
    waiting_ = nullptr;
    Character* hero = getSelectedMember();
    if (!hero || !piece || (slot != FirstAccessorySlot && slot != SecondAccessorySlot)) return;
    hero->replaceEquipment(slot, piece);
    afterChange();
}

// The right side is cleared before it is built because `buildRight()` only adds. The package
// follows, as putting on or taking off a piece can change what it lists.
void ItemLayer::afterChange() {
    clearRight();
    buildRight();
    rebuildPackage();
}

}  // namespace lodestar
