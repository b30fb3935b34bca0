#pragma once

#include <vector>

#include "models/AttrEffect.h"
#include "platform/Json.h"

namespace lodestar {

// A list of attribute effects ("effects") in file order. Effects are shared: a learnt skill
// appends the effects of a talent level to its own list.
class HasEffects {
  public:
    virtual ~HasEffects() = default;

    // Appends every member of "effects". Not virtual: a record's own virtual init(json) would
    // otherwise take over this slot too.
    void init(const JsonValue& json);

    const std::vector<Ptr<AttrEffect>>& getEffects() const { return effects_; }
    void addEffect(Ptr<AttrEffect> effect) { effects_.push_back(std::move(effect)); }
    void clearEffects() { effects_.clear(); }

  protected:
    std::vector<Ptr<AttrEffect>> effects_;
};

}  // namespace lodestar
