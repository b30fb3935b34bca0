/*
 * Picks a scene's weather from its conditional entries and makes the matching particles.
 */
#include "map/Weather.h"

namespace lodestar {

Ptr<Weather> Weather::parse(const JsonValue& json) {
    return createWithInit<Weather>(json);
}

bool Weather::init(const JsonValue& json) {
    initCondition(json);
    std::string type = json.getString("type");
    // Any other or missing type becomes None, and init still succeeds.
    kind_ = type == "Rain" ? Rain : type == "Snow" ? Snow : None;
    return true;
}

Weather::Kind Weather::choose(const JsonValue& entries) {
    for (JsonValue entry : entries) {
        Ptr<Weather> weather = parse(entry);
        // The order of entries is their priority: a holding entry of kind None ends the search
        // too.
        if (weather && weather->check() == 1) return weather->getKind();
    }
    return None;
}

Ptr<ParticleSystem> Weather::createParticles(Kind kind) {
    switch (kind) {
        case Rain:
            return ParticleSystem::createRain();
        case Snow:
            return ParticleSystem::createSnow();
        default:
            return nullptr;
    }
}

}  // namespace lodestar
