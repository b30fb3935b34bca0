#pragma once

#include <map>

#include "core/GameEnums.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

class HasAttributes;

// One attribute effect: a sum of factors times the source's attributes (the Constant factor is a
// plain number), added to the target attribute. Shared between the lists that hold it.
class AttrEffect : public Ref {
  public:
    // No factors, target HP, not from the target.
    static Ptr<AttrEffect> create();
    // The plain attack: PhysicalAttack x -1 on HP.
    static Ptr<AttrEffect> createAttack();
    // One effect object: "factors" (required; reported and empty when absent), "targetAttribute"
    // (absent: Level), "fromTarget". Null for a null value.
    static Ptr<AttrEffect> parse(const JsonValue& json);

    // The factor of an attribute in the table; asking for another one is a contract violation and
    // throws std::out_of_range.
    float getFactor(CharacterAttr attr) const { return factors_.at(attr); }
    void setFactor(CharacterAttr attr, float value) { factors_[attr] = value; }
    const std::map<CharacterAttr, float>& getFactors() const { return factors_; }

    CharacterAttr getTargetAttribute() const { return targetAttribute_; }
    void setTargetAttribute(CharacterAttr attr) { targetAttribute_ = attr; }
    bool isFromTarget() const { return fromTarget_; }
    void setFromTarget(bool fromTarget) { fromTarget_ = fromTarget; }

    // The effect's worth for a source, summed in single precision in ascending attribute order.
    float calculateValue(const HasAttributes& source) const;
    // The same truncated toward zero (saturating at the 32-bit range): what is added to the target.
    int calculateIntValue(const HasAttributes& source) const;

  private:
    std::map<CharacterAttr, float> factors_;
    CharacterAttr targetAttribute_ = CharacterAttr::HP;
    bool fromTarget_ = false;
};

}  // namespace lodestar
