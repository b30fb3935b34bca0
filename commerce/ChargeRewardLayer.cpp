/*
 * Shows one gift pack, with its picture, a list of its contents and a buy button. The kind given
 * to init selects the pack, and build, buy and orderEnd all look it up again through ChargeUtils.
 * Buying only starts an order; the result arrives later in orderEnd, which may close the screen.
 */
#include "commerce/ChargeRewardLayer.h"

#include "commerce/ChargeLayer.h"
#include "commerce/ChargeUtils.h"
#include "core/Config.h"
#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
constexpr float PictureHalfWidth = 380, PictureHalfHeight = 240;
constexpr float ContentsY = 40, ContentsSize = 24, BuyY = -160, BuySize = 30;
const Size BuyArea(300, 90);

// What the pack holds, one line each.
std::string contents(const ChargeUtils::GiftPack& pack) {
    // Builds the text in a fixed order: diamonds, coins, items, pet. Pack 2 holds no diamonds, so
    // its text starts with its 1000 coins.
    std::string text;
    if (pack.diamonds) text += std::to_string(pack.diamonds) + "宝石\n";
    text += std::to_string(pack.coins) + "金币\n";
    // An id that the item data lacks gets no line, just as crediting the pack skips it.
    for (const auto& [id, amount] : pack.items) {
        Ptr<ItemModel> item = Config::getInstance()->getItem(id);
        if (item) text += item->getName() + " x" + std::to_string(amount) + "\n";
    }
    if (pack.pet)
        if (Ptr<RoleModel> pet = Config::getInstance()->getRole(pack.pet))
            text += "宠物 " + pet->getName() + "\n";
    // Every line above ends in a line break, so the last one is cut off.
    if (!text.empty()) text.pop_back();
    return text;
}
}  // namespace

Ptr<ChargeRewardLayer> ChargeRewardLayer::create(int kind) {
    return createWithInit<ChargeRewardLayer>(kind);
}

bool ChargeRewardLayer::init(int kind) {
    // The range is checked here because giftPack answers an out-of-range kind with pack 0, which
    // would show and sell the wrong pack.
    if (kind < 0 || kind >= ChargeUtils::GiftKinds || !CommonLayer::init() || !useImage(ChargeLayer::Atlas))
        return false;
    // Must be set before build, which picks the pack by it.
    kind_ = kind;
    build();
    return true;
}

void ChargeRewardLayer::rebuild() {
    removeAllChildren();
    build();
}

void ChargeRewardLayer::build() {
    const ChargeUtils::GiftPack& pack = ChargeUtils::giftPack(kind_);
    addChild(menu::sprite(pack.picture), 0, PictureTag);
    if (Ptr<Button> closeButton =
            menu::button("giftPacks_close.png", menu::CloseSound, [this](Button*) { this->close(); })) {
        Size size = closeButton->getContentSize();
        closeButton->setPosition(PictureHalfWidth - size.width / 2 - menu::CloseInset,
                                 PictureHalfHeight - size.height / 2 - menu::CloseInset);
        addChild(closeButton, 1, CloseTag);
    }
    addChild(menu::label(contents(pack), ContentsSize, Color4B::WHITE, Vec2(0, ContentsY)), 1, ContentsTag);
    // This button is made directly instead of through menu::button, so its callback has to play
    // the press sound itself.
    Ptr<Button> area = Button::createWithSize(BuyArea, [this](Button*) {
        menu::playSound(menu::PressSound);
        buy();
    });
    area->setPosition(0, BuyY);
    // The label is a child of the button, so it is placed at half the button's size, (150, 45), to
    // sit in the middle.
    area->addChild(menu::label("购买 ¥" + std::to_string(pack.amount), BuySize, Color4B::WHITE,
                               Vec2(BuyArea.width / 2, BuyArea.height / 2)));
    addChild(area, 1, BuyTag);
}

void ChargeRewardLayer::buy() {
    // While another order is open, charge refuses and the tap has no effect.
    ChargeUtils::getInstance().charge(ChargeUtils::giftPack(kind_).productId);
}

void ChargeRewardLayer::orderEnd(bool credited) {
    // Packs 0 and 2 carry a mission and close once credited. Pack 1 has none and stays open to be
    // bought again, and a failed order leaves any pack open for another try.
    if (credited && ChargeUtils::giftPack(kind_).mission) close();
}

}  // namespace lodestar
