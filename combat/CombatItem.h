#pragma once

#include <utility>
#include <vector>

#include "combat/CombatBuff.h"
#include "core/GameEnums.h"
#include "models/HasAttributes.h"
#include "platform/Ref.h"

namespace lodestar {

class BuffModel;
class Character;
class CombatRole;
class Pet;
class UserSkill;

// One fighter for the whole battle: a party member, a pet in war, an enemy or a summoned enemy.
// Its attributes are the live battle values; the role behind it changes only when the battle
// ends and writes back.
class CombatItem : public Ref, public HasAttributes {
  public:
    static Ptr<CombatItem> create(Ptr<CombatRole> role, int position);

    // A lowered MaxHP, MaxMP or MaxAP cuts HP, MP or AP down to it; raising it again later gives
    // nothing of the cut back.
    void addAttribute(CharacterAttr attr, int delta) override;

    // Why the fighter cannot use a skill now: not learnt (level 0 has neither costs nor effects),
    // or too little HP, MP or AP for its costs (HP must stay above its cost). None when it can.
    enum class SkillRefusal { None, Unlearnt, HP, MP, AP };
    SkillRefusal refusal(const UserSkill& skill) const;
    bool canUse(const UserSkill& skill) const { return refusal(skill) == SkillRefusal::None; }

    // A buff made from a record by this fighter for `target` (null for its own buffs).
    Ptr<CombatBuff> generateBuff(const CombatItem* target, const Ptr<BuffModel>& model) const;
    // 0 refused (a buff of the same key that may not be removed holds it), 1 added to a free key,
    // -1 replaced the buff of the same key.
    int addBuff(Ptr<CombatBuff> buff);
    bool removeBuff(int key);
    bool containsBuff(int key) const { return findBuff(key) != nullptr; }
    CombatBuff* findBuff(int key) const;
    // The buffs in the order they were put on.
    const std::vector<std::pair<int, Ptr<CombatBuff>>>& getBuffs() const { return buffs_; }
    std::vector<int> getBuffKeys() const;

    const Ptr<CombatRole>& getRole() const { return role_; }
    // The role as a hero or a pet, else null.
    Character* getCharacter() const;
    Pet* getPet() const;
    // The id of the role's record, 0 when it has none.
    int getRoleId() const;
    RoleType getRoleType() const { return roleType_; }
    bool isPlayer() const { return roleType_ == RoleType::Player; }
    bool isPet() const { return roleType_ == RoleType::Pet; }
    bool isEnemy() const { return !isPlayer() && !isPet(); }
    bool canEscape() const { return canEscape_; }
    void setCanEscape(bool canEscape) { canEscape_ = canEscape; }
    int getPosition() const { return position_; }
    std::string getName() const;

  private:
    Ptr<CombatRole> role_;
    std::vector<std::pair<int, Ptr<CombatBuff>>> buffs_;
    RoleType roleType_ = RoleType::Enemy;
    bool canEscape_ = true;
    int position_ = 0;
};

// The screens' orders: fighters by the id of their role's record; skills by category, then id.
bool Character_CombatCompare(const CombatItem& a, const CombatItem& b);
bool Skill_CombatCompare(const UserSkill& a, const UserSkill& b);

}  // namespace lodestar
