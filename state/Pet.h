#pragma once

#include <map>
#include <string>

#include "models/HasAttributes.h"
#include "models/RoleModel.h"
#include "state/CombatRole.h"
#include "state/UserSkill.h"

namespace lodestar {

// A creature of the party. Its level never rises above the highest party hero's level + 10.
class Pet : public CombatRole, public HasAttributes {
  public:
    // Level 1 with the skills of level 1; null when the id is not a pet record.
    static Ptr<Pet> create(int roleId);
    // Null when "id" is not a pet record.
    static Ptr<Pet> parse(const JsonValue& json);
    using CombatRole::asPet;
    Pet* asPet() override { return this; }
    bool init(const JsonValue& json) override;
    std::string toJsonString() const;

    PetModel* getPetModel() const;
    int getId() const { return getRoleId(); }
    bool isInWar() const { return inWar_; }
    void setInWar(bool inWar) { inWar_ = inWar; }

    int getRoleAttribute(CharacterAttr attr) const override { return getAttribute(attr); }
    std::vector<int> getOwnBuffList() const override { return {}; }
    // Exp levels the pet up (nothing at the level cap); Level recomputes and learns skills.
    void addAttribute(CharacterAttr attr, int delta) override;

    void setupPanelAttributes();
    void learnSkill();
    int calculateMaxLevel() const;
    int calculateSpirit(int level) const;
    int calculateSpeed(int level) const;
    // A random skill in use; null when none is.
    PetSkill* generateAISkill() const;
    const std::map<int, Ptr<PetSkill>>& getSkills() const { return skills_; }
    PetSkill* getSkill(int skillId) const;

  private:
    bool bind(int roleId);

    bool inWar_ = false;
    std::map<int, Ptr<PetSkill>> skills_;
};

}  // namespace lodestar
