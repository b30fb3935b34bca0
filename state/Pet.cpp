/*
 * Builds a pet from its record or from a saved game and carries it through levelling. Both ways
 * bind the record first, then set the level, then recompute the panel attributes, which is why
 * Spirit, Speed and MaxExp are not saved. Experience enters through addAttribute, which raises
 * Level by calling itself; each rise recomputes the attributes and learns the skills due. The pet
 * also depends on the current archive: the party sets its level cap, and hero 2's talents
 * strengthen it.
 */
#include "state/Pet.h"

#include <algorithm>
#include <iterator>

#include "core/GameRand.h"
#include "platform/JsonWriter.h"
#include "state/Archive.h"
#include "state/StateHooks.h"

namespace lodestar {

namespace {

// Spirit and Speed grow as a x L^2 + b, per pet.
struct Growth {
    int petId;
    double spiritFactor, spiritBase, speedFactor, speedBase;
};
constexpr Growth kGrowth[] = {
    {11, 0.15, 2, 0.17, 2}, {12, 0.16, 3, 0.18, 3}, {13, 0.18, 3, 0.19, 3},
    {14, 0.2, 4, 0.2, 4},   {15, 0.14, 4, 0.16, 4},
};

// Null for a pet without a row; its Spirit and Speed then start from 0.
const Growth* growthOf(int petId) {
    for (const Growth& g : kGrowth)
        if (g.petId == petId) return &g;
    return nullptr;
}

// Hero 2's talents that strengthen every pet.
constexpr int kPetTalents[] = {20015, 20027};
constexpr int kPetTalentHero = 2;

}  // namespace

Ptr<Pet> Pet::create(int roleId) {
    Ptr<Pet> pet = make<Pet>();
    if (!pet->bind(roleId)) return nullptr;
    // The level comes first: both calls below read it.
    pet->setAttribute(CharacterAttr::Level, 1);
    pet->setupPanelAttributes();
    pet->learnSkill();
    return pet;
}

Ptr<Pet> Pet::parse(const JsonValue& json) {
    Ptr<Pet> pet = make<Pet>();
    if (!pet->init(json)) return nullptr;
    return pet;
}

bool Pet::bind(int roleId) {
    bindRoleModel(roleId);
    return getPetModel() != nullptr;
}

PetModel* Pet::getPetModel() const {
    return dynamic_cast<PetModel*>(roleModel_.get());
}

bool Pet::init(const JsonValue& json) {
    if (!bind(json.getInt("id"))) return false;
    JsonValue attributes = json.member("attributes");
    setAttribute(CharacterAttr::Level, std::max(1, attributes.getInt("Level", 1)));  // levels start at 1
    // Set directly rather than through addAttribute, so loading never levels the pet up.
    if (attributes) setAttribute(CharacterAttr::Exp, attributes.getInt("Exp"));
    setupPanelAttributes();
    PetModel* model = getPetModel();
    for (JsonValue element : json.member("skills")) {
        // A skill the record does not know is dropped, and one without inUse counts as in use.
        // learnSkill is not run here, so the skills are those of the save alone.
        Ptr<SkillModel> record = model->getSkill(element.getInt("id"));
        if (record) skills_[record->getId()] = PetSkill::create(record, element.getInt("inUse", 1) != 0);
    }
    inWar_ = json.getInt("inWar") != 0;
    return true;
}

std::string Pet::toJsonString() const {
    JsonWriter w;
    w.beginObject().member("id", getId()).key("attributes").beginObject();
    w.member("Level", getAttribute(CharacterAttr::Level)).member("Exp", getAttribute(CharacterAttr::Exp));
    w.endObject().key("skills").beginArray();
    for (const auto& [id, skill] : skills_)
        w.raw(skill->toJsonString());
    w.endArray().member("inWar", inWar_ ? 1 : 0).endObject();
    return w.str();
}

int Pet::calculateSpirit(int level) const {
    const Growth* g = growthOf(getId());
    double l = level;
    // Pet 11 at level 5 has 0.15 x 25 + 2 = 5.75, truncated to 5.
    return g ? truncateToInt(g->spiritFactor * l * l + g->spiritBase) : 0;
}

int Pet::calculateSpeed(int level) const {
    const Growth* g = growthOf(getId());
    double l = level;
    return g ? truncateToInt(g->speedFactor * l * l + g->speedBase) : 0;
}

// Spirit, Speed and MaxExp are assigned afresh before the talents add to them, so repeated calls
// do not stack bonuses on these three.
void Pet::setupPanelAttributes() {
    int level = getAttribute(CharacterAttr::Level);
    // Level 5 needs 500 experience; the 64-bit product keeps a huge level from overflowing before
    // the clamp.
    setAttribute(CharacterAttr::MaxExp, clampToInt(int64_t{level} * 100));
    setAttribute(CharacterAttr::Spirit, calculateSpirit(level));
    setAttribute(CharacterAttr::Speed, calculateSpeed(level));

    Archive* archive = Archive::getInstance();
    Character* hero = archive ? archive->getHero(kPetTalentHero) : nullptr;
    // Without a game or without hero 2 the pet keeps its base values.
    if (!hero) return;
    CharacterModel* heroModel = hero->getCharacterModel();
    for (int talentId : kPetTalents) {
        int n = hero->getTalentLevel(talentId);
        Ptr<TalentModel> talent = heroModel->getTalent(talentId);
        if (n <= 0 || !talent) continue;
        const auto* record = dynamic_cast<const AttributeTalentLevelModel*>(talent->getLevel(n).get());
        if (!record) continue;
        CharacterAttr attr = record->getAttribute();
        // A percentage is taken of the value so far, so two talents of 10 percent on the same
        // attribute turn 50 into 55 and then 60. The qualified call passes by Pet::addAttribute
        // and its levelling.
        if (record->getValueType() == ValueType::Percent)
            HasAttributes::addAttribute(attr,
                                        clampToInt(int64_t{getAttribute(attr)} * record->getValue() / 100));
        else
            HasAttributes::addAttribute(attr, record->getValue());
    }
}

int Pet::calculateMaxLevel() const {
    // With no game or an empty party the cap is 1 + 10 = 11; a highest hero of level 12 gives 22.
    int highest = 1;
    if (Archive* archive = Archive::getInstance())
        for (const auto& hero : archive->getParty())
            highest = std::max(highest, hero->getAttribute(CharacterAttr::Level));
    return clampToInt(int64_t{highest} + 10);
}

void Pet::addAttribute(CharacterAttr attr, int delta) {
    if (attr == CharacterAttr::Exp) {
        // At or above the cap (the highest hero may have left the party) nothing is gained.
        int maxLevel = calculateMaxLevel();
        if (getAttribute(CharacterAttr::Level) >= maxLevel) return;
        setAttribute(CharacterAttr::Exp, clampToInt(int64_t{getAttribute(CharacterAttr::Exp)} + delta));
        // One level per round, as MaxExp grows with each: 250 experience at level 1 pays 100, and
        // the 150 left at level 2 fall short of 200.
        while (getAttribute(CharacterAttr::Exp) >= getAttribute(CharacterAttr::MaxExp) &&
               getAttribute(CharacterAttr::Level) < maxLevel) {
            // Must come before the level rises, which replaces MaxExp with the next level's.
            setAttribute(CharacterAttr::Exp,
                         getAttribute(CharacterAttr::Exp) - getAttribute(CharacterAttr::MaxExp));
            addAttribute(CharacterAttr::Level, 1);
        }
        return;
    }
    HasAttributes::addAttribute(attr, delta);
    if (attr != CharacterAttr::Level) return;
    setupPanelAttributes();
    learnSkill();
    // Reaching the cap drops the experience left over, which also ends the loop above.
    if (getAttribute(CharacterAttr::Level) >= calculateMaxLevel()) setAttribute(CharacterAttr::Exp, 0);
}

void Pet::learnSkill() {
    PetModel* model = getPetModel();
    int level = getAttribute(CharacterAttr::Level);
    for (const auto& [id, record] : model->getSkills()) {
        Ptr<SkillLevelModel> first = record->getLevel(1);
        // The requirement must equal the level exactly, so a skill is missed if a rise jumps over
        // its level; the experience loop goes one at a time.
        if (!first || first->getLevelRequirement() != level || skills_.count(id)) continue;
        Ptr<PetSkill> skill = PetSkill::create(record, true);
        skills_[id] = skill;
        // Skills of level 1 come with a new pet and are not announced.
        if (level > 1) StateHooks::get().showPetSkill(*this, *skill);
    }
}

PetSkill* Pet::generateAISkill() const {
    std::vector<PetSkill*> inUse;
    for (const auto& [id, skill] : skills_)
        if (skill->isInUse()) inUse.push_back(skill.get());
    // Returns before the draw, whose upper bound would be -1.
    if (inUse.empty()) return nullptr;
    return inUse[gameRand(0, static_cast<int>(inUse.size()) - 1)];
}

PetSkill* Pet::getSkill(int skillId) const {
    auto it = skills_.find(skillId);
    return it == skills_.end() ? nullptr : it->second.get();
}

}  // namespace lodestar
