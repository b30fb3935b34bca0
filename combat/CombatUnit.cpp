/*
 * Records what happens to one fighter during an action, hit by hit, for the screen to play. The
 * recording methods only fill this record; executeBuffs and dead also change the live fighter, and
 * both note the buff keys whose icons need a refresh.
 */
#include "combat/CombatUnit.h"

#include <algorithm>
#include <utility>

#include "combat/CombatBuff.h"
#include "combat/CombatItem.h"
#include "models/BuffModel.h"

namespace lodestar {

Ptr<CombatUnit> CombatUnit::create(Ptr<CombatItem> fighter) {
    if (!fighter) return nullptr;
    Ptr<CombatUnit> unit = make<CombatUnit>();
    unit->attributes_ = fighter->getAttributes();
    unit->fighter_ = std::move(fighter);
    return unit;
}

void CombatUnit::addUnit() {
    hits_.emplace_back();
}

// Grows the list up to i, so marking hit 2 on an empty record also creates plain hits 0 and 1.
// Growing may move the hits, so the reference must not be kept across another call.
CombatSubUnit& CombatUnit::hit(size_t i) {
    if (i >= hits_.size()) hits_.resize(i + 1);
    return hits_[i];
}

void CombatUnit::setDodge(size_t i) {
    hit(i).kind = CombatSubUnit::Dodged;
}

void CombatUnit::setCrit(size_t i) {
    hit(i).kind = CombatSubUnit::Critical;
}

void CombatUnit::setAttribute(size_t i, CharacterAttr attr, int change, int value) {
    CombatSubUnit& h = hit(i);
    h.changes[attr] = change;
    h.values[attr] = value;
}

void CombatUnit::addChange(size_t i, CharacterAttr attr, int delta, int value) {
    CombatSubUnit& h = hit(i);
    h.changes[attr] += delta;
    h.values[attr] = value;
}

void CombatUnit::executeBuffs(BuffExeMode mode) {
    // A buff may put other buffs on its bearer while it runs; those run from the next pass, so
    // the pass walks the buffs held when it started, each only while it is still on. Most passes
    // find no buff of the mode and copy nothing.
    const auto& bearing = fighter_->getBuffs();
    if (std::none_of(bearing.begin(), bearing.end(),
                     [mode](const auto& entry) { return entry.second->getModel()->canExec(mode); }))
        return;
    const std::vector<std::pair<int, Ptr<CombatBuff>>> held = bearing;
    std::vector<std::pair<int, Ptr<CombatBuff>>> spent;
    for (const auto& [key, buff] : held) {
        // The pointer is compared, not just the key, because an earlier buff may have replaced
        // this one under the same key.
        if (fighter_->findBuff(key) != buff.get() || !buff->getModel()->canExec(mode)) continue;
        buff->execute(*this, mode);
        addRefreshBuff(key);
        if (buff->canRemove()) spent.emplace_back(key, buff);
    }
    for (const auto& [key, buff] : spent) {
        // A fresh buff that took over the key of a spent one during the pass stays on.
        if (fighter_->findBuff(key) == buff.get()) fighter_->removeBuff(key);
    }
}

// Leaves HP and the dead_ flag alone; the flag is set through setDead.
void CombatUnit::dead() {
    CombatItem& fighter = *fighter_;
    const int ap = fighter.getAttribute(CharacterAttr::AP);
    fighter.setAttribute(CharacterAttr::AP, 0);
    // The AP loss joins the last recorded hit, or a new first one if there is none: 30 AP left is
    // stored as change -30, value 0.
    setAttribute(hits_.empty() ? 0 : hits_.size() - 1, CharacterAttr::AP, -ap, 0);
    // getBuffKeys returns a separate list, so buffs can be removed while it is walked.
    for (int key : fighter.getBuffKeys()) {
        CombatBuff* buff = fighter.findBuff(key);
        if (buff && buff->getModel()->canRemove()) fighter.removeBuff(key);
    }
    if (Ptr<CombatBuff> death = CombatBuff::createDeathBuff()) fighter.addBuff(std::move(death));
    addRefreshBuff(static_cast<int>(BuffFlag::Death));
}

}  // namespace lodestar
