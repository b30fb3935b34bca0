#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "models/TalentLevelModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A talent of a hero (one member of the hero's "talents"). Hero n's talents have five-digit ids
// starting with n, which place them on the talent tree.
class TalentModel : public Ref {
  public:
    static Ptr<TalentModel> parse(const JsonValue& json);

    // "id", "name", "isPassive", "type", then one level of the type's class per member of "list"
    // (required; reported when absent).
    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    const std::string& getName() const { return name_; }
    bool isPassive() const { return passive_; }
    TalentType getType() const { return type_; }

    // Levels start at 1; null for 0 or a level above the last one.
    Ptr<TalentLevelModel> getLevel(int level) const;
    int getLevelCount() const { return static_cast<int>(levels_.size()); }
    const std::vector<Ptr<TalentLevelModel>>& getLevels() const { return levels_; }

  private:
    int id_ = 0;
    std::string name_;
    bool passive_ = false;
    TalentType type_ = TalentType::Attribute;
    std::vector<Ptr<TalentLevelModel>> levels_;
};

}  // namespace lodestar
