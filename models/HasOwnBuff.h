#pragma once

#include <vector>

#include "platform/Json.h"

namespace lodestar {

// Buffs the owner always carries into combat ("ownBuffs": buff ids of buff.dat, file order,
// duplicates kept). While a catalog is loading, ids that name no buff are reported and left out.
class HasOwnBuff {
  public:
    virtual ~HasOwnBuff() = default;

    // Appends the ids of "ownBuffs". Not virtual: a record's own virtual init(json) would otherwise
    // take over this slot too.
    void init(const JsonValue& json);

    const std::vector<int>& getOwnBuffs() const { return ownBuffs_; }

  protected:
    std::vector<int> ownBuffs_;
};

}  // namespace lodestar
