/*
 * Keeps one icon node per buff key and arranges the icons in rows. A refresh rebuilds the icons of
 * the keys it is given and leaves the others alone, then layout positions the whole group again.
 * The node tree owns the icons and icons_ holds plain pointers to them, so a child and its map
 * entry have to be removed together.
 */
#include "combat_ui/BuffGroupWidget.h"

#include <algorithm>

#include "combat/CombatBuff.h"
#include "combat/CombatItem.h"
#include "core/GameEnums.h"
#include "menus/MenuWidgets.h"
#include "models/BuffModel.h"
#include "platform/Sprite.h"

namespace lodestar {

namespace {
constexpr int DeathKey = static_cast<int>(BuffFlag::Death);
}

Ptr<BuffGroupWidget> BuffGroupWidget::create(bool party) {
    Ptr<BuffGroupWidget> w = make<BuffGroupWidget>();
    w->party_ = party;
    return w;
}

// Gives null when the buff, its model or its picture is missing; refresh then simply adds no icon.
Ptr<Node> BuffGroupWidget::makeIcon(const CombatItem& fighter, int key) {
    const CombatBuff* buff = fighter.findBuff(key);
    if (!buff || !buff->getModel()) return nullptr;
    Ptr<Sprite> icon = Sprite::createWithSpriteFrameName(buff->getModel()->getPath());
    if (!icon) return nullptr;  // a buff without a picture shows nothing
    icon->setScale(IconScale);
    const int floors = buff->getFloors();
    if (floors > 1) {
        // Counts 2 to 9 get the circle, 10 and above the rectangle.
        Ptr<Sprite> bg = Sprite::createWithSpriteFrameName(
            floors < CircleCounterBelow ? "buff_sumBg_circle.png" : "buff_sumBg_rectangle.png");
        const Size s = icon->getContentSize();
        // If the badge picture is missing, a plain node carries the number instead.
        Ptr<Node> counter = bg ? Ptr<Node>(bg) : Node::create();
        counter->setName("counter");
        counter->setScale(0.6f);
        counter->setPosition(s.width, s.height);
        if (Ptr<Label> n = menu::label(std::to_string(floors), CounterTextSize)) {
            const Size cs = counter->getContentSize();
            n->setPosition(cs.width / 2, cs.height / 2);
            counter->addChild(n);
        }
        icon->addChild(counter, 1);
    }
    return icon;
}

void BuffGroupWidget::refresh(const CombatItem& fighter, const std::set<int>& keys) {
    // Death outranks the other keys in the same set: nothing is built for them.
    if (keys.count(DeathKey)) {
        clear();
        return;
    }
    for (int key : keys) {
        auto it = icons_.find(key);
        if (it != icons_.end()) {
            // The old icon goes even if the buff is still held, because its counter was drawn for
            // the earlier count.
            removeChild(it->second);
            icons_.erase(it);
        }
        if (Ptr<Node> icon = makeIcon(fighter, key)) {
            icons_[key] = icon.get();
            addChild(icon);
        }
    }
    layout(fighter);
}

void BuffGroupWidget::clear() {
    for (auto& [key, icon] : icons_)
        removeChild(icon);
    icons_.clear();
}

Node* BuffGroupWidget::getIcon(int key) const {
    auto it = icons_.find(key);
    return it == icons_.end() ? nullptr : it->second;
}

void BuffGroupWidget::layout(const CombatItem& fighter) {
    std::vector<Node*> ordered;
    // The order comes from the fighter's buffs, since icons_ is sorted by key. Buffs without an
    // icon leave no gap.
    for (const auto& [key, buff] : fighter.getBuffs()) {
        auto it = icons_.find(key);
        if (it != icons_.end()) ordered.push_back(it->second);
    }
    const int count = int(ordered.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / PerRow, column = i % PerRow;
        // Five icons make rows of 3 and 2. Centred, the second row stands at x = -15 and 15; for
        // the party it starts at -30, then 0.
        const int inRow = std::min(PerRow, count - row * PerRow);
        const float x =
            party_ ? PartyStartX + Step * float(column) : Step * (float(column) - float(inRow - 1) / 2);
        ordered[size_t(i)]->setPosition(x, Step * float(row));
    }
}

}  // namespace lodestar
