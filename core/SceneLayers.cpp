/*
 * Hands out one shared set of factories, built on the first call.
 */
#include "core/SceneLayers.h"

namespace lodestar {

SceneFactories& SceneFactories::get() {
    static SceneFactories factories;
    return factories;
}

}  // namespace lodestar
