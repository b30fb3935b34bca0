/*
 * Builds a fighter from a role and keeps its battle values and buffs. Creation copies the role's
 * attributes into the fighter and then puts on the role's own buffs; later changes work on that
 * copy, while generateBuff still reads the role. The buff list holds at most one buff per key, and
 * addBuff and removeBuff keep attach and detach paired, so buffs should enter and leave only
 * through them. Two orderings for fighters and skills close the code.
 */
#include "combat/CombatItem.h"

#include <algorithm>
#include <utility>

#include "combat/CombatBuff.h"
#include "core/Config.h"
#include "models/BuffModel.h"
#include "models/HasAttributes.h"
#include "models/RoleModel.h"
#include "state/Character.h"
#include "state/CombatRole.h"
#include "state/Pet.h"
#include "state/UserSkill.h"

namespace lodestar {

Character* CombatItem::getCharacter() const {
    return role_ ? role_->asCharacter() : nullptr;
}

Pet* CombatItem::getPet() const {
    return role_ ? role_->asPet() : nullptr;
}

Ptr<CombatItem> CombatItem::create(Ptr<CombatRole> role, int position) {
    if (!role) return nullptr;
    Ptr<CombatItem> item = make<CombatItem>();
    item->role_ = std::move(role);
    item->position_ = position;
    const RoleModel* model = item->role_->getRoleModel();
    // A role without a record (a damaged save) still fights on its own side.
    if (model) {
        item->roleType_ = model->getRoleType();
    } else if (item->getCharacter()) {
        item->roleType_ = RoleType::Player;
    } else if (item->getPet()) {
        item->roleType_ = RoleType::Pet;
    }
    if (item->isPet()) {
        // A pet only supports the party: it has no life of its own and takes no hits.
        for (CharacterAttr attr : {CharacterAttr::Spirit, CharacterAttr::Speed}) {
            item->setAttribute(attr, item->role_->getRoleAttribute(attr));
        }
        return item;
    }
    // Walks the enum by number, so an attribute valued outside Level to DamageTakenPercent is not
    // copied.
    for (int a = static_cast<int>(CharacterAttr::Level);
         a <= static_cast<int>(CharacterAttr::DamageTakenPercent); ++a) {
        const auto attr = static_cast<CharacterAttr>(a);
        item->setAttribute(attr, item->role_->getRoleAttribute(attr));
    }
    // Own buffs must follow the copy: attaching a value buff changes the fighter's attributes, and
    // copying afterwards would overwrite that change while the buff still meant to take it back.
    for (int id : item->role_->getOwnBuffList()) {
        Ptr<BuffModel> buffModel = Config::getInstance()->getBuff(id);
        if (!buffModel) continue;  // a buff the data does not hold is left out
        if (Ptr<CombatBuff> buff = item->generateBuff(nullptr, buffModel)) item->addBuff(std::move(buff));
    }
    return item;
}

int CombatItem::getRoleId() const {
    const RoleModel* model = role_->getRoleModel();
    return model ? model->getId() : 0;
}

std::string CombatItem::getName() const {
    const RoleModel* model = role_->getRoleModel();
    return model ? model->getName() : std::string();
}

// Lowering a maximum pulls the current value down with it: with HP 95 and MaxHP cut from 100 to
// 80, HP becomes 80. Raising a maximum leaves the current value alone, so a buff that adds MaxHP
// does not heal.
void CombatItem::addAttribute(CharacterAttr attr, int delta) {
    HasAttributes::addAttribute(attr, delta);
    static constexpr std::pair<CharacterAttr, CharacterAttr> kBounded[] = {
        {CharacterAttr::MaxHP, CharacterAttr::HP},
        {CharacterAttr::MaxMP, CharacterAttr::MP},
        {CharacterAttr::MaxAP, CharacterAttr::AP},
    };
    for (const auto& [max, current] : kBounded) {
        if (attr == max && getAttribute(current) > getAttribute(max))
            setAttribute(current, getAttribute(max));
    }
}

CombatItem::SkillRefusal CombatItem::refusal(const UserSkill& skill) const {
    if (!skill.getLevelModel()) return SkillRefusal::Unlearnt;
    // HP must stay above the cost, so that paying it cannot kill the user: a cost of 20 is refused
    // at 20 HP and accepted at 21. MP and AP may be spent to the last point.
    if (getAttribute(CharacterAttr::HP) <= skill.getConsume(CharacterAttr::HP)) return SkillRefusal::HP;
    if (getAttribute(CharacterAttr::MP) < skill.getConsume(CharacterAttr::MP)) return SkillRefusal::MP;
    if (getAttribute(CharacterAttr::AP) < skill.getConsume(CharacterAttr::AP)) return SkillRefusal::AP;
    return SkillRefusal::None;
}

Ptr<CombatBuff> CombatItem::generateBuff(const CombatItem* target, const Ptr<BuffModel>& model) const {
    if (!model) return nullptr;
    if (const auto* valueModel = dynamic_cast<const ValueBuffModel*>(model.get())) {
        float value = 0.f;
        const auto& effects = valueModel->getEffects();
        if (!effects.empty()) {
            // The first effect alone sets the amount, which attach then applies to every effect's
            // attribute. Constant adds its factor as it is, other attributes are multiplied:
            // Constant 10 plus Speed 50 at 0.2 gives 20.
            const AttrEffect& effect = *effects.front();
            // The amount comes from the roles' own values, not from the fighters' battle values.
            const CombatRole& source = (effect.isFromTarget() && target) ? *target->role_ : *role_;
            for (const auto& [attr, factor] : effect.getFactors()) {
                value += attr == CharacterAttr::Constant
                             ? factor
                             : static_cast<float>(source.getRoleAttribute(attr)) * factor;
            }
        }
        // An amount beyond the int range (a huge factor in the data) stops at its end.
        return ValueCombatBuff::create(model, truncateToInt(value));
    }
    // Going through the id lets a registered special class take over; value records returned above
    // never reach that lookup.
    return CombatBuff::create(model->getId());
}

CombatBuff* CombatItem::findBuff(int key) const {
    auto it =
        std::find_if(buffs_.begin(), buffs_.end(), [&](const auto& entry) { return entry.first == key; });
    return it == buffs_.end() ? nullptr : it->second.get();
}

// The keys are a copy, so a caller can add or remove buffs while walking them; a key may by then
// have no buff, and findBuff returns null for it.
std::vector<int> CombatItem::getBuffKeys() const {
    std::vector<int> keys;
    keys.reserve(buffs_.size());
    for (const auto& entry : buffs_)
        keys.push_back(entry.first);
    return keys;
}

// Returns 1 when the slot was free, -1 when an older buff was replaced, and 0 when nothing was
// added.
int CombatItem::addBuff(Ptr<CombatBuff> buff) {
    if (!buff) return 0;
    const int key = buff->getKey();
    int result = 1;
    if (CombatBuff* old = findBuff(key)) {
        // The buff already in the slot decides: if its record forbids removal, the newcomer is
        // dropped.
        if (!old->getModel()->canRemove()) return 0;
        // The old buff is detached before the new one attaches, so the new one measures its change
        // on values free of the old effect.
        removeBuff(key);
        result = -1;
    }
    buff->attach(*this);
    buffs_.emplace_back(key, std::move(buff));
    return result;
}

bool CombatItem::removeBuff(int key) {
    auto it =
        std::find_if(buffs_.begin(), buffs_.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == buffs_.end()) return false;
    // Taking the pointer out first keeps the buff alive past the erase, and detach runs with the
    // buff already off the list.
    Ptr<CombatBuff> buff = std::move(it->second);
    buffs_.erase(it);
    buff->detach(*this);
    return true;
}

bool Character_CombatCompare(const CombatItem& a, const CombatItem& b) {
    return a.getRoleId() < b.getRoleId();
}

bool Skill_CombatCompare(const UserSkill& a, const UserSkill& b) {
    const SkillModel* ra = a.getRecord();
    const SkillModel* rb = b.getRecord();
    // Skills without a record come first, and two of them count as equal, which keeps this a valid
    // strict ordering for sorting.
    if (!ra || !rb) return ra == nullptr && rb != nullptr;
    if (ra->getCategory() != rb->getCategory()) return ra->getCategory() < rb->getCategory();
    return ra->getId() < rb->getId();
}

}  // namespace lodestar
