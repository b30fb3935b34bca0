#pragma once

namespace lodestar {

// Registers the story steps that change the current map ("MapObj", "MapCollision",
// "AlterCharacterDirection", "Music", "Transform", "NonTransform") and the cut-scenes ("Script")
// with the step factory.
void registerMapEntities();

}  // namespace lodestar
