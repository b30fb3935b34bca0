#pragma once

#include <functional>
#include <map>
#include <vector>

#include "core/GameEnums.h"
#include "platform/Ref.h"

namespace lodestar {

class AttrEffect;
class BuffModel;
class CombatItem;
class CombatUnit;

// One buff on one fighter: made from a buff record, attached when stored on the fighter, run at
// the moments its record names, counted down, detached when replaced, spent or stripped.
class CombatBuff : public Ref {
  public:
    static constexpr int InfinityTimes = -1;
    static constexpr int DeathBuffId = 10001;

    // Makes the buff of special ids through their registered class; other ids get a plain buff.
    using Factory = std::function<Ptr<CombatBuff>(Ptr<BuffModel>)>;

    static Ptr<CombatBuff> create(Ptr<BuffModel> model);
    // Null when the registry holds no record of that id.
    static Ptr<CombatBuff> create(int id);
    static Ptr<CombatBuff> createDeathBuff();
    // Special buffs (boss and mode effects) register their class by buff id.
    static void registerSpecial(int id, Factory factory);

    // Called when the buff is put on / taken off the bearer.
    virtual void attach(CombatItem& bearer) {}
    virtual void detach(CombatItem& bearer) {}
    // Runs the buff for the bearer's record of the current action. Base: counts down by one.
    virtual void execute(CombatUnit& unit, BuffExeMode mode);
    // The number shown on the buff's icon.
    virtual int getFloors() const { return times_; }

    void reduceRemainedTimes(int n);
    // True when the record lets the buff expire and its times are spent.
    bool canRemove() const;

    const Ptr<BuffModel>& getModel() const { return model_; }
    int getTimes() const { return times_; }
    void setTimes(int times) { times_ = times; }
    // The slot on the bearer: the record's flag, or the buff id for Unique buffs.
    int getKey() const;

    static int keyOf(const BuffModel& model);

  protected:
    bool init(Ptr<BuffModel> model);

  private:
    Ptr<BuffModel> model_;
    int times_ = InfinityTimes;
};

// A buff with an amount fixed when it is made. A Status buff changes the bearer each time it
// runs (periodic damage or healing); any other changes the bearer while it is on.
class ValueCombatBuff : public CombatBuff {
  public:
    static Ptr<ValueCombatBuff> create(Ptr<BuffModel> model, int value);

    void attach(CombatItem& bearer) override;
    void detach(CombatItem& bearer) override;
    void execute(CombatUnit& unit, BuffExeMode mode) override;

    int getValue() const { return value_; }

  private:
    bool isStatus() const;
    const std::vector<Ptr<AttrEffect>>& effects() const;

    int value_ = 0;
    // What attaching actually changed on each attribute (a penalty stops at 0), so detaching
    // takes back exactly that.
    std::map<CharacterAttr, int> applied_;
};

}  // namespace lodestar
