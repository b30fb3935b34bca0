/*
 * Appends parsed effects to the list, skipping entries for which parse gives null.
 */
#include "models/HasEffects.h"

namespace lodestar {

void HasEffects::init(const JsonValue& json) {
    for (JsonValue entry : json.member("effects"))
        if (Ptr<AttrEffect> effect = AttrEffect::parse(entry)) effects_.push_back(std::move(effect));
}

}  // namespace lodestar
