/*
 * Reads the targeting keys of a record; without them it aims at one unit of the Player side.
 */
#include "models/CanUseModel.h"

namespace lodestar {

void CanUseModel::init(const JsonValue& json) {
    targetType_ = getRoleTypeFromSymbol(json.getString("targetType", "Player"));
    targetAll_ = json.getBool("targetAll", false);
}

}  // namespace lodestar
