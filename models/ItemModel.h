#pragma once

#include <string>

#include "core/GameEnums.h"
#include "models/CanUseModel.h"
#include "models/HasAttributes.h"
#include "models/HasEffects.h"
#include "models/HasOwnBuff.h"
#include "models/HasTargetBuff.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// An item of item.dat: one member whose name is the item id. The kind ("type") picks the class:
// equipment kinds give EquipmentModel, usable kinds CanUseItemModel, MissionItem and Others a
// plain ItemModel.
class ItemModel : public Ref {
  public:
    // Null for a null value or a member name that is not a decimal id (reported).
    static Ptr<ItemModel> parse(const JsonValue& json);

    // Reads the id from the member name, then "name", "description", "imagePath", "cost".
    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    ItemType getType() const { return type_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    const std::string& getImagePath() const { return imagePath_; }
    int getCost() const { return cost_; }  // price in coins

    static bool isEquipmentType(ItemType type);
    static bool isCanUseItemType(ItemType type);
    bool isEquipment() const { return isEquipmentType(type_); }
    bool isCanUseItem() const { return isCanUseItemType(type_); }
    bool isMedicine() const { return type_ == ItemType::Medicine || type_ == ItemType::RemoveDebuffMedicine; }

  protected:
    int id_ = 0;
    ItemType type_ = ItemType::Broadsword;
    std::string name_;
    std::string description_;
    std::string imagePath_;
    int cost_ = 0;
};

// Medicine, remove-debuff medicine, concealed weapons, forge and enchant materials, pet food.
class CanUseItemModel : public ItemModel, public CanUseModel, public HasEffects, public HasTargetBuff {
  public:
    // Order: item keys, effects, targeting, target buffs, "animationName".
    bool init(const JsonValue& json) override;
    // The combat script played on use; empty means combat's default one.
    const std::string& getAnimationName() const { return animationName_; }

  private:
    std::string animationName_;
};

// Weapons, clothes, shoes and accessories. The attribute table holds the bonuses for the wearer
// and, under Level, the piece's own level (never given to the wearer).
class EquipmentModel : public ItemModel, public HasOwnBuff, public HasTargetBuff, public HasAttributes {
  public:
    // Order: item keys, own buffs, target buffs, attributes.
    bool init(const JsonValue& json) override;

    int getLevel() const { return getAttribute(CharacterAttr::Level); }
    // The attribute table without Level: what the piece gives its wearer before forge stars.
    HasAttributes::AttributeMap getWearerBonuses() const;

    bool isWeapon() const;
    bool isClothes() const;
    bool isShoes() const { return type_ == ItemType::Shoes; }
    bool isAccessories() const { return type_ == ItemType::Accessories; }
};

}  // namespace lodestar
