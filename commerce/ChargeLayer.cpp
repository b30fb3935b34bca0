/*
 * Draws the recharge screen and routes its taps. build lays out the background, the close button,
 * the balance and eight entries, and each entry calls choose with its number. Packages go straight
 * to ChargeUtils, whose result comes back later through orderEnd; gift packs close this screen and
 * open another. The balance is read from GlobalData whenever it is drawn, so no copy of it is held
 * here.
 */
#include "commerce/ChargeLayer.h"

#include "commerce/ChargeRewardLayer.h"
#include "commerce/ChargeUtils.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "core/SceneLayers.h"
#include "menus/MenuWidgets.h"
#include "platform/InstantActions.h"

namespace lodestar {

namespace {
// From the centre: two columns of entries below the title, the balance in the top-right corner.
constexpr float ColumnX = 200, FirstRowY = 125, RowStep = 110;
// Half the background's size, measured from the centre, to place the close button inside its
// top-right corner.
constexpr float BackgroundHalfWidth = 450, BackgroundHalfHeight = 280;
const Vec2 DiamondsAt(330, 220);
constexpr float DiamondsSize = 20;
const char* const GiftPictures[] = {"recharge_listbox_gift1.png", "recharge_listbox_gift2.png"};
}  // namespace

Ptr<ChargeLayer> ChargeLayer::create() {
    return createWithInit<ChargeLayer>();
}

void ChargeLayer::registerFactory() {
    SceneFactories::get().chargeLayer = []() -> Ptr<Layer> { return create(); };
}

bool ChargeLayer::init() {
    if (!CommonLayer::init() || !useImage(Atlas)) return false;
    build();
    return true;
}

void ChargeLayer::rebuild() {
    // The old children go first because build adds new ones under the same tags, by which getEntry
    // and getDiamondsLabel find them.
    removeAllChildren();
    build();
}

void ChargeLayer::build() {
    addChild(menu::sprite("recharge_bg.png"), 0, BackgroundTag);
    if (Ptr<Button> closeButton =
            menu::button("recharge_button_close.png", menu::CloseSound, [this](Button*) { this->close(); })) {
        Size size = closeButton->getContentSize();
        closeButton->setPosition(BackgroundHalfWidth - size.width / 2 - menu::CloseInset,
                                 BackgroundHalfHeight - size.height / 2 - menu::CloseInset);
        addChild(closeButton, 1, CloseTag);
    }
    addChild(menu::label(std::to_string(GlobalData::getInstance()->getDiamond()), DiamondsSize,
                         Color4B::WHITE, DiamondsAt),
             1, DiamondsTag);
    for (int index = 1; index <= EntryCount; ++index) {
        // Entries 1 to 6 use packages 0 to 5, and entries 7 and 8 use gift pictures 0 and 1.
        const char* picture = index <= PackageCount ? ChargeUtils::packages()[index - 1].picture
                                                    : GiftPictures[index - PackageCount - 1];
        // Odd entries go left and even ones right, with a new row after every second one. Entry 1
        // lands at (-200, 125) and entry 8, in row 3, at (200, -205).
        Vec2 at((index % 2 ? -1 : 1) * ColumnX, FirstRowY - RowStep * ((index - 1) / 2));
        if (Ptr<Button> entry = menu::button(
                picture, menu::PressSound, [this, index](Button*) { choose(index); }, at))
            addChild(entry, 1, FirstEntryTag + index);
    }
}

void ChargeLayer::choose(int index) {
    if (index >= 1 && index <= PackageCount) {
        // The return value is not needed: a refused order changes nothing here, and an accepted
        // one reports through orderEnd.
        ChargeUtils::getInstance().charge(ChargeUtils::packages()[index - 1].productId);
        return;
    }
    if (index > EntryCount) return;
    // The gift pack replaces this screen as the system layer.
    int kind = index - PackageCount;
    // The scene is fetched before closing, and the callback captures it and the kind instead of
    // this layer, so it doesn't depend on the layer still existing. Entries 7 and 8 become kinds 1
    // and 2; kind 0 has no entry on this screen.
    GameScene* scene = gameScene();
    close(CallFunc::create([scene, kind] {
        if (scene) scene->showSystemLayer(ChargeRewardLayer::create(kind));
    }));
}

void ChargeLayer::orderEnd(bool credited) {
    // A failed order leaves the balance as it was, so the label is rewritten only after a credit.
    if (credited) getDiamondsLabel()->setString(std::to_string(GlobalData::getInstance()->getDiamond()));
}

}  // namespace lodestar
