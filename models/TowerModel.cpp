/*
 * Reads one tower floor from JSON and checks the ids it mentions against the catalog that is
 * loading. An unknown id is reported but does not stop the floor, while a battle that is no
 * object, or cannot be written as text, makes init fail.
 */
#include "models/TowerModel.h"

#include "models/DataContext.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"

namespace lodestar {

Ptr<TowerModel> TowerModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    return createWithInit<TowerModel>(json);
}

bool TowerModel::init(const JsonValue& json) {
    floor_ = json.getInt("floor", 1);
    name_ = json.getString("name");
    power_ = json.getInt("power", 1);
    const DataCatalog* catalog = DataContext::catalog();
    for (JsonValue id : json.member("items")) {
        items_.push_back(id.asInt());
        // The id is stored before the check, so an unknown item stays in items_ after the report.
        if (catalog && !catalog->findItem(items_.back()))
            DataContext::report("items", "item " + std::to_string(items_.back()) + " does not exist");
    }
    for (JsonValue id : json.member("enemy")) {
        enemies_.push_back(id.asInt());
        if (catalog && !catalog->findRole(enemies_.back()))
            DataContext::report("enemy", "role " + std::to_string(enemies_.back()) + " does not exist");
    }
    JsonValue combat = json.member("combat");
    if (!combat.isObject()) {
        DataContext::report("combat", "missing; the floor is left out");
        return false;
    }
    // Without a current catalog there is nothing to check against, so unknown ids pass unreported.
    if (catalog)
        for (JsonValue pair : combat.member("enemy"))
            if (!catalog->findRole(pair.getInt("id", 0)))
                DataContext::report("combat.enemy",
                                    "role " + std::to_string(pair.getInt("id", 0)) + " does not exist");
    std::optional<std::string> text = combat.toJson();
    if (!text) {
        DataContext::report("combat", "cannot be written back; the floor is left out");
        return false;
    }
    combatJson_ = std::move(*text);
    return true;
}

}  // namespace lodestar
