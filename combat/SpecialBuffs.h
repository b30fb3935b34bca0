#pragma once

#include <map>
#include <utility>
#include <vector>

#include "combat/CombatBuff.h"
#include "core/GameEnums.h"

namespace lodestar {

// The buffs whose behaviour is code rather than data: revive, the rage bonuses of a wounded
// hero, charge meters, countdowns, alternating vulnerability, periodic loss or gain of life,
// and the bonus sets of hell mode. Their records (same ids) still give flag, times and modes.
namespace SpecialBuffs {

// Buff ids with a class of their own.
enum Id {
    PlayerRevive = 100002,
    PlayerRage = 100003,
    PlayerGuard = 100004,
    BossWaiting = 100006,
    BossCharge = 100007,
    BossBleeding = 100008,
    BossRage = 100010,
    BossVulnerable = 100011,
    BossExposed = 100012,
    BossCountdown = 100013,
    BossRegeneration = 100014,
    BossPoison = 100015,
    BossSwiftCharge = 100016,
    BossDoom = 100017,
    BossBurning = 100018,
    BossSeal = 100019,
    BossWound = 100020,
    BossShield = 100021,
    HardMode = 900001,
    AndroidMode = 900002,
};

// Registers every class with CombatBuff::create(id). Repeated calls change nothing.
void registerAll();

}  // namespace SpecialBuffs

// Changes of live attributes that a buff made and takes back exactly: each change goes through
// the clamped add, and what it actually moved is remembered.
class AppliedChanges {
  public:
    void add(CombatItem& bearer, CharacterAttr attr, int delta);
    // Takes back every change, the latest first; HP never stays above MaxHP.
    void revert(CombatItem& bearer);

  private:
    std::vector<std::pair<CharacterAttr, int>> applied_;
};

// Puts a buff of the registry on `bearer` and records its key in `unit`'s changed keys; false
// when the record is missing or a buff that may not be replaced holds the key.
bool putBuff(CombatItem& caster, CombatItem& bearer, int buffId, CombatUnit* unit);

// The base of the special classes: made by the registry for their record.
class SpecialBuff : public CombatBuff {
  public:
    template <class T, class... Args>
    static Ptr<CombatBuff> make(Ptr<BuffModel> model, Args... args) {
        Ptr<T> buff = lodestar::make<T>(args...);
        if (!buff->init(std::move(model))) return nullptr;
        return buff;
    }
};

// 100002: saves the bearer from death with a quarter of its life.
class PlayerBuff1 : public SpecialBuff {
  public:
    void execute(CombatUnit& unit, BuffExeMode mode) override;
};

// Attributes raised by a fifth of their base value times the share of life lost, renewed each run.
class WoundBonusBuff : public SpecialBuff {
  public:
    explicit WoundBonusBuff(std::vector<CharacterAttr> attrs) : attrs_(std::move(attrs)) {}
    void execute(CombatUnit& unit, BuffExeMode mode) override;

  private:
    std::vector<CharacterAttr> attrs_;
    AppliedChanges bonus_;
};

// 100003: physical attack.
class PlayerBuff2 : public WoundBonusBuff {
  public:
    PlayerBuff2() : WoundBonusBuff({CharacterAttr::PhysicalAttack}) {}
};

// 100004: physical and magic defence.
class PlayerBuff3 : public WoundBonusBuff {
  public:
    PlayerBuff3() : WoundBonusBuff({CharacterAttr::PhysicalDefense, CharacterAttr::MagicDefense}) {}
};

// A meter filled by a random amount each run, at most 100; it never runs out and shows the charge.
class ChargeBuff : public SpecialBuff {
  public:
    static constexpr int Full = 100;
    ChargeBuff(int low, int high) : low_(low), high_(high) {}
    void execute(CombatUnit& unit, BuffExeMode mode) override;
    int getFloors() const override { return charge_; }
    int getCharge() const { return charge_; }
    void setCharge(int charge) { charge_ = charge; }

  private:
    int low_, high_;
    int charge_ = 0;
};

// 100007.
class BossBuff4 : public ChargeBuff {
  public:
    BossBuff4() : ChargeBuff(15, 25) {}
};

// 100016.
class BossBuff9 : public ChargeBuff {
  public:
    BossBuff9() : ChargeBuff(7, 13) {}
};

// Counts down by a random step each run; while on it changes the damage the bearer takes, and
// when spent it may hand over to a follow-up buff (the waiting / vulnerable loop of a boss).
class PhaseBuff : public SpecialBuff {
  public:
    PhaseBuff(int low, int high, int damageTaken, int nextBuffId)
        : low_(low), high_(high), damageTaken_(damageTaken), nextBuffId_(nextBuffId) {}
    void attach(CombatItem& bearer) override;
    void detach(CombatItem& bearer) override;
    void execute(CombatUnit& unit, BuffExeMode mode) override;

  private:
    int low_, high_;
    int damageTaken_;
    int nextBuffId_;
};

// 100006: the waiting phase, counted down by 5-8 per run, then 100011.
class BossBuff2 : public PhaseBuff {
  public:
    BossBuff2() : PhaseBuff(5, 8, 0, SpecialBuffs::BossVulnerable) {}
};

// 100011: double damage taken, counted down by 1 per run, then 100006 again.
class BossBuff3 : public PhaseBuff {
  public:
    BossBuff3() : PhaseBuff(1, 1, 100, SpecialBuffs::BossWaiting) {}
};

// 100012: half as much damage again.
class BossBuff5 : public PhaseBuff {
  public:
    BossBuff5() : PhaseBuff(1, 1, 50, 0) {}
};

// 100019.
class BossBuff14 : public PhaseBuff {
  public:
    BossBuff14() : PhaseBuff(5, 8, 0, 0) {}
};

// 100021.
class BossBuff15 : public PhaseBuff {
  public:
    BossBuff15() : PhaseBuff(3, 7, 0, 0) {}
};

// Life lost or gained each run by a share of MaxHP (the live value or the role's own), shown as
// a new hit.
class PeriodicLifeBuff : public SpecialBuff {
  public:
    PeriodicLifeBuff(float share, bool ofBase) : share_(share), ofBase_(ofBase) {}
    void execute(CombatUnit& unit, BuffExeMode mode) override;

  private:
    float share_;
    bool ofBase_;
};

// 100008, 100015, 100018: a tenth of the live MaxHP lost.
class BossBuff12 : public PeriodicLifeBuff {
  public:
    BossBuff12() : PeriodicLifeBuff(-0.1f, false) {}
};
class BossBuff8 : public PeriodicLifeBuff {
  public:
    BossBuff8() : PeriodicLifeBuff(-0.1f, false) {}
};
class BossBuff11 : public PeriodicLifeBuff {
  public:
    BossBuff11() : PeriodicLifeBuff(-0.1f, false) {}
};

// 100020: a fifth of the live MaxHP lost.
class BossBuff13 : public PeriodicLifeBuff {
  public:
    BossBuff13() : PeriodicLifeBuff(-0.2f, false) {}
};

// 100014: a fifth of the role's own MaxHP regained.
class BossBuff7 : public PeriodicLifeBuff {
  public:
    BossBuff7() : PeriodicLifeBuff(0.2f, true) {}
};

// 100010: the last boss standing hits half as hard again.
class BossBuff1 : public SpecialBuff {
  public:
    void attach(CombatItem& bearer) override;
    void detach(CombatItem& bearer) override { changes_.revert(bearer); }

  private:
    AppliedChanges changes_;
};

// 100013: a countdown that kills the bearer at its turn start when spent, unless the bearer is
// healed to full life first (any other run at full HP spends it harmlessly).
class BossBuff6 : public SpecialBuff {
  public:
    void execute(CombatUnit& unit, BuffExeMode mode) override;
};

// 100017: a countdown whose end takes all life.
class BossBuff10 : public SpecialBuff {
  public:
    void execute(CombatUnit& unit, BuffExeMode mode) override;
};

// 900001 (hell mode) and 900002 (the mission condition): a stronger enemy while the buff is on.
class HardModeBuff : public SpecialBuff {
  public:
    void attach(CombatItem& bearer) override;
    void detach(CombatItem& bearer) override { changes_.revert(bearer); }

  private:
    AppliedChanges changes_;
};

class AndroidModeBuff : public HardModeBuff {};

}  // namespace lodestar
