/*
 * Implements the buffs whose effect is code. Lasting changes are made in attach and taken back in
 * detach, while execute does the work of each run, often counting the buff down and acting once
 * canRemove() holds. AppliedChanges is shared by the buffs that must undo clamped changes, and
 * changeLife and loseAllLife keep the fighter's HP and the unit's record of hits in step.
 * registerAll has to run before the registry can build any of these classes.
 */
#include "combat/SpecialBuffs.h"

#include <algorithm>

#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "core/Config.h"
#include "core/GameRand.h"
#include "models/BuffModel.h"
#include "state/CombatRole.h"

namespace lodestar {

namespace {

// Bonuses are worked out from the role's value, not the live one, so they do not grow on top of
// other buffs. Without a role they come to 0.
int base(const CombatItem& bearer, CharacterAttr attr) {
    return bearer.getRole() ? bearer.getRole()->getRoleAttribute(attr) : 0;
}

int live(const CombatItem& bearer, CharacterAttr attr) {
    return bearer.getAttribute(attr);
}

// A change of HP shown as one more hit of the bearer's record.
void changeLife(CombatUnit& unit, int delta) {
    CombatItem& bearer = unit.getFighter();
    const int before = live(bearer, CharacterAttr::HP);
    bearer.addAttribute(CharacterAttr::HP, delta);
    // HP is read back because the add is clamped: a loss of 100 at 30 HP is recorded as -30.
    const int after = live(bearer, CharacterAttr::HP);
    // The index one past the last hit is what makes this a new hit instead of a change to an
    // existing one.
    unit.setAttribute(unit.getHits().size(), CharacterAttr::HP, after - before, after);
}

// The recorded change is the whole remaining life: 340 HP gives a hit of -340 that ends at 0.
void loseAllLife(CombatUnit& unit) {
    CombatItem& bearer = unit.getFighter();
    const int hp = live(bearer, CharacterAttr::HP);
    bearer.setAttribute(CharacterAttr::HP, 0);
    unit.setAttribute(unit.getHits().size(), CharacterAttr::HP, -hp, 0);
}

}  // namespace

void AppliedChanges::add(CombatItem& bearer, CharacterAttr attr, int delta) {
    const int before = bearer.getAttribute(attr);
    if (attr == CharacterAttr::DamageTakenPercent) {
        // A signed percentage: below 0 means less damage taken, so it is not cut at 0.
        bearer.setAttribute(attr, before + delta);
    } else {
        bearer.addAttribute(attr, delta);
    }
    // What is stored is the distance moved, not `delta`. Taking 50 from an attribute of 30 that is
    // cut at 0 stores -30, so revert gives back 30 and not 50.
    applied_.emplace_back(attr, bearer.getAttribute(attr) - before);
}

void AppliedChanges::revert(CombatItem& bearer) {
    for (auto it = applied_.rbegin(); it != applied_.rend(); ++it) {
        const auto [attr, change] = *it;
        // DamageTakenPercent has to bypass the clamp here as it does in add, or a value below 0
        // would be lost on the way back.
        if (attr == CharacterAttr::DamageTakenPercent || attr == CharacterAttr::MaxHP) {
            bearer.setAttribute(attr, bearer.getAttribute(attr) - change);
        } else {
            bearer.addAttribute(attr, -change);
        }
    }
    // An emptied list makes a second revert harmless to the attributes and lets the same object
    // collect new changes.
    applied_.clear();
    // The cap waits until everything is undone: HardModeBuff raises MaxHP first, so its HP is
    // taken back while the raised MaxHP still holds.
    const int maxHP = bearer.getAttribute(CharacterAttr::MaxHP);
    if (bearer.getAttribute(CharacterAttr::HP) > maxHP) bearer.setAttribute(CharacterAttr::HP, maxHP);
}

bool putBuff(CombatItem& caster, CombatItem& bearer, int buffId, CombatUnit* unit) {
    Ptr<BuffModel> model = Config::getInstance()->getBuff(buffId);
    Ptr<CombatBuff> buff = model ? caster.generateBuff(&bearer, model) : nullptr;
    if (!buff) return false;
    // The key is read now because the next line moves the buff away.
    const int key = buff->getKey();
    if (bearer.addBuff(std::move(buff)) == 0) return false;
    if (unit) unit->addRefreshBuff(key);
    return true;
}

void PlayerBuff1::execute(CombatUnit& unit, BuffExeMode mode) {
    CombatItem& bearer = unit.getFighter();
    // The quarter is of the live MaxHP and is truncated: 1010 gives 252.
    bearer.addAttribute(CharacterAttr::HP,
                        static_cast<int>(static_cast<float>(live(bearer, CharacterAttr::MaxHP)) * 0.25f));
    unit.setRevived(true);
    reduceRemainedTimes(1);
}

void WoundBonusBuff::execute(CombatUnit& unit, BuffExeMode mode) {
    CombatItem& bearer = unit.getFighter();
    // The bonus of the last run comes off first, otherwise each run would add another on top.
    bonus_.revert(bearer);
    const int maxHP = live(bearer, CharacterAttr::MaxHP);
    const float lost =
        maxHP > 0 ? 1.0f - static_cast<float>(live(bearer, CharacterAttr::HP)) / static_cast<float>(maxHP)
                  : 0.f;
    // With 250 of 1000 HP left, lost is 0.75 and share 0.15, so a base of 210 gives 31.5, cut to
    // 31. At full life the bonus is 0.
    const float share = lost / 5.0f;
    for (CharacterAttr attr : attrs_)
        bonus_.add(bearer, attr, static_cast<int>(static_cast<float>(base(bearer, attr)) * share));
}

void ChargeBuff::execute(CombatUnit& unit, BuffExeMode mode) {
    // A meter at 90 that draws 18 stops at 100. Nothing here empties it; that is left to callers
    // of setCharge.
    charge_ = std::min(charge_ + gameRand(low_, high_), Full);
}

void PhaseBuff::attach(CombatItem& bearer) {
    // Percentages of several buffs add up, 100 and 50 making 150, so detach subtracts only its own
    // part and does not reset the value.
    if (damageTaken_ != 0)
        bearer.setAttribute(CharacterAttr::DamageTakenPercent,
                            bearer.getAttribute(CharacterAttr::DamageTakenPercent) + damageTaken_);
}

void PhaseBuff::detach(CombatItem& bearer) {
    if (damageTaken_ != 0)
        bearer.setAttribute(CharacterAttr::DamageTakenPercent,
                            bearer.getAttribute(CharacterAttr::DamageTakenPercent) - damageTaken_);
}

void PhaseBuff::execute(CombatUnit& unit, BuffExeMode mode) {
    // With 20 times left, steps of 5 to 8 end the phase after 3 or 4 runs. Equal bounds need no
    // random draw.
    reduceRemainedTimes(low_ == high_ ? low_ : gameRand(low_, high_));
    // The follow-up has a key of its own, so it goes on while this one is still held.
    if (nextBuffId_ != 0 && canRemove()) putBuff(unit.getFighter(), unit.getFighter(), nextBuffId_, &unit);
}

void PeriodicLifeBuff::execute(CombatUnit& unit, BuffExeMode mode) {
    const CombatItem& bearer = unit.getFighter();
    const int maxHP = ofBase_ ? base(bearer, CharacterAttr::MaxHP) : live(bearer, CharacterAttr::MaxHP);
    // The sign of share_ decides between loss and gain, and the cast cuts toward zero: 1255 at
    // -0.1 loses 125.
    changeLife(unit, static_cast<int>(static_cast<float>(maxHP) * share_));
    reduceRemainedTimes(1);
}

void BossBuff1::attach(CombatItem& bearer) {
    changes_.add(bearer, CharacterAttr::PhysicalAttack,
                 static_cast<int>(static_cast<float>(base(bearer, CharacterAttr::PhysicalAttack)) * 0.5f));
}

void BossBuff6::execute(CombatUnit& unit, BuffExeMode mode) {
    CombatItem& bearer = unit.getFighter();
    // Only a Round run counts down and can kill; runs in other modes merely look for full life.
    if (mode == BuffExeMode::Round) {
        reduceRemainedTimes(1);
        if (canRemove()) {
            unit.setDead(true);
            loseAllLife(unit);
        }
    } else if (live(bearer, CharacterAttr::HP) == live(bearer, CharacterAttr::MaxHP)) {
        // Taking off the record's full times at once spends the countdown without passing through
        // the killing branch above.
        reduceRemainedTimes(getModel()->getTimes());
    }
}

void BossBuff10::execute(CombatUnit& unit, BuffExeMode mode) {
    // Unlike BossBuff6 this counts in every mode, and it leaves the unit's dead flag alone.
    reduceRemainedTimes(1);
    if (canRemove()) loseAllLife(unit);
}

void HardModeBuff::attach(CombatItem& bearer) {
    auto half = [&](CharacterAttr attr) {
        return static_cast<int>(static_cast<float>(base(bearer, attr)) * 0.5f);
    };
    // MaxHP goes up before HP to make room for the added life: a base of 1000 for both turns 1000
    // / 1000 into 1500 / 1500.
    changes_.add(bearer, CharacterAttr::MaxHP, half(CharacterAttr::MaxHP));
    changes_.add(bearer, CharacterAttr::HP, half(CharacterAttr::HP));
    // This can go below 0 only because AppliedChanges::add sets this attribute without the clamp.
    changes_.add(bearer, CharacterAttr::DamageTakenPercent, -20);
    changes_.add(bearer, CharacterAttr::PhysicalAttack, half(CharacterAttr::PhysicalAttack));
    changes_.add(bearer, CharacterAttr::Speed,
                 static_cast<int>(static_cast<float>(base(bearer, CharacterAttr::Speed)) * 0.2f));
    // Crit and Dodge rise by a flat 50, not by a share of the base value.
    changes_.add(bearer, CharacterAttr::Crit, 50);
    changes_.add(bearer, CharacterAttr::Dodge, 50);
}

namespace SpecialBuffs {

namespace {

// No arguments are passed on, so T needs a default constructor; that is why the variants of one
// behaviour are small classes that fix their numbers.
template <class T>
void add(int id) {
    CombatBuff::registerSpecial(id,
                                [](Ptr<BuffModel> model) { return SpecialBuff::make<T>(std::move(model)); });
}

}  // namespace

void registerAll() {
    // The initialiser of a local static runs once, even with several threads calling, so the
    // classes are registered a single time.
    static const bool done = [] {
        add<PlayerBuff1>(PlayerRevive);
        add<PlayerBuff2>(PlayerRage);
        add<PlayerBuff3>(PlayerGuard);
        add<BossBuff2>(BossWaiting);
        add<BossBuff4>(BossCharge);
        add<BossBuff12>(BossBleeding);
        add<BossBuff1>(BossRage);
        add<BossBuff3>(BossVulnerable);
        add<BossBuff5>(BossExposed);
        add<BossBuff6>(BossCountdown);
        add<BossBuff7>(BossRegeneration);
        add<BossBuff8>(BossPoison);
        add<BossBuff9>(BossSwiftCharge);
        add<BossBuff10>(BossDoom);
        add<BossBuff11>(BossBurning);
        add<BossBuff14>(BossSeal);
        add<BossBuff13>(BossWound);
        add<BossBuff15>(BossShield);
        add<HardModeBuff>(HardMode);
        add<AndroidModeBuff>(AndroidMode);
        return true;
    }();
    (void)done;
}

}  // namespace SpecialBuffs

}  // namespace lodestar
