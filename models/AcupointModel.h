#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// An acupoint of a hero (one member of the hero's "acupoints"): a bonus per level to one
// attribute, the hero's skills it can complete, and the acupoints that must be ahead of it.
class AcupointModel : public Ref {
  public:
    static Ptr<AcupointModel> parse(const JsonValue& json);
    // Energy to practise a level: level x 10.
    static int calculateEnergyCost(int level) { return level * 10; }

    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    float getValue() const { return value_; }  // bonus per level
    CharacterAttr getAttribute() const { return attribute_; }
    const std::vector<int>& getSkills() const { return skills_; }
    const std::vector<int>& getParents() const { return parents_; }

  private:
    friend class CharacterModel;  // drops skill ids that name no skill of the hero
    int id_ = 0;
    std::string name_;
    std::string description_;
    float value_ = 0.f;
    CharacterAttr attribute_ = CharacterAttr::Level;
    std::vector<int> skills_;
    std::vector<int> parents_;
};

}  // namespace lodestar
