/*
 * Builds market offers from JSON. parse picks the single or package class, whose init reads the
 * shared keys through MarketItem::init and then its own contents. Items resolve through ItemGrant
 * and pets through resolvePet; a reference that fails is reported, but the offer itself is kept.
 */
#include "models/MarketItem.h"

#include "models/DataContext.h"
#include "models/RoleModel.h"

namespace lodestar {

Ptr<MarketItem> MarketItem::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    Ptr<MarketItem> offer;
    if (json.getBool("isPackage", false))
        offer = make<MarketPackageItem>();
    else
        offer = make<MarketSingleItem>();
    if (!offer->init(json)) return nullptr;
    return offer;
}

bool MarketItem::init(const JsonValue& json) {
    id_ = json.getInt("id", 0);
    name_ = json.getString("name");
    imagePath_ = json.getString("imagePath");
    money_ = json.getInt("money", 0);
    moneyCost_ = json.getInt("moneyCost", 0);
    diamondCost_ = json.getInt("DiamondCost", 0);
    // Uses the same key and default as parse, so the flag agrees with the class that was made.
    package_ = json.getBool("isPackage", false);
    return true;
}

Ptr<PetModel> MarketItem::resolvePet(int id, std::string_view member) {
    // Id 0 means no pet was asked for, so it gives null without a report.
    if (id == 0) return nullptr;
    const DataCatalog* catalog = DataContext::catalog();
    // The cast yields null for a role that is not a PetModel, so a wrong kind, an unknown id and
    // an absent catalog all end in the same report.
    Ptr<PetModel> pet = catalog ? catalog->findRole(id).cast<PetModel>() : nullptr;
    if (!pet)
        DataContext::report(member, "role " + std::to_string(id) + " is not a pet; the pet slot is empty");
    return pet;
}

bool MarketSingleItem::init(const JsonValue& json) {
    MarketItem::init(json);
    // Tested first so that an offer without an "item" key, such as one selling only a pet, causes
    // no report.
    if (JsonValue item = json.member("item")) item_ = ItemGrant::read(item, "item");
    pet_ = resolvePet(json.getInt("pet", 0), "pet");
    return true;
}

bool MarketPackageItem::init(const JsonValue& json) {
    MarketItem::init(json);
    for (JsonValue entry : json.member("items"))
        if (auto grant = ItemGrant::read(entry, "items")) items_.push_back(std::move(*grant));
    // Unlike items, failed pets keep their place as null, so the list stays in step with the ids
    // and its readers must expect empty entries.
    for (JsonValue id : json.member("pets"))
        pets_.push_back(resolvePet(id.asInt(), "pets"));
    return true;
}

bool MarketItem_SystemCompare(const Ptr<MarketItem>& a, const Ptr<MarketItem>& b) {
    // The strict comparison gives false both ways for equal ids, as std::sort requires of its
    // ordering. Both pointers are dereferenced, so neither may be null.
    return a->getId() > b->getId();
}

}  // namespace lodestar
