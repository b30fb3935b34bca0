/*
 * Makes the entry points that place figures on a map and keeps facings read as plain numbers
 * within the enum's range.
 */
#include "map/InitPosition.h"

namespace lodestar {

RoleDirection toRoleDirection(int value) {
    return value >= 0 && value < RoleDirectionCount ? static_cast<RoleDirection>(value) : South;
}

Ptr<InitPosition> InitPosition::create(int id, RoleDirection direction, int radius, Vec2 position) {
    Ptr<InitPosition> p = make<InitPosition>();
    p->id_ = id;
    p->direction_ = direction;
    p->radius_ = radius;
    p->position_ = position;
    return p;
}

// Gives the entry point id 0 and the default foot radius of 15.
Ptr<InitPosition> InitPosition::create(RoleDirection direction, Vec2 position) {
    return create(0, direction, DefaultRadius, position);
}

}  // namespace lodestar
