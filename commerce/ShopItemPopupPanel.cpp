/*
 * Shows the details of an item, either a ware known just by its record or a piece the player owns.
 * Both create functions end in init(), where a null item_ marks the ware and leaves out the stars,
 * the amount and the sell button. describe() composes the text from the record's type and, for
 * owned pieces, from the item itself. Selling is not done here: the button closes the popup and
 * hands the item to the caller's callback.
 */
#include "commerce/ShopItemPopupPanel.h"

#include "commerce/TradeRules.h"
#include "core/GameEnums.h"
#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
constexpr float NameY = 210, TextTop = 175, TextX = -150, TextWidth = 300, StarsY = 180, StarStep = 30;
constexpr float SellY = -200;
constexpr int MaxStars = 10;

// Level is skipped because describe() prints the equipment's level on a line of its own.
std::string attributeLines(const HasAttributes::AttributeMap& attributes) {
    std::string lines;
    for (const auto& [attr, value] : attributes)
        if (attr != CharacterAttr::Level) lines += getAttrName(attr) + " +" + std::to_string(value) + "\n";
    return lines;
}

std::string effectLines(const CanUseItemModel& record) {
    std::string lines;
    for (const auto& effect : record.getEffects()) {
        std::string line = getAttrName(effect->getTargetAttribute());
        const auto& factors = effect->getFactors();
        auto constant = factors.find(CharacterAttr::Constant);
        // An effect without a constant factor is listed by its name alone.
        if (constant != factors.end()) {
            // The cast drops the fraction, so 5.8 is shown as " +5"; a negative value brings its
            // own minus sign, as in " -3".
            int value = int(constant->second);
            line += (value >= 0 ? " +" : " ") + std::to_string(value);
        }
        lines += line + "\n";
    }
    return lines.empty() ? "--无--\n" : lines;
}
}  // namespace

Ptr<ShopItemPopupPanel> ShopItemPopupPanel::createForWare(Ptr<ItemModel> ware) {
    return createWithInit<ShopItemPopupPanel>(std::move(ware), nullptr, nullptr);
}

Ptr<ShopItemPopupPanel> ShopItemPopupPanel::createForItem(Ptr<UserItem> item, Sell sell) {
    if (!item) return nullptr;
    // The record is fetched in its own statement, before `item` is moved from.
    Ptr<ItemModel> record(item->getRecord());
    return createWithInit<ShopItemPopupPanel>(record, std::move(item), std::move(sell));
}

std::string ShopItemPopupPanel::describe(const ItemModel& record, const UserItem* item) {
    std::string text = "类型：" + getItemTypeName(record.getType()) + "\n";
    if (auto* equipment = dynamic_cast<const EquipmentModel*>(&record)) {
        text += "等级：" + std::to_string(equipment->getLevel()) + "\n";
        text += "基本属性\n" + attributeLines(equipment->getAttributes());
        // `item` is null for a ware; the cast then gives null too, and the enchant's attributes
        // are left out.
        auto* piece = dynamic_cast<const UserEquipment*>(item);
        if (piece && piece->getEnchant())
            text += "附加属性\n" + attributeLines(piece->getEnchant()->getAttributes());
    } else if (auto* usable = dynamic_cast<const CanUseItemModel*>(&record)) {
        text += "使用效果\n" + effectLines(*usable);
    }
    // Owned equipment shows no amount, and a ware has none to show.
    if (item && !dynamic_cast<const UserEquipment*>(item)) text += "数量：" + item->getAmountString() + "\n";
    text += "物品说明\n" + record.getDescription();
    return text;
}

bool ShopItemPopupPanel::init(Ptr<ItemModel> record, Ptr<UserItem> item, Sell sell) {
    if (!record || !PopupPanel::init(true)) return false;
    record_ = std::move(record);
    item_ = std::move(item);
    Ptr<Sprite> window = menu::sprite("system_popupWindow_Equip.png");
    Size size = window->getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);
    addCloseButton(*window, "shop_button_close.png", CloseTag);
    window->addChild(menu::label(record_->getName(), 26, menu::TextBrown, centre + Vec2(0, NameY)), 1,
                     NameTag);
    auto* piece = dynamic_cast<UserEquipment*>(item_.get());
    float textTop = TextTop;
    if (piece) {
        // The forge stars over their empty places.
        Ptr<Node> stars = Node::create();
        for (int i = 0; i < MaxStars; ++i) {
            // Centres the ten places on the node: the first stands at -135, the last at 135.
            Vec2 at(StarStep * (float(i) - float(MaxStars - 1) / 2), 0);
            stars->addChild(
                menu::sprite(i < piece->getStar() ? "system_shop_star.png" : "shop_star_bg.png", at));
        }
        stars->setPosition(centre + Vec2(0, StarsY));
        window->addChild(stars, 1, StarsTag);
        // Moves the text from 175 down to 145 to make room for the row of stars.
        textTop -= StarStep;
    }
    if (Ptr<Label> text = menu::label(describe(*record_, item_.get()), 18, menu::TextBrown,
                                      centre + Vec2(TextX, textTop), Vec2::ANCHOR_TOP_LEFT)) {
        text->setMaxLineWidth(TextWidth);
        window->addChild(text, 1, TextTag);
    }
    // Needs an owned item, a callback and the consent of canSell(); otherwise the window has no
    // sell button.
    if (item_ && sell && canSell(*item_)) {
        UserItem* owned = item_.get();
        if (Ptr<Button> button = menu::button(
                "shop_word_sell.png", menu::PressSound,
                [this, sell, owned](Button*) {
                    // Holds the panel through close(), so item_, and with it the item that `owned`
                    // points to, lasts until sell() has returned. The popup is closed first, so
                    // the callback does not run with it still open.
                    Ptr<Node> keep(this);
                    close();
                    sell(owned);
                },
                centre + Vec2(0, SellY)))
            window->addChild(button, 1, SellTag);
    }
    dropIn(window, WindowTag);
    return true;
}

}  // namespace lodestar
