/*
 * Makes buffs from their records and runs them down on a fighter. Creation by id prefers a
 * registered factory and falls back to the plain buff; each base run uses up one of the remaining
 * times, and a spent buff is only reported by canRemove, not taken off here. A value buff takes
 * one of two paths by its record's flag: Status changes the bearer in execute, any other flag
 * changes it in attach and takes the change back in detach.
 */
#include "combat/CombatBuff.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "core/Config.h"
#include "models/BuffModel.h"

namespace lodestar {

namespace {

std::unordered_map<int, CombatBuff::Factory>& specialFactories() {
    // Built on first use, so registerSpecial works even when called during static initialisation.
    static std::unordered_map<int, CombatBuff::Factory> factories;
    return factories;
}

}  // namespace

bool CombatBuff::init(Ptr<BuffModel> model) {
    if (!model) return false;
    model_ = std::move(model);
    times_ = model_->getTimes();
    return true;
}

Ptr<CombatBuff> CombatBuff::create(Ptr<BuffModel> model) {
    Ptr<CombatBuff> buff = make<CombatBuff>();
    if (!buff->init(std::move(model))) return nullptr;
    return buff;
}

Ptr<CombatBuff> CombatBuff::create(int id) {
    Ptr<BuffModel> model = Config::getInstance()->getBuff(id);
    if (!model) return nullptr;
    auto special = specialFactories().find(id);
    if (special != specialFactories().end()) return special->second(std::move(model));
    return create(std::move(model));
}

Ptr<CombatBuff> CombatBuff::createDeathBuff() {
    return create(Config::getInstance()->getBuff(DeathBuffId));
}

void CombatBuff::registerSpecial(int id, Factory factory) {
    specialFactories()[id] = std::move(factory);
}

void CombatBuff::execute(CombatUnit& unit, BuffExeMode mode) {
    reduceRemainedTimes(1);
}

void CombatBuff::reduceRemainedTimes(int n) {
    // InfinityTimes is -1, so without this return max(-1 - 1, 0) would turn an endless buff into a
    // spent one.
    if (times_ == InfinityTimes) return;
    times_ = std::max(times_ - n, 0);
}

bool CombatBuff::canRemove() const {
    return model_->canRemove() && times_ == 0;
}

int CombatBuff::keyOf(const BuffModel& model) {
    // Unique buffs with different ids can sit side by side on a bearer, while other buffs sharing
    // a flag compete for one slot.
    if (model.getFlag() == BuffFlag::Unique) return model.getId();
    return static_cast<int>(model.getFlag());
}

int CombatBuff::getKey() const {
    return keyOf(*model_);
}

Ptr<ValueCombatBuff> ValueCombatBuff::create(Ptr<BuffModel> model, int value) {
    // effects() casts without a check and relies on this refusal of other record types.
    if (!dynamic_cast<const ValueBuffModel*>(model.get())) return nullptr;
    Ptr<ValueCombatBuff> buff = make<ValueCombatBuff>();
    if (!buff->init(std::move(model))) return nullptr;
    buff->value_ = value;
    return buff;
}

const std::vector<Ptr<AttrEffect>>& ValueCombatBuff::effects() const {
    return static_cast<const ValueBuffModel&>(*getModel()).getEffects();
}

bool ValueCombatBuff::isStatus() const {
    return getModel()->getFlag() == BuffFlag::Status;
}

void ValueCombatBuff::attach(CombatItem& bearer) {
    if (isStatus()) return;
    applied_.clear();
    for (const Ptr<AttrEffect>& effect : effects()) {
        const CharacterAttr attr = effect->getTargetAttribute();
        const int before = bearer.getAttribute(attr);
        bearer.addAttribute(attr, value_);
        // Effects naming the same attribute share one entry: two that each add 5 are taken back as
        // a single 10.
        applied_[attr] += bearer.getAttribute(attr) - before;
    }
}

void ValueCombatBuff::detach(CombatItem& bearer) {
    for (const auto& [attr, change] : applied_)
        bearer.addAttribute(attr, -change);
    applied_.clear();
}

void ValueCombatBuff::execute(CombatUnit& unit, BuffExeMode mode) {
    const auto& list = effects();
    // Only the first effect is applied for a Status buff; a buff of another flag just counts down
    // here, since attach has already made its change.
    if (isStatus() && !list.empty()) {
        CombatItem& bearer = unit.getFighter();
        const CharacterAttr attr = list.front()->getTargetAttribute();
        bearer.addAttribute(attr, value_);
        unit.setAttribute(unit.getHits().size(), attr, value_, bearer.getAttribute(attr));
    }
    reduceRemainedTimes(1);
}

}  // namespace lodestar
