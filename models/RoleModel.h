#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "models/AcupointModel.h"
#include "models/AnimationConfig.h"
#include "models/HasAttributes.h"
#include "models/HasOwnBuff.h"
#include "models/SkillModel.h"
#include "models/TalentModel.h"
#include "models/Trophy.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A person or creature of role.dat or enemy.dat. The role type ("type") picks the class: Player
// gives CharacterModel (a hero), Enemy EnemyModel, Pet PetModel, anything else (NPC, or no
// "type") a plain RoleModel with name, id and portrait only.
class RoleModel : public Ref {
  public:
    // Null for a null value; otherwise the class chosen by "type", initialised.
    static Ptr<RoleModel> parse(const JsonValue& json);

    // "id", "name" (required; reported and empty when absent), "avatarBig".
    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    const std::string& getName() const { return name_; }
    RoleType getRoleType() const { return roleType_; }
    bool hasAvatarBig() const { return hasAvatarBig_; }
    const std::string& getAvatarBig() const { return avatarBig_; }  // "" without a big portrait

  protected:
    int id_ = 0;
    std::string name_;
    RoleType roleType_ = RoleType::NPC;
    bool hasAvatarBig_ = false;
    std::string avatarBig_;
};

// A role that fights: its queue head image and its stance animation.
class CombatRoleModel : public RoleModel {
  public:
    // "combatQueueHeadPath", "fightPrepare" (required; reported, and an animation without frames,
    // when absent).
    bool init(const JsonValue& json) override;

    const std::string& getCombatQueueHeadPath() const { return combatQueueHeadPath_; }
    const Ptr<AnimationConfig>& getFightPrepare() const { return fightPrepare_; }  // never null

  protected:
    std::string combatQueueHeadPath_;
    Ptr<AnimationConfig> fightPrepare_;
};

// A hero: skills, talents and acupoints (tables by id; a repeated id replaces the earlier one) and
// the plain attack (skill id = hero id for heroes 1 to 3).
class CharacterModel : public CombatRoleModel {
  public:
    // Order: combat-role keys, "skills", "talents", "acupoints", plain attack, "photo",
    // "description", "useItemAnimationId". Then references between them are checked: acupoint
    // skills and strengthened skills that name no skill of the hero are reported and dropped;
    // other dangling references are reported.
    bool init(const JsonValue& json) override;

    Ptr<SkillModel> getSkill(int id) const;
    Ptr<TalentModel> getTalent(int id) const;
    Ptr<AcupointModel> getAcupoint(int id) const;
    const std::map<int, Ptr<SkillModel>>& getSkills() const { return skills_; }
    const std::map<int, Ptr<TalentModel>>& getTalents() const { return talents_; }
    const std::map<int, Ptr<AcupointModel>>& getAcupoints() const { return acupoints_; }
    // The hero's own plain attack: its target-buff tables are rebuilt from the equipment worn.
    const Ptr<SkillModel>& getAttackSkill() const { return attack_; }
    const std::string& getPhoto() const { return photo_; }
    const std::string& getDescription() const { return description_; }
    int getUseItemAnimationId() const { return useItemAnimationId_; }

  private:
    void checkReferences();

    std::map<int, Ptr<SkillModel>> skills_;
    std::map<int, Ptr<TalentModel>> talents_;
    std::map<int, Ptr<AcupointModel>> acupoints_;
    Ptr<SkillModel> attack_;
    std::string photo_;
    std::string description_;
    int useItemAnimationId_ = 0;
};

// An opponent: attributes (no growth by level), own buffs, weighted skills, drops and what
// defeating one is worth.
class EnemyModel : public CombatRoleModel, public HasOwnBuff, public HasAttributes {
  public:
    // A skill with its share of the AI's draw ("weight" inside the skill object, percent).
    struct WeightedSkill {
        Ptr<SkillModel> skill;
        int weight = 100;
    };

    // Order: combat-role keys, "ownBuffs", "attributes", "skills", "trophy", "money", "exp",
    // "energy". Trophies whose item does not exist are reported and left out.
    bool init(const JsonValue& json) override;

    // Skills in file order; a repeated id replaces the earlier skill in its place.
    const std::vector<WeightedSkill>& getSkills() const { return skills_; }
    const WeightedSkill* getSkill(int id) const;
    const std::vector<Ptr<Trophy>>& getTrophies() const { return trophies_; }
    int getMoney() const { return money_; }
    int getExp() const { return exp_; }
    int getEnergy() const { return energy_; }

    // The skill of an AI turn: r = gameRand(0, 99), walked through the skills in file order
    // (r < weight chooses, else r -= weight); null when the walk ends.
    Ptr<SkillModel> generateAISkill() const;
    Ptr<SkillModel> generateAISkill(int roll) const;  // the same with the roll given

  private:
    std::vector<WeightedSkill> skills_;
    std::vector<Ptr<Trophy>> trophies_;
    int money_ = 0;
    int exp_ = 0;
    int energy_ = 0;
};

// A pet: its skills (a table by id; each skill's first level requirement is the pet level at
// which it is learnt), photo and description.
class PetModel : public CombatRoleModel {
  public:
    // Order: combat-role keys, "skills", "photo", "description".
    bool init(const JsonValue& json) override;

    Ptr<SkillModel> getSkill(int id) const;
    const std::map<int, Ptr<SkillModel>>& getSkills() const { return skills_; }
    const std::string& getPhoto() const { return photo_; }
    const std::string& getDescription() const { return description_; }

  private:
    std::map<int, Ptr<SkillModel>> skills_;
    std::string photo_;
    std::string description_;
};

}  // namespace lodestar
