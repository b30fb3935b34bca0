/*
 * Carries out the story steps that give and take items, open a shop and charge a price, working on
 * the running Archive. An exec usually puts a box or shop on the screen and returns; the step ends
 * later, when the message box or the shop calls its execEnd. Item steps change the package in
 * exec, before the box appears, while PayMoneyEntity changes the purse in execEnd, after the box
 * is gone. Where there is nothing to wait for, exec calls execEnd itself so that the story does
 * not stall.
 */
#include "script/ItemEntities.h"

#include "commerce/ShopLayer.h"
#include "core/GameScene.h"
#include "script/MyMessageBox.h"
#include "script/OptionBox.h"
#include "state/Archive.h"

namespace lodestar {

namespace {

// A missing or non-array "items" gives an empty list, and elements that yield no item are skipped,
// so callers can dereference each entry.
std::vector<Ptr<UserItem>> readItems(const JsonValue& json) {
    std::vector<Ptr<UserItem>> items;
    JsonValue list = json.member("items");
    if (list.isArray())
        for (JsonValue element : list)
            if (Ptr<UserItem> item = UserItem::generate(element)) items.push_back(item);
    return items;
}

// Shows a box bound to the step; the step finishes when the box is dismissed.
template <class Show>
void showBox(ExecutableEntity* entity, Show show) {
    // The box keeps a counted reference to the step, so the step lives until the dismissal that
    // ends it. `show` runs before this function returns, which is why callers may capture locals
    // by reference.
    Ptr<MyMessageBox> box = MyMessageBox::create(Ptr<ExecutableEntity>(entity));
    show(*box);
}

}  // namespace

Ptr<GetItemResponseEntity> GetItemResponseEntity::parse(const JsonValue& json) {
    return create(readItems(json));
}

Ptr<GetItemResponseEntity> GetItemResponseEntity::create(std::vector<Ptr<UserItem>> items) {
    Ptr<GetItemResponseEntity> entity = make<GetItemResponseEntity>();
    entity->items_ = std::move(items);
    return entity;
}

// The box is shown even when no archive took the items. An empty list still opens a window, one
// row high and without rows, that has to be dismissed.
void GetItemResponseEntity::exec(Scene* scene) {
    if (Archive* archive = Archive::getInstance())
        for (const Ptr<UserItem>& item : items_)
            archive->obtainItem(*item);
    showBox(this, [this](MyMessageBox& box) { box.showItems(items_, true); });
}

Ptr<LoseItemResponseEntity> LoseItemResponseEntity::parse(const JsonValue& json) {
    return create(readItems(json));
}

Ptr<LoseItemResponseEntity> LoseItemResponseEntity::create(std::vector<Ptr<UserItem>> items) {
    Ptr<LoseItemResponseEntity> entity = make<LoseItemResponseEntity>();
    entity->items_ = std::move(items);
    return entity;
}

// Tries the full amount first and falls back to single pieces, relying on a refused loseItem
// taking nothing. With 5 listed and 3 owned, the first call is refused, three single ones succeed,
// the fourth is refused and count is 3.
std::vector<Ptr<UserItem>> LoseItemResponseEntity::takeItems() const {
    std::vector<Ptr<UserItem>> taken;
    Archive* archive = Archive::getInstance();
    if (!archive) return taken;
    for (const Ptr<UserItem>& item : items_) {
        ItemModel* record = item->getRecord();
        // Equipment leaves one piece at a time; the others all at once when enough are owned.
        int wanted = item->getAmount(), count = 0;
        if (archive->loseItem(record, wanted))
            count = wanted;
        else
            while (count < wanted && archive->loseItem(record, 1))
                ++count;
        // A new UserItem carries the count really taken, so the listed item keeps its own amount
        // for the next run.
        if (count > 0) taken.push_back(UserItem::create(Ptr<ItemModel>(record), count));
    }
    return taken;
}

void LoseItemResponseEntity::exec(Scene* scene) {
    std::vector<Ptr<UserItem>> taken = takeItems();
    if (taken.empty()) return execEnd(scene);
    showBox(this, [&taken](MyMessageBox& box) { box.showItems(taken, false); });
}

void NoItemResponseEntity::exec(Scene*) {
    showBox(this, [](MyMessageBox& box) { box.showEmptyChest(); });
}

Ptr<BusinessResponseEntity> BusinessResponseEntity::parse(const JsonValue& json) {
    Ptr<BusinessResponseEntity> entity = make<BusinessResponseEntity>();
    entity->wares_ = ShopLayer::readWares(json.member("items"));
    return entity;
}

void BusinessResponseEntity::exec(Scene* scene) {
    auto* game = dynamic_cast<GameScene*>(scene);
    // The callback's `self` keeps the step alive while the shop is open. The scene is captured as
    // a plain pointer, so the callback must run while that scene still exists.
    Ptr<BusinessResponseEntity> self(this);
    Ptr<ShopLayer> shop = game ? ShopLayer::create(wares_, [self, game] { self->execEnd(game); }) : nullptr;
    // Without a game scene (or a shop) there is nothing to wait for.
    if (!shop) return execEnd(scene);
    game->showSystemLayer(shop);
}

Ptr<OptionResponseEntity> OptionResponseEntity::create(Ptr<ExecutableEntity> child) {
    Ptr<OptionResponseEntity> entity = make<OptionResponseEntity>();
    entity->setChild(std::move(child));
    return entity;
}

void OptionResponseEntity::exec(Scene*) {
    OptionBox::create(Ptr<CompositeEntity>(this))->showHotelConfirm();
}

Ptr<PayMoneyEntity> PayMoneyEntity::create(int money, Ptr<ExecutableEntity> child) {
    Ptr<PayMoneyEntity> entity = make<PayMoneyEntity>();
    entity->money_ = money;
    entity->setChild(std::move(child));
    return entity;
}

// Only compares and announces; no coins move here. A purse equal to the price covers it.
void PayMoneyEntity::exec(Scene*) {
    Archive* archive = Archive::getInstance();
    const bool covered = archive && archive->getMoney() >= money_;
    showBox(this, [this, covered](MyMessageBox& box) {
        if (covered)
            box.show("失去金币" + std::to_string(money_), PaidWidth, Height);
        else
            box.show("金币不够", ShortWidth, Height);
    });
}

// The purse is compared again rather than remembered from exec. With 80 coins and a price of 50,
// 30 are left before the child runs, so the child already sees the reduced purse; with 40 coins,
// execPost goes on without the child.
void PayMoneyEntity::execEnd(Scene* scene) {
    Archive* archive = Archive::getInstance();
    if (!archive || archive->getMoney() < money_) return execPost(scene);
    archive->addMoney(-money_);
    execChild(scene);
}

}  // namespace lodestar
