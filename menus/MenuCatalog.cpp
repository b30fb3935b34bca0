/*
 * Maps menu names to functions that make their screens, so callers can open a screen by name
 * without knowing its class. make() looks the name up, runs its maker and reports failure as a
 * null screen with an optional message. A screen is made afresh on each call; only the table
 * itself is kept.
 */
#include "menus/MenuCatalog.h"

#include "commerce/ChargeLayer.h"
#include "commerce/ExchangeLayer.h"
#include "commerce/MarketLayer.h"
#include "commerce/ShopLayer.h"
#include "menus/AcupointLayer.h"
#include "menus/ForgeLayer.h"
#include "menus/ItemLayer.h"
#include "menus/MissionLayer.h"
#include "menus/PetLayer.h"
#include "menus/SettingLayer.h"
#include "menus/StatusLayer.h"
#include "menus/TalentLayer.h"
#include "platform/Json.h"
#include "title/ArchiveLayer.h"
#include "title/DailyRewardLayer.h"
#include "tower/TowerLayer.h"

namespace lodestar {

namespace {

// The shop of a merchant whose wares the designer keeps in a data file of their own.
Ptr<Layer> designerShop() {
    // A wares file that is absent or does not parse gives no shop, which make() reports as a menu
    // that cannot be made.
    Ptr<JsonDocument> doc = JsonDocument::parseAsset(MenuCatalog::ShopWaresFile);
    if (!doc || !doc->ok()) return nullptr;
    return ShopLayer::create(ShopLayer::readWares(doc->root().member("items")));
}

}  // namespace

const std::map<std::string, MenuCatalog::Maker>& MenuCatalog::entries() {
    // Built on the first call and shared from then on. Each maker converts to Ptr<Layer> so that
    // different screen classes fit one type. "load" and "save" share a class and differ in its
    // argument.
    static const std::map<std::string, Maker> table = {
        {"acupoint", [] { return Ptr<Layer>(AcupointLayer::create()); }},
        {"daily", [] { return Ptr<Layer>(DailyRewardLayer::create()); }},
        {"exchange", [] { return Ptr<Layer>(ExchangeLayer::create()); }},
        {"forge", [] { return Ptr<Layer>(ForgeLayer::create()); }},
        {"item", [] { return Ptr<Layer>(ItemLayer::create()); }},
        {"load", [] { return Ptr<Layer>(ArchiveLayer::create(false)); }},
        {"market", [] { return Ptr<Layer>(MarketLayer::create()); }},
        {"mission", [] { return Ptr<Layer>(MissionLayer::create()); }},
        {"pet", [] { return Ptr<Layer>(PetLayer::create()); }},
        {"recharge", [] { return Ptr<Layer>(ChargeLayer::create()); }},
        {"save", [] { return Ptr<Layer>(ArchiveLayer::create()); }},
        {"settings", [] { return Ptr<Layer>(SettingLayer::create()); }},
        {"shop", designerShop},
        {"status", [] { return Ptr<Layer>(StatusLayer::create()); }},
        {"talent", [] { return Ptr<Layer>(TalentLayer::create()); }},
        {"tower", [] { return Ptr<Layer>(TowerLayer::create()); }},
    };
    return table;
}

// The map is sorted by key, so the names come out in alphabetical order, starting "acupoint,
// daily".
std::string MenuCatalog::names() {
    std::string list;
    for (const auto& [name, make] : entries())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// error may be null and is written only on failure, so a caller should test the returned screen
// and not the text.
Ptr<Layer> MenuCatalog::make(const std::string& name, std::string* error) {
    auto it = entries().find(name);
    if (it == entries().end()) {
        if (error) *error = "there is no menu \"" + name + "\" (known: " + names() + ")";
        return nullptr;
    }
    Ptr<Layer> screen = it->second();
    if (!screen && error) *error = "the menu \"" + name + "\" cannot be made";
    return screen;
}

}  // namespace lodestar
