#pragma once

#include <set>
#include <vector>

#include "core/GameEnums.h"
#include "models/HasAttributes.h"
#include "platform/Ref.h"

namespace lodestar {

class CombatItem;

// One hit or periodic effect inside an action: its kind and, per attribute, the change and the
// value that resulted (flat tables: every action records several, and tree nodes for each were
// most of a headless battle's allocations).
struct CombatSubUnit {
    enum Kind { Plain = 0, Dodged = 1, Critical = 2 };
    int kind = Plain;
    AttributeTable changes;
    AttributeTable values;
};

// What one fighter took part in during one action: the record the screen plays numbers, flashes
// and buff icons from. Its attributes are a snapshot taken when the action starts; the formulas
// read the snapshot, the changes go to the live fighter.
class CombatUnit : public Ref, public HasAttributes {
  public:
    static Ptr<CombatUnit> create(Ptr<CombatItem> fighter);

    CombatItem& getFighter() const { return *fighter_; }
    const Ptr<CombatItem>& getFighterPtr() const { return fighter_; }

    void addUnit();
    void setDodge(size_t i);
    void setCrit(size_t i);
    using HasAttributes::setAttribute;
    // Stores the change and resulting value of attr in hit i (a hit is appended when i is not
    // below the number of hits); a second call for the same hit and attribute overwrites.
    void setAttribute(size_t i, CharacterAttr attr, int change, int value);
    // Adds delta to the change of attr held in hit i and stores the new value (life steal over
    // several targets adds up in one hit).
    void addChange(size_t i, CharacterAttr attr, int delta, int value);
    const std::vector<CombatSubUnit>& getHits() const { return hits_; }

    void addRefreshBuff(int key) { changedBuffKeys_.insert(key); }
    const std::set<int>& getChangedBuffKeys() const { return changedBuffKeys_; }

    // Runs the fighter's buffs that run in this mode, then takes off those that are spent.
    void executeBuffs(BuffExeMode mode);

    // The fighter's HP reached 0 in this action: AP to 0, removable buffs off, the death buff on.
    void dead();
    bool isDead() const { return dead_; }
    void setDead(bool dead) { dead_ = dead; }
    bool isRevived() const { return revived_; }
    void setRevived(bool revived) { revived_ = revived; }

  private:
    CombatSubUnit& hit(size_t i);

    Ptr<CombatItem> fighter_;
    std::set<int> changedBuffKeys_;
    std::vector<CombatSubUnit> hits_;
    bool dead_ = false;
    bool revived_ = false;
};

}  // namespace lodestar
