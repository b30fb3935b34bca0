/*
 * Creates item records and fills them from JSON. The kind is decided first because it selects the
 * class; the virtual init then reads the common keys and, for usable items and equipment, the
 * parts held by their other base classes. A failed id check stops init early, and parse then
 * returns null instead of a half-filled item.
 */
#include "models/ItemModel.h"

#include "models/DataContext.h"

namespace lodestar {

// A range test on the enum's numeric values: it relies on the equipment kinds standing together,
// with Broadsword first and Accessories last, so a kind inserted between them counts as equipment.
bool ItemModel::isEquipmentType(ItemType type) {
    return static_cast<int>(type) >= static_cast<int>(ItemType::Broadsword) &&
           static_cast<int>(type) <= static_cast<int>(ItemType::Accessories);
}

// Relies on enum order in the same way, from Medicine to PetFood.
bool ItemModel::isCanUseItemType(ItemType type) {
    return static_cast<int>(type) >= static_cast<int>(ItemType::Medicine) &&
           static_cast<int>(type) <= static_cast<int>(ItemType::PetFood);
}

Ptr<ItemModel> ItemModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    ItemType type = getItemTypeFromSymbol(json.getString("type"));
    Ptr<ItemModel> item;
    if (isEquipmentType(type))
        item = make<EquipmentModel>();
    else if (isCanUseItemType(type))
        item = make<CanUseItemModel>();
    else
        item = make<ItemModel>();
    // The init methods do not read "type", so the kind has to be stored here.
    item->type_ = type;
    if (!item->init(json)) return nullptr;
    return item;
}

bool ItemModel::init(const JsonValue& json) {
    // The id is the key the record is listed under, so json must be the named member of its table,
    // not a bare object.
    std::optional<int> id = parseDecimal(json.name());
    if (!id) {
        DataContext::report("(member name)", "not a decimal item id; the item is left out");
        return false;
    }
    id_ = *id;
    name_ = json.getString("name");
    description_ = json.getString("description");
    imagePath_ = json.getString("imagePath");
    cost_ = json.getInt("cost", 0);
    return true;
}

bool CanUseItemModel::init(const JsonValue& json) {
    if (!ItemModel::init(json)) return false;
    // Each base has its own init, so the calls are qualified; an unqualified init(json) would call
    // this override again without end.
    HasEffects::init(json);
    CanUseModel::init(json);
    HasTargetBuff::init(json);
    animationName_ = json.getString("animationName");
    return true;
}

bool EquipmentModel::init(const JsonValue& json) {
    if (!ItemModel::init(json)) return false;
    HasOwnBuff::init(json);
    HasTargetBuff::init(json);
    HasAttributes::init(json);
    return true;
}

HasAttributes::AttributeMap EquipmentModel::getWearerBonuses() const {
    // Works on a copy, so the piece keeps its own level: a table of Level 10 and MaxHP 50 returns
    // only MaxHP 50.
    AttributeMap bonuses = attributes_;
    bonuses.erase(CharacterAttr::Level);
    return bonuses;
}

bool EquipmentModel::isWeapon() const {
    return type_ == ItemType::Broadsword || type_ == ItemType::Flute || type_ == ItemType::Sword;
}

bool EquipmentModel::isClothes() const {
    return type_ == ItemType::Armor_Man || type_ == ItemType::Armor_Woman;
}

}  // namespace lodestar
