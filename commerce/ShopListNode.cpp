/*
 * Builds one touchable row for a ware, with the icon as a second button inside the row's own. The
 * row takes the selecting callback and the icon the details callback, so the two touches stay
 * apart. The highlight is made hidden in init and only switched on and off afterwards.
 */
#include "commerce/ShopListNode.h"

#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
constexpr float IconX = 60, TextX = 120, NameDY = 16, PriceDY = -20, CoinSize = 30;
}

Ptr<ShopListNode> ShopListNode::create(Ptr<ItemModel> ware, Callback selected, Callback details) {
    return createWithInit<ShopListNode>(std::move(ware), std::move(selected), std::move(details));
}

bool ShopListNode::init(Ptr<ItemModel> ware, Callback selected, Callback details) {
    if (!ware) return false;
    ware_ = std::move(ware);
    Ptr<Sprite> frame = menu::sprite("shop_listbox.png");
    Size size = frame->getContentSize();
    setContentSize(size);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCallback(std::move(selected));
    setSoundName(LoadManager::audioPath(menu::PressSound));
    // Children are placed from the row's lower left corner, so this is the line the icon, name and
    // price are set against.
    float midY = size.height / 2;
    frame->setPosition(size.width / 2, midY);
    addChild(frame, 0, FrameTag);
    Ptr<Sprite> mark = menu::sprite("shop_boxSelected.png", Vec2(size.width / 2, midY));
    mark->setVisible(false);
    addChild(mark, 1, SelectedTag);
    addChild(menu::sprite("shop_item_box.png", Vec2(IconX, midY)), 1, IconBoxTag);
    // A ware whose icon button cannot be made still gets a row, with the empty box.
    if (Ptr<Button> icon = Button::create(ware_->getImagePath(), std::move(details))) {
        icon->setPosition(IconX, midY);
        addChild(icon, 2, IconTag);
    }
    addChild(menu::label(ware_->getName(), 24, menu::TextBrown, Vec2(TextX, midY + NameDY),
                         Vec2::ANCHOR_MIDDLE_LEFT),
             2, NameTag);
    addChild(menu::sprite("shop_icon_money.png", Vec2(TextX + CoinSize / 2, midY + PriceDY)), 2, CoinTag);
    // The coin spans x 120 to 150 and the figure starts 6 further, at 156.
    addChild(menu::label(std::to_string(ware_->getCost()), 20, menu::TextBrown,
                         Vec2(TextX + CoinSize + 6, midY + PriceDY), Vec2::ANCHOR_MIDDLE_LEFT),
             2, PriceTag);
    return true;
}

void ShopListNode::setSelected(bool selected) {
    // Needs a row whose init has succeeded, since the mark is not tested for null.
    getChildByTag(SelectedTag)->setVisible(selected);
}

}  // namespace lodestar
