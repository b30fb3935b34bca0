/*
 * Builds one enemy drop from JSON, resolving its item while a catalog is current.
 */
#include "models/Trophy.h"

#include "models/DataContext.h"
#include "models/ItemModel.h"

namespace lodestar {

Ptr<Trophy> Trophy::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    Ptr<Trophy> trophy = make<Trophy>();
    trophy->itemId_ = json.getInt("id", 0);
    if (const DataCatalog* catalog = DataContext::catalog())
        trophy->item_ = catalog->findItem(trophy->itemId_);
    // A value of 25 is stored as 0.25; nothing clamps it.
    trophy->probability_ = json.getFloat("probability", 0.f) / 100.f;
    trophy->initCondition(json);
    return trophy;
}

}  // namespace lodestar
