/*
 * Collects the buff ids an owner carries, storing ids only and using the catalog just to check
 * that they exist.
 */
#include "models/HasOwnBuff.h"

#include <string>

#include "models/BuffModel.h"
#include "models/DataContext.h"

namespace lodestar {

void HasOwnBuff::init(const JsonValue& json) {
    const DataCatalog* catalog = DataContext::catalog();
    for (JsonValue entry : json.member("ownBuffs")) {
        int id = entry.asInt();
        // Without a catalog nothing can be checked, so every id is kept.
        if (catalog && !catalog->findBuff(id)) {
            DataContext::report("ownBuffs", "buff " + std::to_string(id) + " does not exist; it is left out");
            continue;
        }
        ownBuffs_.push_back(id);
    }
}

}  // namespace lodestar
