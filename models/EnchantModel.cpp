/*
 * Turns an enchantment record into a table of factor ranges keyed by attribute, reporting a record
 * without an attribute list but still returning it.
 */
#include "models/EnchantModel.h"

#include "models/DataContext.h"

namespace lodestar {

Ptr<EnchantModel> EnchantModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    Ptr<EnchantModel> enchant = make<EnchantModel>();
    enchant->id_ = json.getInt("id", 0);
    enchant->name_ = json.getString("name");
    JsonValue attributes = json.member("attributes");
    if (!attributes.isArray()) DataContext::report("attributes", "missing; the enchantment gives nothing");
    // Entries are assigned by attribute, so a type listed twice keeps its last range; an absent
    // bound is 0.
    for (JsonValue entry : attributes)
        enchant->ranges_[getCharacterAttrFromSymbol(entry.getString("type"))] = {entry.getFloat("min", 0.f),
                                                                                 entry.getFloat("max", 0.f)};
    return enchant;
}

}  // namespace lodestar
