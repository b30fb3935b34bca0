/*
 * Holds the catalogue of products and carries each order from request to credit. install must run
 * first, as it gives the service the product list and the result handler. charge then records the
 * product in pending_ and places the order, and the service's answer reaches orderEnd, which
 * credits the account, updates the screen showing and reports the outcome in a message box.
 * Diamonds and the recharge total go to GlobalData, while a pack's coins, items, pet and mission
 * mark go to Archive.
 */
#include "commerce/ChargeUtils.h"

#include <cstdio>

#include "commerce/ChargeLayer.h"
#include "commerce/ChargeRewardLayer.h"
#include "core/Config.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "platform/Director.h"
#include "platform/PurchaseService.h"
#include "script/MyMessageBox.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
constexpr float FailureWidth = 300, FailureHeight = 130;

const ChargeUtils::Package* findPackage(const std::string& productId) {
    // The returned pointer stays valid because packages() hands out a static list that is not
    // changed.
    for (const ChargeUtils::Package& p : ChargeUtils::packages())
        if (productId == p.productId) return &p;
    return nullptr;
}

// Gives -1 for a product that is no gift pack. Kind 0 is a valid answer, so callers must compare
// with zero and not test for truth.
int findGiftKind(const std::string& productId) {
    for (int kind = 0; kind < ChargeUtils::GiftKinds; ++kind)
        if (productId == ChargeUtils::giftPack(kind).productId) return kind;
    return -1;
}

// The price the sandbox store shows: the recharge amount in yuan.
std::string price(int amount) {
    return "¥" + std::to_string(amount);
}
}  // namespace

const std::vector<ChargeUtils::Package>& ChargeUtils::packages() {
    static const std::vector<Package> list = {
        {"recharge_listbox_98.png", "kqv_3", 98, 1078},   {"recharge_listbox_30.png", "kqv_2", 30, 330},
        {"recharge_listbox_648.png", "kqv_6", 648, 8168}, {"recharge_listbox_328.png", "kqv_5", 328, 3968},
        {"recharge_listbox_198.png", "kqv_4", 198, 2268}, {"recharge_listbox_6.png", "kqv_1", 6, 66},
    };
    return list;
}

const ChargeUtils::GiftPack& ChargeUtils::giftPack(int kind) {
    static const GiftPack packs[GiftKinds] = {
        {"giftPacks_gift_1.png", "kqd_10", 6, 60, 1000, {{50301, 10}, {20404, 5}}, 15, 89006},
        {"giftPacks_gift_2.png",
         "kqv_8",
         18,
         100,
         2000,
         {{50006, 10}, {50301, 10}, {20404, 5}, {50005, 5}, {50105, 5}},
         0,
         0},
        {"giftPacks_gift_3.png", "kqv_11", 68, 0, 1000, {{50301, 10}, {50105, 10}}, 13, 89007},
    };
    // A kind out of range falls back to pack 0, so the reference is valid for any argument.
    return packs[kind >= 0 && kind < GiftKinds ? kind : 0];
}

bool ChargeUtils::isGiftBought(int kind) {
    const GiftPack& pack = giftPack(kind);
    Archive* archive = Archive::getInstance();
    // Pack 1 has mission 0 and so never counts as bought. Without an archive the answer is false
    // for every kind.
    return pack.mission && archive && archive->getMissionStatus(pack.mission) == BoughtStatus;
}

ChargeUtils& ChargeUtils::getInstance() {
    static ChargeUtils utils;
    return utils;
}

void ChargeUtils::install(PurchaseService& service) {
    std::vector<PurchaseService::Product> products;
    // Builds the title and price from the same table that credit pays from: kqv_3 is listed with
    // 1078 diamonds at ¥98.
    for (const Package& p : packages())
        products.push_back({p.productId, std::to_string(p.diamonds) + "宝石", price(p.amount)});
    const char* giftTitles[GiftKinds] = {"首充礼包", "超值礼包", "豪华礼包"};
    for (int kind = 0; kind < GiftKinds; ++kind)
        products.push_back({giftPack(kind).productId, giftTitles[kind], price(giftPack(kind).amount)});
    service.setProducts(std::move(products));
    service.setResultHandler([this](bool success) { orderEnd(success); });
    service_ = &service;
}

bool ChargeUtils::charge(const std::string& productId) {
    // Refuses before install has run, while an order is open, and for an id found in neither
    // table.
    if (!service_ || pending_ || (!findPackage(productId) && findGiftKind(productId) < 0)) return false;
    // Set before the service is called, so that a result delivered during the call itself still
    // finds its order.
    pending_ = productId;
    service_->order(productId);
    return true;
}

const std::string& ChargeUtils::getPendingProductId() const {
    // The empty string is static because the method returns a reference, which has to outlive the
    // call.
    static const std::string none;
    return pending_ ? *pending_ : none;
}

bool ChargeUtils::credit(const std::string& productId) {
    GlobalData* account = GlobalData::getInstance();
    if (const Package* package = findPackage(productId)) {
        // addDiamond comes first because it can refuse; nothing else has been changed by then, so
        // returning false means nothing was credited.
        if (!account->addDiamond(package->diamonds)) return false;
        account->recharge(package->amount);
        account->save();
        return true;
    }
    int kind = findGiftKind(productId);
    Archive* archive = Archive::getInstance();
    // A gift pack needs an archive to receive its contents, so this is checked before any diamonds
    // are added. The packages above don't touch the archive and work without one.
    if (kind < 0 || !archive) return false;
    const GiftPack& pack = giftPack(kind);
    if (!account->addDiamond(pack.diamonds)) return false;
    account->recharge(pack.amount);
    account->save();
    // A mark, not a mission of the log: the status is set as it is.
    if (pack.mission) archive->addMissionStatus(pack.mission, BoughtStatus);
    archive->addMoney(pack.coins);
    // An id missing from the item data is logged and skipped, and the rest of the pack is still
    // handed over.
    for (const auto& [id, amount] : pack.items) {
        if (Ptr<ItemModel> item = Config::getInstance()->getItem(id))
            archive->obtainItem(item.get(), amount);
        else
            std::fprintf(stderr, "lodestar: gift pack %d holds item %d, which the data does not know\n", kind,
                         id);
    }
    if (pack.pet) archive->petJoin(pack.pet);
    archive->save();
    return true;
}

void ChargeUtils::orderEnd(bool success) {
    // A result with no open order is ignored, so a repeated result for the same order credits
    // nothing more.
    if (!pending_) return;
    // The id is moved out and the order closed before crediting, so a new order can be placed from
    // here on.
    std::string productId = std::move(*pending_);
    pending_.reset();
    // credit runs only after a success. A sale that succeeded but could not be credited is
    // reported below as a failure.
    bool credited = success && credit(productId);
    bool gift = findGiftKind(productId) >= 0;

    // The screen that asked is refreshed when it is still the one shown.
    auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    // With no game scene running there is no screen to refresh, and both casts below yield null. A
    // gift pack screen is told only about its own product, while the recharge screen is told about
    // every order.
    Layer* shown = scene ? scene->getFirstLayer() : nullptr;
    if (auto* charge = dynamic_cast<ChargeLayer*>(shown))
        charge->orderEnd(credited);
    else if (auto* reward = dynamic_cast<ChargeRewardLayer*>(shown);
             reward && productId == giftPack(reward->getKind()).productId)
        reward->orderEnd(credited);

    if (credited)
        MyMessageBox::show(gift ? "购买成功" : "支付成功");
    else
        MyMessageBox::create()->show(
            gift ? "购买失败\n如有问题请反馈\n谢谢支持" : "支付失败\n如有问题请反馈\n谢谢支持", FailureWidth,
            FailureHeight);
}

}  // namespace lodestar
