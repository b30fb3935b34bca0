/*
 * Fills the tables of buffs to add and flags to remove, each with a percent chance, on top of
 * whatever they already hold.
 */
#include "models/HasTargetBuff.h"

#include <string>

#include "models/BuffModel.h"
#include "models/DataContext.h"

namespace lodestar {

void HasTargetBuff::init(const JsonValue& json) {
    const DataCatalog* catalog = DataContext::catalog();
    for (JsonValue entry : json.member("addBuffs")) {
        int id = entry.getInt("id", 0);
        // The check runs only when there is a catalog; without one, even the default id 0 is
        // stored.
        if (catalog && !catalog->findBuff(id)) {
            DataContext::report("addBuffs", "buff " + std::to_string(id) + " does not exist; it is left out");
            continue;
        }
        addBuffs_[id] = entry.getInt("probability", 100);
    }
    // These entries name flags rather than buff ids, so there is nothing to look up in the
    // catalog.
    for (JsonValue entry : json.member("removeBuffs"))
        removeBuffs_[getBuffFlagFromSymbol(entry.getString("flag"))] = entry.getInt("probability", 100);
}

void HasTargetBuff::clearTargetBuffs() {
    addBuffs_.clear();
    removeBuffs_.clear();
}

}  // namespace lodestar
