/*
 * Reads one acupoint from its JSON object. A missing id or value becomes 0, the skill and parent
 * ids keep the order of the data, and a null value gives no acupoint.
 */
#include "models/AcupointModel.h"

namespace lodestar {

Ptr<AcupointModel> AcupointModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    return createWithInit<AcupointModel>(json);
}

bool AcupointModel::init(const JsonValue& json) {
    id_ = json.getInt("id", 0);
    name_ = json.getString("name");
    description_ = json.getString("description");
    value_ = json.getFloat("value", 0.f);
    attribute_ = getCharacterAttrFromSymbol(json.getString("attribute"));
    for (JsonValue id : json.member("skills"))
        skills_.push_back(id.asInt());
    for (JsonValue id : json.member("parents"))
        parents_.push_back(id.asInt());
    return true;
}

}  // namespace lodestar
