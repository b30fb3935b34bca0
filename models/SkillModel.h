#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "models/CanUseModel.h"
#include "models/HasTargetBuff.h"
#include "models/SkillLevelModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A skill of a hero, pet or enemy (one member of a role's "skills"). The category picks the class:
// Summon skills are SummonSkillModel with summon levels, all others ValueSkillModel with levels
// that carry effects.
class SkillModel : public CanUseModel, public HasTargetBuff, public Ref {
  public:
    // Null for a null value; otherwise the class chosen by "category", initialised.
    static Ptr<SkillModel> parse(const JsonValue& json);
    // The plain attack of a hero: skill id = heroId for heroes 1 to 3, else 0.
    static Ptr<SkillModel> createAttack(int heroId);

    // Order: targeting, target buffs, "description", "id", "type", "name", "canDodge",
    // "animationName", then one level per member of "list" (required; reported when absent).
    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    SkillType getType() const { return type_; }
    SkillCategory getCategory() const { return category_; }
    const std::string& getName() const { return name_; }
    bool hasDescription() const { return description_.has_value(); }
    const std::string& getDescription() const;  // "" when the skill has none
    bool canDodge() const { return canDodge_; }
    const std::string& getAnimationName() const { return animationName_; }

    // Levels start at 1; null for 0 or a level above the last one. A reference, not a copy: a
    // battle asks at every strike.
    const Ptr<SkillLevelModel>& getLevel(int level) const;
    int getLevelCount() const { return static_cast<int>(levels_.size()); }
    const std::vector<Ptr<SkillLevelModel>>& getLevels() const { return levels_; }

  protected:
    int id_ = 0;
    SkillType type_ = SkillType::Magic;
    SkillCategory category_ = SkillCategory::Attack;
    std::string name_;
    std::optional<std::string> description_;
    bool canDodge_ = false;
    std::string animationName_;
    std::vector<Ptr<SkillLevelModel>> levels_;
};

class ValueSkillModel : public SkillModel {};

class SummonSkillModel : public SkillModel {};

}  // namespace lodestar
