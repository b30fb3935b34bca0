#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "models/AcupointModel.h"
#include "models/HasAttributes.h"
#include "models/HasOwnBuff.h"
#include "models/RoleModel.h"
#include "models/TalentModel.h"
#include "state/CombatRole.h"
#include "state/UserItem.h"
#include "state/UserSkill.h"

namespace lodestar {

// One hero of the game at run time: level, experience, talents, acupoints, skills, the five
// equipment slots and the panel attributes computed from them.
class Character : public CombatRole, public HasOwnBuff, public HasAttributes {
  public:
    static constexpr int kSlotCount = 5;  // weapon, clothes, shoes, two accessories
    // Shortcut choices of the combat screen, kept in the attribute table under keys without symbol.
    static constexpr CharacterAttr ShortcutSkillId = static_cast<CharacterAttr>(26);
    static constexpr CharacterAttr ShortcutMagicId = static_cast<CharacterAttr>(27);
    static constexpr CharacterAttr ShortcutItemId = static_cast<CharacterAttr>(28);

    // Null when "id" does not name a hero record.
    static Ptr<Character> parse(const JsonValue& json);
    using CombatRole::asCharacter;
    Character* asCharacter() override { return this; }
    bool init(const JsonValue& json) override;
    std::string toJsonString() const;

    int getId() const { return getRoleId(); }
    CharacterModel* getCharacterModel() const;
    bool isInTeam() const { return inTeam_; }
    void setInTeam(bool inTeam) { inTeam_ = inTeam; }

    int getRoleAttribute(CharacterAttr attr) const override { return getAttribute(attr); }
    std::vector<int> getOwnBuffList() const override { return ownBuffs_; }
    // A change of Level recomputes the attributes and gives 3 talent points per level.
    void addAttribute(CharacterAttr attr, int delta) override;
    int getBasicAttribute(CharacterAttr attr) const;
    void setBasicAttribute(CharacterAttr attr, int value) { basic_[attr] = value; }

    static int calculateMaxExpByLevel(int level);
    void setupBasicAttributes();
    void setupPanelAttributes();
    void setupBuffs();
    // Answers whether the hero levelled; experience beyond the level cap is lost.
    bool gainExp(int amount);

    UserEquipment* getEquipment(int slot) const;
    bool equip(int slot, Ptr<UserEquipment> piece);
    bool unequip(int slot);
    bool replaceEquipment(int slot, Ptr<UserEquipment> piece);

    // Asking creates a level-0 entry, so the saved game lists every talent and acupoint asked about.
    int getTalentLevel(int id);
    void setTalentLevel(int id, int level) { talentLevels_[id] = level; }
    const std::map<int, int>& getTalentLevels() const { return talentLevels_; }
    // 0 can learn, 1 top level reached, 2 too few talent points, 3 conditions unmet.
    int canLearnTalent(const TalentModel& talent);
    bool learnTalent(const TalentModel& talent);
    void resetTalent();

    int getAcupointLevel(int id);
    const std::map<int, int>& getAcupointLevels() const { return acupointLevels_; }
    bool canPracticeAcupoint(const AcupointModel& acupoint);
    bool practiceAcupoint(const AcupointModel& acupoint);
    bool tryLearnSkill(const SkillModel& skill);
    // The acupoints the move's next level needs; null at the top level or for an unknown move.
    const std::map<int, int>* getAcupointRequirementsOfSkill(int skillId) const;

    bool canUse(const UserSkill& skill) const;
    UserSkill* getBasicAttack() const { return basicAttack_.get(); }
    // A magic skill or a move by id; null when the hero has none.
    UserSkill* getSkill(int skillId) const;
    const std::map<int, Ptr<UserSkill>>& getMagicSkills() const { return magicSkills_; }
    const std::map<int, Ptr<UserSkill>>& getMoves() const { return moves_; }

    std::string getSmallHeadTexture() const;
    std::string getCombatHead() const;
    std::string getCombatHeadLightBackground() const;
    std::string getLihuiTextureBgName() const;
    std::vector<std::string> getDeadAnimation() const;

  private:
    // Strengthen talents give the skills they name a stall time, a life steal bonus and effects.
    // They are recomputed from the current talent levels only, so learning, loading and resetting
    // always agree.
    void applyStrengthenTalents();
    // The value an Archive talent at `level` adds to its saved-game attribute (0 at level 0).
    static int archiveTalentValue(const TalentModel& talent, int level);
    static std::string heroPicture(int heroId, const char* const (&names)[3]);

    bool inTeam_ = true;
    std::array<Ptr<UserEquipment>, kSlotCount> equipment_;
    std::map<int, int> talentLevels_;
    std::map<int, int> acupointLevels_;
    std::map<CharacterAttr, int> basic_;
    Ptr<UserSkill> basicAttack_;
    std::map<int, Ptr<UserSkill>> magicSkills_;
    std::map<int, Ptr<UserSkill>> moves_;
};

}  // namespace lodestar
