/*
 * Holds an effect as a table of factors and works out its worth from a source's attributes. The
 * effect keeps no result, so the same one can be evaluated for different sources.
 */
#include "models/AttrEffect.h"

#include "models/DataContext.h"
#include "models/HasAttributes.h"

namespace lodestar {

Ptr<AttrEffect> AttrEffect::create() {
    return make<AttrEffect>();
}

Ptr<AttrEffect> AttrEffect::createAttack() {
    Ptr<AttrEffect> effect = create();
    // The minus makes the worth a loss when added to HP: an attack of 50 gives -50.
    effect->setFactor(CharacterAttr::PhysicalAttack, -1.0f);
    return effect;
}

Ptr<AttrEffect> AttrEffect::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    Ptr<AttrEffect> effect = create();
    JsonValue factors = json.member("factors");
    if (!factors.isObject()) DataContext::report("effects.factors", "missing; the effect is worth 0");
    for (JsonValue factor : factors)
        effect->setFactor(getCharacterAttrFromSymbol(factor.name()), factor.asFloat());
    effect->targetAttribute_ = getCharacterAttrFromSymbol(json.getString("targetAttribute"));
    effect->fromTarget_ = json.getBool("fromTarget", false);
    return effect;
}

float AttrEffect::calculateValue(const HasAttributes& source) const {
    float value = 0.0f;
    // Constant is never looked up in the source. Constant 10 and PhysicalAttack -1.5 with an
    // attack of 31 give 10 - 46.5 = -36.5, which calculateIntValue cuts to -36.
    for (const auto& [attr, factor] : factors_) {
        if (attr == CharacterAttr::Constant)
            value += factor;
        else
            value += static_cast<float>(source.getAttribute(attr)) * factor;
    }
    return value;
}

int AttrEffect::calculateIntValue(const HasAttributes& source) const {
    return truncateToInt(calculateValue(source));
}

}  // namespace lodestar
