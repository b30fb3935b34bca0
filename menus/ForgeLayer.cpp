/*
 * Runs the forge screen as a small state machine: `mode_`, `piece_`, `stone_`, `blessed_` and
 * `fusionStone_` hold the player's choices, and the child panels are throwaway views made from
 * them. A touch comes in through a callback, changes a field, and then the part of the screen that
 * shows that field is built again. The forging itself is done by the free functions of the forge
 * rules, which work on the archive. While the star show plays, `playing_` turns input away, and a
 * full rebuild ends the show.
 */
#include "menus/ForgeLayer.h"

#include "commerce/MiniMarketLayer.h"
#include "core/Config.h"
#include "core/GameGlobals.h"
#include "menus/EquipmentPopupPanel.h"
#include "menus/MaterialChoosePanel.h"
#include "menus/MenuWidgets.h"
#include "menus/MoneyBar.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "state/Archive.h"
#include "state/ForgeRules.h"

namespace lodestar {

namespace {
// From the centre: the package on the left under its two tabs, the chosen piece or stone on the
// right under the money bar.
constexpr float PackageX = -275, PackageY = -45, RightX = 270, RightY = -45;
constexpr float TabY = 205, StrengthenTabX = -410, FusionTabX = -255;
const Vec2 CoinsAt(170, 205), DiamondsAt(400, 205);
// A piece's card opens to the right of its cell.
constexpr float CardDx = 250;
constexpr const char* RefusedSound = "sound26";

ItemModel* record(int id) {
    return Config::getInstance()->getItem(id).get();
}
// Null and an amount of 0 both mean that none is owned, so callers test for both.
UserItem* owned(int id) {
    return Archive::getInstance()->getUserItem(record(id));
}
}  // namespace

Ptr<ForgeLayer> ForgeLayer::create(Ptr<UserEquipment> piece) {
    return createWithInit<ForgeLayer>(std::move(piece));
}

// The archive is checked here because `build()` and the handlers use it without asking again. The
// atlases come before `build()`, whose sprites are named by the images in them.
bool ForgeLayer::init(Ptr<UserEquipment> piece) {
    if (!CommonLayer::init() || !Archive::getInstance()) return false;
    for (const char* atlas : Atlases)
        if (!useImage(atlas)) return false;
    piece_ = std::move(piece);
    build();
    return true;
}

// Takes down every child, an open pop-up included. The choices live in fields, not in the
// children, so they come back with the new panels.
void ForgeLayer::rebuild() {
    removeAllChildren();
    build();
}

void ForgeLayer::build() {
    // A stone or scroll used up since the last build leaves the slot or the box.
    if (stone_ && stone_->getAmount() <= 0) stone_ = nullptr;
    if (UserItem* scroll = owned(BlessingScrollId); !scroll || scroll->getAmount() <= 0) blessed_ = false;

    addChild(menu::sprite("system_window.png"), 0, WindowTag);
    // In this lambda the plain name `close` would mean the button being declared, hence
    // `this->close()`. Closing waits for the show because the action that ends it runs on this
    // layer.
    if (Ptr<Button> close = menu::button("system_cancel.png", menu::CloseSound, [this](Button*) {
            if (!playing_) this->close();
        })) {
        close->setPosition(menu::closeButtonPosition(*close));
        addChild(close, 2, CloseTag);
    }
    addChild(menu::sprite("system_titleBg_4.png", Vec2(0, menu::TitleY)), 1, TitleBgTag);
    addChild(menu::sprite("word_refine_title.png", Vec2(0, menu::TitleY)), 1, TitleTag);
    if (Ptr<MoneyBar> bar = MoneyBar::create(CoinsAt, DiamondsAt)) addChild(bar, 1, MoneyBarTag);
    if (Ptr<Label> hint = menu::hintLine()) addChild(hint, 1, HintTag);
    buildTabs();
    rebuildPackage();
    buildRight();
}

// Which image a tab wears depends on `mode_`, so both are replaced on each change of mode;
// removing them first keeps one child per tag.
void ForgeLayer::buildTabs() {
    removeChildByTag(StrengthenTabTag);
    removeChildByTag(FusionTabTag);
    bool strengthening = mode_ == Mode::Strengthen;
    if (Ptr<Button> tab = menu::button(
            strengthening ? "button_refine.png" : "button_refine_unselected.png", menu::PressSound,
            [this](Button*) { setMode(Mode::Strengthen); }, Vec2(StrengthenTabX, TabY)))
        addChild(tab, 1, StrengthenTabTag);
    if (Ptr<Button> tab = menu::button(
            strengthening ? "button_merge_unselected.png" : "button_merge.png", menu::PressSound,
            [this](Button*) { setMode(Mode::Fusion); }, Vec2(FusionTabX, TabY)))
        addChild(tab, 1, FusionTabTag);
}

// Touching the tab already open changes nothing, so the choices survive it. A real change drops
// the choices of both modes before the panels are built, or the new ones would show stale items.
void ForgeLayer::setMode(Mode mode) {
    if (playing_ || mode == mode_) return;
    mode_ = mode;
    piece_ = nullptr;
    stone_ = nullptr;
    blessed_ = false;
    fusionStone_ = 0;
    buildTabs();
    rebuildPackage();
    buildRight();
}

// A new package panel starts with no cell marked, so the current choice is marked again at the
// end. In fusion the choice is kept as an id and looked up afresh.
void ForgeLayer::rebuildPackage() {
    removeChildByTag(PackageTag);
    Ptr<ForgePackagePanel> package =
        ForgePackagePanel::create(mode_, [this](UserItem* item, Node* cell) { onPackageCell(item, cell); });
    if (!package) return;
    package->setPosition(PackageX, PackageY);
    addChild(package, 1, PackageTag);
    package->select(mode_ == Mode::Strengthen ? static_cast<UserItem*>(piece_.get()) : owned(fusionStone_));
}

// Both kinds of right panel go under `RightTag`, so one removal clears either of them. The panel
// is handed the choices as they are now; after changing `piece_`, `stone_`, `blessed_` or
// `fusionStone_`, call this again to show it.
void ForgeLayer::buildRight() {
    removeChildByTag(RightTag);
    Ptr<Node> right;
    if (mode_ == Mode::Strengthen) {
        ForgeDetailPanel::Handlers handlers{[this] { openStoneChooser(); }, [this] { onCheckBox(); },
                                            [this] { strengthen(); }, [this] { decompose(); }};
        right = ForgeDetailPanel::create({piece_, stone_, blessed_}, std::move(handlers));
    } else {
        ForgeMaterialSynthesisPanel::Handlers handlers{
            [this] { fuse(); },
            [this] {
                // The market is given the stone's distance from `FirstStoneId`: 0 for the first
                // stone, 2 for the third.
                if (fusionStone_) MiniMarketLayer::showMaterail(fusionStone_ - FirstStoneId);
            }};
        right = ForgeMaterialSynthesisPanel::create(fusionStone_, std::move(handlers));
    }
    if (!right) return;
    right->setPosition(RightX, RightY);
    addChild(right, 1, RightTag);
}

// While strengthening, a null item or one that is not equipment leaves the earlier piece chosen;
// in fusion, null clears the choice to 0. The stone and the blessing stay set when another piece
// is picked.
void ForgeLayer::rebuildLeft(UserItem* item) {
    if (mode_ == Mode::Strengthen) {
        auto* piece = dynamic_cast<UserEquipment*>(item);
        if (!piece) return;
        piece_ = Ptr<UserEquipment>(piece);
    } else {
        fusionStone_ = item ? item->getId() : 0;
    }
    if (ForgePackagePanel* package = getPackagePanel()) package->select(item);
    buildRight();
}

// A null stone empties the slot.
void ForgeLayer::buildForge(UserItem* stone) {
    if (mode_ != Mode::Strengthen) return;
    stone_ = Ptr<UserItem>(stone);
    buildRight();
}

// One pop-up is open at a time: the earlier one goes before the new one takes `PanelTag`. If the
// new panel could not be made, the earlier one stays.
void ForgeLayer::showPanel(Ptr<CommonLayer> panel) {
    if (!panel) return;
    removeChildByTag(PanelTag);
    addChild(panel, TopZOrder, PanelTag);
}

// A stone is chosen by the touch itself. A piece first opens its card, and only the card's button
// chooses it.
void ForgeLayer::onPackageCell(UserItem* item, Node* cell) {
    if (playing_) return;
    if (mode_ == Mode::Fusion) {
        rebuildLeft(item);
        return;
    }
    // The card's action captures this `Ptr`, which keeps the piece alive for as long as the card
    // may call back.
    Ptr<UserEquipment> piece(dynamic_cast<UserEquipment*>(item));
    if (!piece) return;
    EquipmentPopupPanel::Action select{"system_equipment_word_refine.png", "sound28", true,
                                       [this, piece] { rebuildLeft(piece.get()); }};
    showPanel(EquipmentPopupPanel::create(piece, nullptr, besideNode(*cell, CardDx), {select}));
}

// Clearing the box needs no scroll; ticking it does. Without one, the market opens instead and the
// right side is left alone, since `blessed_` has not changed. The scroll itself is not spent here
// but handed over in `strengthen()`.
void ForgeLayer::onCheckBox() {
    if (playing_) return;
    if (blessed_) {
        menu::playSound(menu::PressSound);
        blessed_ = false;
    } else if (UserItem* scroll = owned(BlessingScrollId); scroll && scroll->getAmount() > 0) {
        menu::playSound(menu::PressSound);
        blessed_ = true;
    } else {
        menu::playSound(RefusedSound);
        MiniMarketLayer::showMaterail(BlessingScrollId - FirstStoneId);
        return;
    }
    buildRight();
}

void ForgeLayer::openStoneChooser() {
    if (playing_) return;
    std::vector<int> stones;
    for (int id = FirstStoneId; id <= LastStoneId; ++id)
        stones.push_back(id);
    // The list runs in id order without gaps, so a stone's place in it equals its distance from
    // `FirstStoneId`, the number the other market calls pass. The amount is read when a stone is
    // touched, not when the chooser opens.
    showPanel(MaterialChoosePanel::create(MaterialChoosePanel::StoneLook, stones, [this](int slot, int id) {
        UserItem* stone = owned(id);
        if (stone && stone->getAmount() > 0) {
            menu::playSound(menu::PressSound);
            buildForge(stone);
        } else {
            menu::playSound(RefusedSound);
            MiniMarketLayer::showMaterail(slot);
        }
    }));
}

void ForgeLayer::strengthen() {
    Archive* archive = Archive::getInstance();
    if (playing_ || !piece_) return;
    UserItem* scroll = blessed_ ? owned(BlessingScrollId) : nullptr;
    // The `lodestar::` is needed: inside this method the plain name finds the member function, not
    // the rule.
    ForgeResult result = lodestar::strengthen(*archive, *piece_, stone_.get(), scroll);
    if (result == ForgeResult::NoMaterial) {
        buildRight();
        return;
    }
    // Saved before the show starts, so the outcome does not depend on the show playing to its end.
    archive->save();
    ForgeDetailPanel* detail = getDetailPanel();
    if (!detail) {
        rebuild();
        return;
    }
    // Set before the show and cleared in the callback. A choice made in between would rebuild the
    // right side and remove the very panel that is playing.
    playing_ = true;
    // The piece already has its new star count, while the panel still shows the old stars; the
    // panel plays the difference. The rebuild afterwards brings the money and the package up to
    // date and drops a stone or scroll that was used up.
    float seconds = detail->playStarChange(piece_->getStar());
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this] {
                                   playing_ = false;
                                   rebuild();
                               })));
}

// When the rule refuses, nothing on screen changes. Otherwise `piece_` is let go before the
// rebuilds, so that neither panel shows the broken piece as chosen.
void ForgeLayer::decompose() {
    if (playing_ || !piece_) return;
    if (!lodestar::decompose(*Archive::getInstance(), *piece_)) return;
    piece_ = nullptr;
    rebuildPackage();
    buildRight();
}

// `fusionStone_` is kept, so the same stone can be fused again at once. When its last one is used,
// the package has no cell left to mark, while the right side still shows the stone with its count.
void ForgeLayer::fuse() {
    if (playing_ || !fusionStone_) return;
    synthesize(*Archive::getInstance(), fusionStone_);
    rebuild();
}

}  // namespace lodestar
