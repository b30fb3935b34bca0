#pragma once

#include <string>

#include "models/ItemGrant.h"
#include "models/ItemModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"
#include "state/UserEnchant.h"

namespace lodestar {

// An owned item: its record and how many.
class UserItem : public Ref {
  public:
    static Ptr<UserItem> create(Ptr<ItemModel> record, int amount);
    // By the record's kind: equipment (amount ignored, optionally a random enchantment), a usable
    // item or a plain item. Null without a record.
    static Ptr<UserItem> generate(Ptr<ItemModel> record, int amount, bool randomEnchant);
    static Ptr<UserItem> generate(int id, int amount);
    // A grant of data ("id", "amount", and for equipment "enchantId" rolled afresh): rewards and
    // script steps. Null when the id is unknown.
    static Ptr<UserItem> generate(const JsonValue& json);
    // An item of a saved game. Null when the id is unknown.
    static Ptr<UserItem> parse(const JsonValue& json);
    // The item a mission reward or a market offer hands out: a fresh enchantment roll when the
    // grant names one, and the grant's own keys of the kind ("star"). Never worn.
    static Ptr<UserItem> fromGrant(const ItemGrant& grant);

    ~UserItem() override = default;
    virtual std::string toJsonString() const;
    virtual void init(const JsonValue& json) {}
    // A separate item with the same record and state; a copied piece of equipment is not worn.
    virtual Ptr<UserItem> copy() const;

    ItemModel* getRecord() const { return record_.get(); }
    int getId() const { return record_->getId(); }
    ItemType getType() const { return record_->getType(); }
    int getAmount() const { return amount_; }
    void setAmount(int amount) { amount_ = amount; }
    std::string getAmountString() const { return std::to_string(amount_); }

    UserItem() = default;

  protected:
    Ptr<ItemModel> record_;
    int amount_ = 0;
};

// Medicine, concealed weapons, forge and enchant materials, pet food.
class UserCanUseItem : public UserItem {
  public:
    static Ptr<UserCanUseItem> create(Ptr<ItemModel> record, int amount);
    CanUseItemModel* getCanUseRecord() const;
    Ptr<UserItem> copy() const override;
};

enum class ForgeResult { NoMaterial, Success, Failure, StarLost };

// One piece of equipment (amount 1): forge stars, an optional enchantment and who wears it.
class UserEquipment : public UserItem {
  public:
    // Null unless the record is equipment.
    static Ptr<UserEquipment> create(Ptr<ItemModel> record);
    // With enchantment `enchantId` rolled for the piece's level (none when 0 or unknown).
    static Ptr<UserEquipment> generate(Ptr<ItemModel> record, int enchantId);
    // A drop: three times in ten without enchantment, else a random kind and grade.
    static Ptr<UserEquipment> generate(Ptr<ItemModel> record, bool random);

    std::string toJsonString() const override;
    void init(const JsonValue& json) override;
    Ptr<UserItem> copy() const override;

    EquipmentModel* getEquipmentRecord() const;
    // The piece's required level (its record's Level attribute).
    int getLevel() const;
    UserEnchant* getEnchant() const { return enchant_.get(); }
    void setEnchant(Ptr<UserEnchant> enchant) { enchant_ = std::move(enchant); }
    int getStar() const { return star_; }
    void setStar(int star) { star_ = star < 0 ? 0 : star; }
    int getCharacterId() const { return characterId_; }
    void setCharacterId(int id) { characterId_ = id; }

    // Forge bonus of one listed attribute: value x star / 10, at least 1.
    int calculateStarAttr(CharacterAttr attr) const;
    int calculateForgeCost() const;
    // Success chance in percent of forging with `material`.
    int calculateForgeProbability(const UserItem& material) const;
    // Spends one material (and one protection item when given) from the package and rolls.
    ForgeResult forge(UserItem* material, UserItem* protection);

  private:
    Ptr<UserEnchant> enchant_;
    int star_ = 0;
    int characterId_ = 0;
};

}  // namespace lodestar
