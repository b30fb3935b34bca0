#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "models/HasEffects.h"
#include "models/HasOwnBuff.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// One level of a talent (one member of the talent's "list"; index 0 is level 1). The talent's
// type picks the class (see TalentLevelModel::create).
class TalentLevelModel : public Ref {
  public:
    // An uninitialised level of the class for a talent type.
    static Ptr<TalentLevelModel> create(TalentType type);

    virtual bool init(const JsonValue& json);

    // Talent id -> level; the level may be learnt when any one parent has reached its level.
    const std::map<int, int>& getParents() const { return parents_; }
    const std::string& getDescription() const { return description_; }
    int getCost() const { return cost_; }  // talent points

  protected:
    std::map<int, int> parents_;
    std::string description_;
    int cost_ = 1;
};

// A bonus to one attribute of the hero's panel, as a value or a percent of the basic value.
class AttributeTalentLevelModel : public TalentLevelModel {
  public:
    bool init(const JsonValue& json) override;
    CharacterAttr getAttribute() const { return attribute_; }
    int getValue() const { return value_; }
    ValueType getValueType() const { return valueType_; }

  protected:
    CharacterAttr attribute_ = CharacterAttr::Level;
    int value_ = 0;
    ValueType valueType_ = ValueType::Value;
};

// The same bonus given to every pet.
class PetTalentLevelModel : public AttributeTalentLevelModel {};

// A value added to an attribute of the saved game.
class ArchiveTalentLevelModel : public TalentLevelModel {
  public:
    bool init(const JsonValue& json) override;
    ArchiveAttr getAttribute() const { return attribute_; }
    int getValue() const { return value_; }
    ValueType getValueType() const { return ValueType::Value; }

  private:
    ArchiveAttr attribute_ = ArchiveAttr::ForgeSynthesisCost;
    int value_ = 0;
};

// A buff the hero carries while the talent is learnt ("buffId"; "ownBuffs" read as well). While a
// catalog is loading, a buff id that names no buff is reported.
class BuffTalentLevelModel : public TalentLevelModel, public HasOwnBuff {
  public:
    bool init(const JsonValue& json) override;
    int getBuffId() const { return buffId_; }

  private:
    int buffId_ = 0;
};

// Strengthens skills of the same hero: stall time "st" (when not 0), life steal "vampire" and the
// level's effects appended to each named skill.
class StrengthenTalentLevelModel : public TalentLevelModel, public HasEffects {
  public:
    bool init(const JsonValue& json) override;
    const std::vector<int>& getSkillIds() const { return skillIds_; }
    int getST() const { return st_; }
    int getVampire() const { return vampire_; }

  private:
    friend class CharacterModel;  // drops skill ids that name no skill of the hero
    std::vector<int> skillIds_;
    int st_ = 0;
    int vampire_ = 0;
};

// Sets a skill of the same hero to a level.
class SkillTalentLevelModel : public TalentLevelModel {
  public:
    bool init(const JsonValue& json) override;
    int getSkillId() const { return skillId_; }
    int getLevel() const { return level_; }

  private:
    int skillId_ = 0;
    int level_ = 1;
};

}  // namespace lodestar
