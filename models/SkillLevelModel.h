#pragma once

#include <map>

#include "core/GameEnums.h"
#include "models/HasEffects.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

class ValueSkillLevelModel;

// One level of a skill (one member of the skill's "list"; index 0 is level 1).
class SkillLevelModel : public Ref {
  public:
    virtual bool init(const JsonValue& json);

    // What one use costs ("consume": {"MP": 30}); 0 for an attribute not listed.
    int getConsume(CharacterAttr attr) const;
    const std::map<CharacterAttr, int>& getConsumes() const { return consume_; }
    // Acupoint id -> level the hero must reach to raise the skill from this level to the next.
    const std::map<int, int>& getAcupointRequirements() const { return acupoints_; }
    int getLevelRequirement() const { return levelRequirement_; }
    int getTimes() const { return times_; }  // strikes per target in one use
    int getST() const { return st_; }        // time units until the user's next turn
    // This level when it strikes with effects, else null: a battle asks at every strike, where a
    // dynamic_cast cost more than the strike's own arithmetic.
    virtual const ValueSkillLevelModel* asValueLevel() const { return nullptr; }

  protected:
    std::map<CharacterAttr, int> consume_;
    std::map<int, int> acupoints_;
    int levelRequirement_ = 0;
    int times_ = 1;
    int st_ = 0;
};

// A level that strikes with effects.
class ValueSkillLevelModel : public SkillLevelModel, public HasEffects {
  public:
    // The plain attack's level: one strike, stall time 2000, the plain attack effect.
    static Ptr<ValueSkillLevelModel> createAttack();

    bool init(const JsonValue& json) override;
    const ValueSkillLevelModel* asValueLevel() const override { return this; }
};

// A level that calls a role into the battle ("summonRoleId").
class SummonSkillLevelModel : public SkillLevelModel {
  public:
    bool init(const JsonValue& json) override;
    int getSummonRoleId() const { return summonRoleId_; }

  private:
    int summonRoleId_ = 0;
};

}  // namespace lodestar
