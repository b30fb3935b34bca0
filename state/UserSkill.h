#pragma once

#include <string>

#include "models/HasEffects.h"
#include "models/HasTargetBuff.h"
#include "models/SkillModel.h"
#include "platform/Ref.h"

namespace lodestar {

// A skill as a hero, pet or enemy knows it: its record, the learnt level and what talents add.
// The buffs it gives and strips (HasTargetBuff) start as a copy of the record's, so a hero's
// equipment changes the hero's own basic attack and never the shared record.
class UserSkill : public Ref, public HasEffects, public HasTargetBuff {
  public:
    static Ptr<UserSkill> create(Ptr<SkillModel> record, int level);

    SkillModel* getRecord() const { return record_.get(); }
    int getId() const;
    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    void increaseLevel() { ++level_; }
    bool isLearnt() const { return level_ > 0; }
    // The level record of the current level; null when not learnt or above the record's levels.
    SkillLevelModel* getLevelModel() const;
    // The level record of level `level` (1-based); null when the record has none.
    SkillLevelModel* getLevelModel(int level) const;
    int getConsume(CharacterAttr attr) const;

    // Talents of type Strengthen: a stall time used instead of the level's own (0 = none), a life
    // steal bonus and extra effects (the effects of this object's HasEffects part).
    int getStallTimeOverride() const { return stallTime_; }
    void setStallTimeOverride(int st) { stallTime_ = st; }
    // The stall time combat uses: the override when set, else the current level's.
    int getStallTime() const;
    int getVampire() const { return vampire_; }
    void setVampire(int v) { vampire_ = v; }
    void clearTalentEffects();

    virtual std::string toJsonString() const;

    UserSkill() = default;

  protected:
    bool init(Ptr<SkillModel> record, int level);

  private:
    Ptr<SkillModel> record_;
    int level_ = 0;
    int stallTime_ = 0;
    int vampire_ = 0;
};

// An opponent's skill: level 1, with the weight of its random choice.
class EnemySkill : public UserSkill {
  public:
    static Ptr<EnemySkill> create(Ptr<SkillModel> record, int weight);
    int getWeight() const { return weight_; }

  private:
    int weight_ = 100;
};

// A pet's skill: level 1; the player may forbid its use.
class PetSkill : public UserSkill {
  public:
    static Ptr<PetSkill> create(Ptr<SkillModel> record, bool inUse);
    bool isInUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    std::string toJsonString() const override;

  private:
    bool inUse_ = true;
};

}  // namespace lodestar
