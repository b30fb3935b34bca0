#include "menus/MenuCatalog.h"

#include "commerce/ChargeLayer.h"
#include "commerce/ExchangeLayer.h"
#include "commerce/MarketLayer.h"
#include "commerce/ShopLayer.h"
#include "menus/SettingLayer.h"
#include "platform/Json.h"

namespace lodestar {

namespace {

// The shop of a merchant whose wares the designer keeps in a data file of their own.
Ptr<Layer> designerShop() {
    Ptr<JsonDocument> doc = JsonDocument::parseAsset(MenuCatalog::ShopWaresFile);
    if (!doc || !doc->ok()) return nullptr;
    return ShopLayer::create(ShopLayer::readWares(doc->root().member("items")));
}

}  // namespace

const std::map<std::string, MenuCatalog::Maker>& MenuCatalog::entries() {
    static const std::map<std::string, Maker> table = {
        {"exchange", [] { return Ptr<Layer>(ExchangeLayer::create()); }},
        {"market", [] { return Ptr<Layer>(MarketLayer::create()); }},
        {"recharge", [] { return Ptr<Layer>(ChargeLayer::create()); }},
        {"settings", [] { return Ptr<Layer>(SettingLayer::create()); }},
        {"shop", designerShop},
    };
    return table;
}

std::string MenuCatalog::names() {
    std::string list;
    for (const auto& [name, make] : entries())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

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
