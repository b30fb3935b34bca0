/*
 * Builds owned items from records, ids, data grants and saves, and forges equipment. The factories
 * end in the create function of the class that fits the record and return null without one, so the
 * accessors can use the record unchecked. What belongs to a single piece, such as stars, wearer
 * and enchantment, is read afterwards by the virtual init. Forging takes its chance from the piece
 * as it stands, spends the materials through Archive and only then changes the stars.
 */
#include "state/UserItem.h"
#include "state/LoadedValue.h"

#include "core/Config.h"
#include "core/GameRand.h"
#include "platform/JsonWriter.h"
#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar {

Ptr<UserItem> UserItem::create(Ptr<ItemModel> record, int amount) {
    if (!record) return nullptr;
    Ptr<UserItem> item = make<UserItem>();
    item->record_ = std::move(record);
    item->amount_ = amount;
    return item;
}

Ptr<UserItem> UserItem::generate(Ptr<ItemModel> record, int amount, bool randomEnchant) {
    if (!record) return nullptr;
    // The bool selects the overload that may roll at random; an int in its place would be taken as
    // an enchantment id.
    if (record->isEquipment()) return UserEquipment::generate(std::move(record), randomEnchant);
    if (record->isCanUseItem()) return UserCanUseItem::create(std::move(record), amount);
    return create(std::move(record), amount);
}

Ptr<UserItem> UserItem::generate(int id, int amount) {
    return generate(Config::getInstance()->getItem(id), amount, false);
}

Ptr<UserItem> UserItem::generate(const JsonValue& json) {
    Ptr<ItemModel> record = Config::getInstance()->getItem(json.getInt("id"));
    if (!record) return nullptr;
    int enchantId = json.getInt("enchantId");
    // Here the int selects the overload that rolls the named enchantment. Equipment without an
    // enchantId goes on to the next line and stays plain.
    if (record->isEquipment() && enchantId != 0) return UserEquipment::generate(std::move(record), enchantId);
    return generate(std::move(record), json.getInt("amount"), false);
}

Ptr<UserItem> UserItem::parse(const JsonValue& json) {
    const int id = json.getInt("id");
    // No enchantment is rolled on this path; a saved one comes from init alone.
    Ptr<UserItem> item = generate(
        id, keepLoadedInRange(json.getInt("amount"), 0, INT32_MAX, "amount of item " + std::to_string(id)));
    if (item) item->init(json);
    return item;
}

Ptr<UserItem> UserItem::fromGrant(const ItemGrant& grant) {
    Ptr<JsonDocument> doc = parseJsonQuietly(grant.json);
    // A grant without a readable JSON object still yields an item, from its plain id and amount.
    if (!doc || !doc->root().isObject()) return generate(grant.itemId, grant.amount);
    Ptr<UserItem> item = generate(doc->root());
    if (!item) return nullptr;
    // For equipment this reads the stars and also characterId, which is why the wearer is cleared
    // right after.
    item->init(doc->root());
    if (auto* piece = dynamic_cast<UserEquipment*>(item.get())) piece->setCharacterId(0);
    return item;
}

std::string UserItem::toJsonString() const {
    JsonWriter w;
    w.beginObject().member("id", getId()).member("amount", amount_).endObject();
    return w.str();
}

Ptr<UserItem> UserItem::copy() const {
    return make<UserItem>(*this);
}

Ptr<UserCanUseItem> UserCanUseItem::create(Ptr<ItemModel> record, int amount) {
    if (!record) return nullptr;
    Ptr<UserCanUseItem> item = make<UserCanUseItem>();
    item->record_ = std::move(record);
    item->amount_ = amount;
    return item;
}

CanUseItemModel* UserCanUseItem::getCanUseRecord() const {
    // Null when the record is of another class, since create does not check the kind.
    return dynamic_cast<CanUseItemModel*>(record_.get());
}

Ptr<UserItem> UserCanUseItem::copy() const {
    return make<UserCanUseItem>(*this);
}

Ptr<UserEquipment> UserEquipment::create(Ptr<ItemModel> record) {
    // This check is what allows getEquipmentRecord to use a static_cast.
    if (!record || !dynamic_cast<EquipmentModel*>(record.get())) return nullptr;
    Ptr<UserEquipment> piece = make<UserEquipment>();
    piece->record_ = std::move(record);
    piece->amount_ = 1;
    return piece;
}

Ptr<UserEquipment> UserEquipment::generate(Ptr<ItemModel> record, int enchantId) {
    Ptr<UserEquipment> piece = create(std::move(record));
    if (piece && enchantId != 0) piece->enchant_ = UserEnchant::generate(enchantId, piece->getLevel());
    return piece;
}

Ptr<UserEquipment> UserEquipment::generate(Ptr<ItemModel> record, bool random) {
    Ptr<UserEquipment> piece = create(std::move(record));
    // Draws 0 to 6 go on to an enchantment; 7, 8 and 9 leave the piece plain.
    if (!piece || !random || gameRand(0, 9) > 6) return piece;
    int kind = gameRand(1, 19);
    int r = gameRand(0, 99);
    // Grade 4 comes from 60 to 99 (40 percent), grade 3 from 30 to 59 (30), grade 2 from 10 to 29
    // (20) and grade 1 from 0 to 9 (10).
    int grade = r > 59 ? 4 : r > 29 ? 3 : r > 9 ? 2 : 1;
    // Kind 3 with grade 2 gives id 50; the ids run from 17 to 308. An id the registry lacks leaves
    // the piece without enchantment.
    piece->enchant_ = UserEnchant::generate(kind * 16 + grade, piece->getLevel());
    return piece;
}

void UserEquipment::init(const JsonValue& json) {
    setStar(json.getInt("star"));
    characterId_ = json.getInt("characterId");
    JsonValue enchant = json.member("enchant");
    // Without a saved object the present enchantment stays, so the roll made for a grant survives
    // init.
    if (enchant.isObject()) enchant_ = UserEnchant::parse(enchant);
}

std::string UserEquipment::toJsonString() const {
    JsonWriter w;
    // The amount is not written, because create sets it to 1 on loading.
    w.beginObject().member("id", getId()).member("star", star_).member("characterId", characterId_);
    if (enchant_) w.key("enchant").raw(enchant_->toJsonString());
    w.endObject();
    return w.str();
}

Ptr<UserItem> UserEquipment::copy() const {
    Ptr<UserEquipment> piece = make<UserEquipment>(*this);
    // The copy constructor copies just the pointer; without this line both pieces would share one
    // enchantment.
    if (enchant_) piece->enchant_ = enchant_->copy();
    piece->characterId_ = 0;
    return piece;
}

EquipmentModel* UserEquipment::getEquipmentRecord() const {
    return static_cast<EquipmentModel*>(record_.get());
}

int UserEquipment::getLevel() const {
    return getEquipmentRecord()->getLevel();
}

int UserEquipment::calculateStarAttr(CharacterAttr attr) const {
    double value = getEquipmentRecord()->getAttribute(attr);
    // A value of 25 with 3 stars gives 7.5, cut to 7. A value of 4 with 2 stars gives 0.8, cut to
    // 0 and raised to 1; a piece without stars also gets 1.
    int bonus = truncateToInt(value * star_ * 0.1);
    return bonus == 0 ? 1 : bonus;
}

int UserEquipment::calculateForgeCost() const {
    int price = record_->getCost();
    // At a price of 1000 the cost is 200 with no star, 600 with two, and the full 1000 from four
    // stars on. The product is taken in 64 bits so that it cannot overflow.
    return clampToInt(std::min<int64_t>(price, int64_t{price} * (int64_t{star_} + 1) / 5));
}

int UserEquipment::calculateForgeProbability(const UserItem& material) const {
    static constexpr std::pair<int, int> kStoneChance[] = {
        {50001, 100}, {50002, 145}, {50003, 190}, {50004, 280}, {50005, 370}};
    // A material outside the table starts from 0, so only the archive's bonus can give it a
    // chance.
    int64_t chance = 0;
    for (auto [id, base] : kStoneChance)
        if (material.getId() == id) chance = base;
    // One deduction for every ten levels, at most six. Stone 50002 on a level 35 piece goes 145,
    // 100, 80, 60; with two stars and no bonus the result is 40.
    int rounds = std::min(getLevel() / 10, 6);
    for (int i = 0; i < rounds; ++i)
        chance -= chance <= 100 ? 20 : 45;
    Archive* archive = Archive::getInstance();
    if (archive) chance += archive->getAttribute(ArchiveAttr::ForgeSuccessRate);
    return static_cast<int>(std::clamp<int64_t>(chance - int64_t{10} * star_, 0, 100));
}

ForgeResult UserEquipment::forge(UserItem* material, UserItem* protection) {
    Archive* archive = Archive::getInstance();
    // Both items are checked before either is spent, so NoMaterial costs nothing.
    if (!archive || !material || material->getAmount() < 1) return ForgeResult::NoMaterial;
    if (protection && protection->getAmount() < 1) return ForgeResult::NoMaterial;
    // Worked out before loseItem, so that reading the material does not depend on what the loss
    // does to it.
    int chance = calculateForgeProbability(*material);
    archive->loseItem(material, 1);
    if (protection) archive->loseItem(protection, 1);

    ForgeResult result = ForgeResult::Failure;
    // A chance of 60 wins on 0 to 59; 0 never wins and 100 always does.
    if (gameRand(0, 99) < chance) {
        ++star_;
        result = ForgeResult::Success;
    } else if (!protection && star_ >= 4 && gameRand(0, 1) == 1) {
        // Reached on half of the failures of an unprotected piece with four or more stars, so
        // forging never takes a piece below three.
        --star_;
        result = ForgeResult::StarLost;
    }
    // The wearer's panel values are rebuilt only when the star count has changed.
    if (result != ForgeResult::Failure && characterId_ != 0) {
        if (Character* hero = archive->getPartyMember(characterId_)) hero->setupPanelAttributes();
    }
    return result;
}

}  // namespace lodestar
