/*
 * Rolls, loads, saves and copies the extra attributes of a piece of equipment. A fresh roll scales
 * the level's table value of each attribute by a random factor from the enchantment's range, while
 * a loaded enchantment takes its stored values and rolls nothing.
 */
#include "state/UserEnchant.h"

#include <random>

#include "core/Config.h"
#include "core/GameEnums.h"
#include "platform/JsonWriter.h"
#include "platform/RandomEngine.h"

namespace lodestar {

namespace {

// The symbol that reads back as `attr`. Three attributes that enchantments can carry have no
// display symbol; they are written under the symbols the reader knows them by.
std::string savedAttrSymbol(CharacterAttr attr) {
    // toJsonString leaves out an attribute whose symbol is empty, so without these three cases
    // such a value would vanish from the save.
    switch (attr) {
        case CharacterAttr::UseItemAPGain:
            return "UseItemAPGain";
        case CharacterAttr::MagicVampire:
            return "MagicVampire";
        case CharacterAttr::DebuffImmunity:
            return "DebuffImmunity";
        default:
            return getAttrSymbol(attr);
    }
}

}  // namespace

Ptr<UserEnchant> UserEnchant::generate(int enchantId, int level) {
    Config* config = Config::getInstance();
    Ptr<EnchantModel> record = config->getEnchant(enchantId);
    if (!record) return nullptr;
    Ptr<UserEnchant> enchant = make<UserEnchant>();
    enchant->id_ = enchantId;
    enchant->record_ = record;
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (const auto& [attr, range] : record->getRanges()) {
        float f = unit(randomEngine());
        // Each attribute has its own draw. With a range of 0.5 to 1.5, f = 0.25 gives g = 0.75,
        // and a base of 50 becomes 37.5, cut to 37.
        float g = range.min + f * (range.max - range.min);
        float base = static_cast<float>(config->getEnchantValue(attr, level).value_or(0));
        enchant->setAttribute(attr, truncateToInt(base * g));
    }
    return enchant;
}

Ptr<UserEnchant> UserEnchant::parse(const JsonValue& json) {
    Ptr<UserEnchant> enchant = make<UserEnchant>();
    enchant->id_ = json.getInt("id");
    // May be null here, unlike after generate, so a caller of getRecord must allow for that.
    enchant->record_ = Config::getInstance()->getEnchant(enchant->id_);
    enchant->HasAttributes::init(json);
    return enchant;
}

Ptr<UserEnchant> UserEnchant::copy() const {
    // The values are copied, not rolled again, and both objects point to the same record.
    Ptr<UserEnchant> enchant = make<UserEnchant>(*this);
    return enchant;
}

std::string UserEnchant::getImagePath() const {
    return "title_affix_" + std::to_string(id_) + ".png";
}

std::string UserEnchant::toJsonString() const {
    JsonWriter w;
    w.beginObject().member("id", id_).key("attributes").beginObject();
    for (const auto& [attr, value] : getAttributes()) {
        std::string symbol = savedAttrSymbol(attr);
        if (!symbol.empty()) w.member(symbol, value);
    }
    w.endObject().endObject();
    return w.str();
}

}  // namespace lodestar
