/*
 * Builds the battle's medicine chooser and the detail panel beside it. The chooser takes its
 * stacks from the archive once, at init, and lays them out as buttons in a scrolling grid. A tap
 * goes to select, which marks the cell and replaces the detail panel, handing it the fighter, the
 * item and the chosen handler. The detail's use button calls that handler with the item, while its
 * check box writes the quick-use choice straight to the fighter's character.
 */
#include "combat_ui/ItemChoosePanel.h"

#include <algorithm>
#include <cmath>

#include "combat/CombatItem.h"
#include "combat_ui/CombatUiStyle.h"
#include "core/GameEnums.h"
#include "menus/MenuWidgets.h"
#include "models/AttrEffect.h"
#include "models/ItemModel.h"
#include "platform/Button.h"
#include "platform/Director.h"
#include "platform/ScrollView.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "state/UserItem.h"

namespace lodestar {

namespace {
constexpr float WindowShiftX = -150, PopupGap = 10;
constexpr float PopupMargin = 24, LineStep = 30, NameSize = 24, TextSize = 18;

// Null when the fighter's role is not a Character; the quick-use code then reads as unticked and
// ignores taps.
Character* heroOf(const CombatItem& fighter) {
    return dynamic_cast<Character*>(fighter.getRole().get());
}

std::string formatNumber(float v) {
    const float r = std::round(v);
    // The tolerance hides float noise from the percent conversion: 15.00001 prints as 15, while
    // 12.5 keeps its one decimal.
    if (std::fabs(v - r) < 1e-4f) return std::to_string(int(r));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}
}  // namespace

const Color4B CombatItemPopupPanel::EffectColor(57, 211, 31, 255);

// ---- CombatItemPopupPanel

std::string CombatItemPopupPanel::effectLine(const AttrEffect& effect) {
    std::string line = getAttrName(effect.getTargetAttribute()) + "  +";
    // A Constant factor prints as it stands, so 50 gives 50; other factors are shares, so 0.15
    // gives 15%.
    for (const auto& [attr, factor] : effect.getFactors())
        line += attr == CharacterAttr::Constant ? formatNumber(factor) : formatNumber(factor * 100) + "%";
    return line;
}

Ptr<CombatItemPopupPanel> CombatItemPopupPanel::create(Ptr<CombatItem> fighter, Ptr<UserCanUseItem> item,
                                                       std::function<void(const Ptr<UserCanUseItem>&)> use) {
    Ptr<CombatItemPopupPanel> p = make<CombatItemPopupPanel>();
    if (!p->init(std::move(fighter), std::move(item), std::move(use))) return nullptr;
    return p;
}

bool CombatItemPopupPanel::init(Ptr<CombatItem> fighter, Ptr<UserCanUseItem> item,
                                std::function<void(const Ptr<UserCanUseItem>&)> use) {
    if (!fighter || !item || !item->getCanUseRecord()) return false;
    fighter_ = std::move(fighter);
    item_ = std::move(item);
    const CanUseItemModel& record = *item_->getCanUseRecord();
    Ptr<Sprite> window = Sprite::createWithSpriteFrameName("battle_popupWindow_item.png");
    // Without the window picture a fixed size keeps the layout below working.
    const Size ws = window ? window->getContentSize() : Size(360, 480);
    setContentSize(ws);
    if (window) {
        window->setAnchorPoint(Vec2(0, 0));
        addChild(window, 0, WindowTag);
    }
    // y is the centre line of the current row; it moves down by LineStep as rows are added, so
    // everything below depends on the order of these steps.
    float y = ws.height - PopupMargin - 10;
    // y is captured by reference, so each call writes on the row reached by then. The width limit
    // wraps text before the right margin, measured from the given x.
    auto text = [&](const std::string& words, float size, const Color4B& color, float x) {
        Ptr<Label> l = menu::label(words, size, color);
        if (!l) return;
        l->setAnchorPoint(Vec2(0, 0.5f));
        l->setPosition(x, y);
        l->setMaxLineWidth(ws.width - x - PopupMargin);
        addChild(l, 1);
    };
    if (Ptr<Sprite> icon = Sprite::createWithSpriteFrameName(record.getImagePath())) {
        icon->setPosition(PopupMargin + 40, y - 30);
        addChild(icon, 1);
    }
    const float textX = PopupMargin + 90;
    text(record.getName(), NameSize, Color4B::WHITE, textX);
    y -= LineStep;
    text("数量：" + item_->getAmountString(), TextSize, Color4B::WHITE, textX);
    y -= LineStep;
    text("类型：" + getItemTypeName(record.getType()), TextSize, Color4B::WHITE, textX);
    y -= LineStep;
    // The caption belongs to the box: if the button cannot be made, neither is added, but the row
    // stays reserved.
    if (Ptr<Button> box = Button::create("battle_checkbox.png", [this](Button*) { toggleQuickUse(); })) {
        box->setPosition(textX + 14, y);
        if (Ptr<Sprite> check = Sprite::createWithSpriteFrameName("battle_check.png")) {
            const Size s = box->getContentSize();
            check->setPosition(s.width / 2, s.height / 2);
            box->addChild(check, 1, CheckTag);
        }
        addChild(box, 2, CheckBoxTag);
        text("快捷使用", TextSize, Color4B::WHITE, textX + 40);
    }
    const Character* hero = heroOf(*fighter_);
    // The tick is not stored with the item: it is on when the character's shortcut slot holds this
    // item's id.
    quickUse_ = hero && hero->getAttribute(Character::ShortcutItemId) == item_->getId();
    // Looked up by tag because the box or its mark may not have been created.
    if (Node* box = getChildByTag(CheckBoxTag))
        if (Node* mark = box->getChildByTag(CheckTag)) mark->setVisible(quickUse_);
    y -= LineStep;
    if (Ptr<Sprite> bar = Sprite::createWithSpriteFrameName("battle_bar.png")) {
        bar->setPosition(ws.width / 2, y);
        addChild(bar, 1);
    }
    y -= LineStep;
    text("使用效果", TextSize, Color4B::WHITE, PopupMargin);
    // One row per effect, so the description's heading moves down with the number of effects.
    for (const Ptr<AttrEffect>& effect : record.getEffects()) {
        y -= LineStep;
        text(effectLine(*effect), TextSize, EffectColor, PopupMargin);
    }
    y -= LineStep;
    text("物品说明", TextSize, Color4B::WHITE, PopupMargin);
    y -= LineStep;
    text(record.getDescription(), TextSize, Color4B::WHITE, PopupMargin);
    if (Ptr<Button> useButton = Button::create("battle_word_use.png", [this, use](Button*) {
            if (use) use(item_);
        })) {
        useButton->setPosition(ws.width / 2, PopupMargin + useButton->getContentSize().height / 2);
        addChild(useButton, 2, UseTag);
    }
    return true;
}

void CombatItemPopupPanel::toggleQuickUse() {
    Character* hero = heroOf(*fighter_);
    if (!hero) return;
    quickUse_ = !quickUse_;
    // The character has a single shortcut slot: ticking this item replaces whatever was set
    // before, and unticking writes 0 for none.
    hero->setAttribute(Character::ShortcutItemId, quickUse_ ? item_->getId() : 0);
    if (Node* box = getChildByTag(CheckBoxTag))
        if (Node* mark = box->getChildByTag(CheckTag)) mark->setVisible(quickUse_);
}

// ---- ItemChoosePanel

std::vector<Ptr<UserCanUseItem>> ItemChoosePanel::listedItems() {
    // Without an archive the list is empty and the chooser opens with an empty grid. Stacks used
    // up to 0 are left out, and the archive's own order is kept.
    std::vector<Ptr<UserCanUseItem>> items;
    Archive* archive = Archive::getInstance();
    if (!archive) return items;
    for (const auto& [id, item] : archive->getCanUseItems())
        if (item->getAmount() > 0 && item->getRecord()->isMedicine()) items.push_back(item);
    return items;
}

Ptr<ItemChoosePanel> ItemChoosePanel::create(Ptr<CombatItem> fighter, Handlers handlers) {
    return createWithInit<ItemChoosePanel>(std::move(fighter), std::move(handlers));
}

bool ItemChoosePanel::init(Ptr<CombatItem> fighter, Handlers handlers) {
    if (!fighter) return false;
    fighter_ = std::move(fighter);
    handlers_ = std::move(handlers);
    setCascadeOpacityEnabled(true);
    const Size ws = CombatUiStyle::addChooserWindow(*this, "combat_title_item.png", WindowShiftX, [this] {
        if (handlers_.closed) handlers_.closed();
    });
    items_ = listedItems();
    // Rounds up to whole rows: 11 items give (11 + 4) / 5 = 3, and no items give 0.
    const int rows = (int(items_.size()) + Columns - 1) / Columns;
    // The container is at least as tall as the view, so short lists still start at the top: 3 rows
    // need 270 and get 380, 5 rows get 450.
    const float height = std::max(ListHeight, CellStep * float(rows));
    Ptr<Node> container = Node::create();
    container->setContentSize(Size(ListWidth, height));
    for (size_t i = 0; i < items_.size(); ++i) {
        Ptr<Button> cell = Button::create("battle_item_box.png", [this, i](Button*) { select(i); });
        if (!cell) continue;
        const Size cs = cell->getContentSize();
        // Five cells of 90 fill 450 of the 460 points, leaving 5 on each side, so the first column
        // centres on 50. Rows count down from the top because y grows upwards.
        cell->setPosition(CellStep * (float(i % Columns) + 0.5f) + (ListWidth - CellStep * Columns) / 2,
                          height - CellStep * (float(i / Columns) + 0.5f));
        if (Ptr<Sprite> icon = Sprite::createWithSpriteFrameName(items_[i]->getRecord()->getImagePath())) {
            icon->setPosition(cs.width / 2, cs.height / 2);
            cell->addChild(icon, 1);
        }
        // A single item shows no number.
        if (items_[i]->getAmount() > 1) {
            if (Ptr<Label> count = menu::label(items_[i]->getAmountString(), CountTextSize)) {
                count->setPosition(cs.width - 14, 12);
                count->enableOutline(Color4B(0, 0, 0, 255), 1);
                cell->addChild(count, 2);
            }
        }
        // A plain pointer is enough here, since the container holds the cell as its child.
        cells_.push_back(cell.get());
        container->addChild(cell);
    }
    Ptr<ScrollView> list = ScrollView::create(Size(ListWidth, ListHeight), container);
    list->setPosition((ws.width - ListWidth) / 2, (ws.height - ListHeight) / 2 - 20);
    // Scrolls to the top row: with a height of 450 the offset is 380 - 450 = -70, and with the
    // minimum height it is 0.
    list->setContentOffset(Vec2(0, ListHeight - height));
    addChild(list, 1, ListTag);
    return true;
}

CombatItemPopupPanel* ItemChoosePanel::getPopup() const {
    return getChildByTag<CombatItemPopupPanel>(PopupTag);
}

void ItemChoosePanel::select(size_t index) {
    if (index >= cells_.size()) return;
    // Clearing every cell first keeps at most one marked, without remembering the previous choice.
    for (Button* cell : cells_)
        cell->removeChildByTag(SelectedTag);
    Button* cell = cells_[index];
    if (Ptr<Sprite> mark = Sprite::createWithSpriteFrameName("battle_item_box_selected.png")) {
        const Size cs = cell->getContentSize();
        mark->setPosition(cs.width / 2, cs.height / 2);
        cell->addChild(mark, 3, SelectedTag);
    }
    // The old detail goes first, so that PopupTag finds only the new one. Tapping the same cell
    // again rebuilds it with the current amount.
    removeChildByTag(PopupTag);
    Ptr<CombatItemPopupPanel> popup = CombatItemPopupPanel::create(fighter_, items_[index], handlers_.chosen);
    if (!popup) return;
    // Placed just past the panel's right edge and centred on its height.
    popup->setPosition(getContentSize().width + PopupGap,
                       (getContentSize().height - popup->getContentSize().height) / 2);
    addChild(popup, 5, PopupTag);
}

}  // namespace lodestar
