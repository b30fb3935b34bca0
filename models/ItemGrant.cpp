/*
 * Reads an item reference from another record, resolving its id through the current catalog and
 * keeping the full object as text.
 */
#include "models/ItemGrant.h"

#include "models/DataContext.h"
#include "models/ItemModel.h"

namespace lodestar {

std::optional<ItemGrant> ItemGrant::read(const JsonValue& object, std::string_view member) {
    ItemGrant grant;
    grant.itemId = object.getInt("id", 0);
    const DataCatalog* catalog = DataContext::catalog();
    // No catalog means no item, so outside a context that has one every grant is reported and
    // dropped.
    grant.item = catalog ? catalog->findItem(grant.itemId) : nullptr;
    if (!grant.item) {
        DataContext::report(member,
                            "item " + std::to_string(grant.itemId) + " does not exist; it is left out");
        return std::nullopt;
    }
    grant.amount = object.getInt("amount", 0);
    grant.enchantId = object.getInt("enchantId", 0);
    grant.star = object.getInt("star", 0);
    // The whole object is serialised, not just the keys read above, so keys unknown here survive
    // in the text.
    std::optional<std::string> text = object.toJson();
    if (!text) {
        DataContext::report(member, "cannot be written back; it is left out");
        return std::nullopt;
    }
    grant.json = std::move(*text);
    return grant;
}

}  // namespace lodestar
