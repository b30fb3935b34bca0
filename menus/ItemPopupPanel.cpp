/*
 * Builds an item's card window from its record and, for a medicine, adds a use button and the
 * state cards of the characters it reaches. Pressing the button runs use(), which applies the
 * medicine, refreshes the state cards, tells the opener and then either closes the panel or
 * updates the amount. init has to succeed first, because use() relies on the item and hero stored
 * there.
 */
#include "menus/ItemPopupPanel.h"

#include <algorithm>
#include <cmath>

#include "menus/EquipmentCard.h"
#include "menus/MenuWidgets.h"
#include "state/Archive.h"
#include "state/PackageUse.h"

namespace lodestar {

namespace {
// From the window's bottom-left corner.
constexpr float NameY = 430, IconX = 70, IconY = 360, InfoX = 130, AmountY = 375, TypeY = 345, BarY = 305;
constexpr float TextX = 30, EffectTop = 290, LineStep = 22, DescriptionWidth = 280, UseY = 44;
// The state cards stand beside the window, stacked downwards.
constexpr float CardStep = 186, CardGap = 10;
constexpr float ScreenHalfWidth = 568, ScreenHalfHeight = 320;
constexpr const char* UseSound = "sound15";

// Whole numbers are printed without decimals, and the tolerance absorbs float error: 0.15 * 100
// may come out slightly off 15 and still gives "15", while 12.5 gives "12.5".
std::string number(float value) {
    float rounded = std::round(value);
    if (std::fabs(value - rounded) < 0.001f) return std::to_string(int(rounded));
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}
}  // namespace

Ptr<ItemPopupPanel> ItemPopupPanel::create(Ptr<UserItem> item, Ptr<Character> hero, Vec2 at,
                                           std::function<void()> used) {
    return createWithInit<ItemPopupPanel>(std::move(item), std::move(hero), at, std::move(used));
}

// Only records that are a CanUseItemModel have effects; others give an empty list. A Constant
// factor of 50 ends the line with "+50", while a factor of 0.3 on another attribute is a share and
// ends it with "+30%".
std::vector<std::string> ItemPopupPanel::effectLines(const UserItem& item) {
    std::vector<std::string> lines;
    auto* record = dynamic_cast<const CanUseItemModel*>(item.getRecord());
    if (!record) return lines;
    for (const auto& effect : record->getEffects()) {
        std::string line = getAttrName(effect->getTargetAttribute()) + "  +";
        for (const auto& [attr, factor] : effect->getFactors())
            line += attr == CharacterAttr::Constant ? number(factor) : number(factor * 100) + "%";
        lines.push_back(line);
    }
    return lines;
}

bool ItemPopupPanel::init(Ptr<UserItem> item, Ptr<Character> hero, Vec2 at, std::function<void()> used) {
    Archive* archive = Archive::getInstance();
    if (!item || !hero || !archive || !PopupPanel::init(false) ||
        !useImage(CharacterStatePopupPanel::StatusAtlas))
        return false;
    // From here on the parameters are moved from, so the code below must read the members instead.
    item_ = std::move(item);
    hero_ = std::move(hero);
    used_ = std::move(used);
    const ItemModel* record = item_->getRecord();
    Ptr<Sprite> window = menu::sprite("system_popupWindow_Item.png");
    Size size = window->getContentSize();
    window->addChild(menu::label(record->getName(), 24, menu::TextBrown, Vec2(size.width / 2, NameY)), 1,
                     NameTag);
    window->addChild(menu::sprite("system_item_box.png", Vec2(IconX, IconY)), 1);
    window->addChild(menu::sprite(record->getImagePath(), Vec2(IconX, IconY)), 1);
    window->addChild(menu::label("数量：" + item_->getAmountString(), 18, menu::TextBrown,
                                 Vec2(InfoX, AmountY), Vec2::ANCHOR_MIDDLE_LEFT),
                     1, AmountTag);
    window->addChild(menu::label("类型：" + getItemTypeName(record->getType()), 18, menu::TextBrown,
                                 Vec2(InfoX, TypeY), Vec2::ANCHOR_MIDDLE_LEFT),
                     1);
    window->addChild(menu::sprite("system_bar1.png", Vec2(size.width / 2, BarY)), 1);

    float y = EffectTop;
    window->addChild(menu::label("使用效果", 18, menu::TextBrown, Vec2(TextX, y), Vec2::ANCHOR_TOP_LEFT), 1);
    y -= LineStep;
    std::vector<std::string> effects = effectLines(*item_);
    if (effects.empty()) effects.push_back("--无--");
    // Asks for the lines again because effects may now hold the "none" placeholder, which must
    // stay brown rather than bonus green.
    bool listed = !effectLines(*item_).empty();
    for (const std::string& line : effects) {
        window->addChild(menu::label(line, 18, listed ? equipment_card::BonusGreen : menu::TextBrown,
                                     Vec2(TextX, y), Vec2::ANCHOR_TOP_LEFT),
                         1, EffectTag);
        y -= LineStep;
    }
    window->addChild(menu::label("物品说明", 18, menu::TextBrown, Vec2(TextX, y - 4), Vec2::ANCHOR_TOP_LEFT),
                     1);
    if (Ptr<Label> about = menu::label(record->getDescription(), 16, menu::TextBrown,
                                       Vec2(TextX, y - 4 - LineStep), Vec2::ANCHOR_TOP_LEFT)) {
        about->setMaxLineWidth(DescriptionWidth);
        window->addChild(about, 1);
    }

    // Positions count from the middle of a 1136 by 640 screen. A window 300 wide asked for at x =
    // 500 is moved to 568 - 150 = 418, so its edge meets the screen's. The window must fit the
    // screen, since clamp needs its lower bound to be no higher than its upper.
    at.x = std::clamp(at.x, -ScreenHalfWidth + size.width / 2, ScreenHalfWidth - size.width / 2);
    at.y = std::clamp(at.y, -ScreenHalfHeight + size.height / 2, ScreenHalfHeight - size.height / 2);
    if (record->isMedicine()) {
        if (Ptr<Button> use = menu::button(
                "system_equipment_word_use.png", UseSound, [this](Button*) { this->use(); },
                Vec2(size.width / 2, UseY)))
            window->addChild(use, 2, UseTag);
        // The cards go on the roomier side of the window.
        std::vector<Character*> targets = medicineTargets(*archive, *item_, *hero_);
        // Uses the clamped position: a window right of the middle gets its cards on the left, and
        // one at 0 or less gets them on the right.
        float side = at.x > 0 ? -1.f : 1.f;
        for (size_t i = 0; i < targets.size(); ++i) {
            Ptr<CharacterStatePopupPanel> card = CharacterStatePopupPanel::create(Ptr<Character>(targets[i]));
            if (!card) continue;
            Size c = card->getContentSize();
            float x = at.x + side * (size.width / 2 + CardGap + c.width / 2);
            // The first card's top lines up with the window's. With a window 480 high at y = 0 and
            // cards 176 high, the centres are 240 - 88 = 152, then 152 - 186 = -34.
            float top = std::min(at.y + size.height / 2, ScreenHalfHeight) - c.height / 2;
            card->setPosition(x, top - CardStep * float(i));
            // cards_ holds plain pointers; the cards belong to the panel as its children. A card
            // that could not be made leaves a gap in the stack but no entry here.
            cards_.push_back(card.get());
            addChild(card, 1, FirstCardTag + int(i));
        }
    }
    window->setPosition(at);
    dropIn(window, WindowTag);
    return true;
}

void ItemPopupPanel::use() {
    // The opener's callback and close() may both drop references to this panel, and members are
    // still read after the callback.
    Ptr<Node> keep(this);
    // A medicine that was not used changes nothing: no card is rebuilt and the opener is not told.
    if (!useMedicine(*Archive::getInstance(), *item_, *hero_)) return;
    for (CharacterStatePopupPanel* card : cards_)
        card->rebuild();
    if (used_) used_();
    // Checked after the opener's callback, so the package is refreshed for the last use too,
    // before the card goes.
    if (item_->getAmount() <= 0) {
        close();
        return;
    }
    if (Node* window = getChildByTag(WindowTag))
        if (auto* amount = window->getChildByTag<Label>(AmountTag))
            amount->setString("数量：" + item_->getAmountString());
}

Button* ItemPopupPanel::getUseButton() const {
    Node* window = getChildByTag(WindowTag);
    return window ? window->getChildByTag<Button>(UseTag) : nullptr;
}

CharacterStatePopupPanel* ItemPopupPanel::getCard(size_t index) const {
    return index < cards_.size() ? cards_[index] : nullptr;
}

}  // namespace lodestar
