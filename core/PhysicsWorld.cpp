/*
 * Keeps one Chipmunk space for the object's whole life and advances it in equal substeps.
 */
#include "core/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>

namespace lodestar {

PhysicsWorld::PhysicsWorld() : space_(cpSpaceNew()) {
    cpSpaceSetGravity(space_, cpvzero);
    cpSpaceSetCollisionSlop(space_, kCollisionSlop);
    cpSpaceSetCollisionBias(space_, kCollisionBias);
}

PhysicsWorld::~PhysicsWorld() {
    // Chipmunk frees only the space itself; bodies and shapes still in it stay with whoever made
    // them.
    cpSpaceFree(space_);
}

void PhysicsWorld::step(float dt) {
    if (dt <= 0) return;
    cpFloat sub = cpFloat(dt) / kSubsteps;
    for (int i = 0; i < kSubsteps; ++i)
        cpSpaceStep(space_, sub);
}

}  // namespace lodestar
