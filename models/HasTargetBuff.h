#pragma once

#include <map>

#include "core/GameEnums.h"
#include "platform/Json.h"

namespace lodestar {

// Buffs given to a target ("addBuffs": buff id -> percent chance) and buff flags stripped from it
// ("removeBuffs": flag -> percent chance) when the owner acts on it. Combat applies them.
class HasTargetBuff {
  public:
    virtual ~HasTargetBuff() = default;

    // Fills both tables; "probability" defaults to 100, a repeated id or flag keeps the last one.
    // While a catalog is loading, buff ids that name no buff are reported and left out.
    // Not virtual: a record's own virtual init(json) would otherwise take over this slot too.
    void init(const JsonValue& json);

    // True when the owner strips Death: such a thing may be aimed at a fallen ally.
    bool canRemoveDeath() const { return removeBuffs_.count(BuffFlag::Death) != 0; }

    const std::map<int, int>& getAddBuffs() const { return addBuffs_; }
    const std::map<BuffFlag, int>& getRemoveBuffs() const { return removeBuffs_; }

    // A hero's plain attack is rebuilt from the equipment worn, so its tables can be changed.
    void clearTargetBuffs();
    void setAddBuff(int buffId, int probability) { addBuffs_[buffId] = probability; }
    // Keeps an entry already present for the flag.
    void insertRemoveBuff(BuffFlag flag, int probability) { removeBuffs_.emplace(flag, probability); }

  protected:
    std::map<int, int> addBuffs_;
    std::map<BuffFlag, int> removeBuffs_;
};

}  // namespace lodestar
