/*
 * Turns role JSON into the class its "type" selects and answers lookups by id afterwards. Each
 * derived init runs the combat-role init first, so id and name are set before anything else is
 * read. Heroes and pets keep their skills in maps, but an enemy keeps them in a vector because the
 * AI's draw depends on their order. Bad data is reported and then dropped, replaced by a default
 * or left in place; the inits here all return true, so it does not cost the whole role.
 */
#include "models/RoleModel.h"

#include <algorithm>

#include "core/GameRand.h"
#include "models/DataContext.h"

namespace lodestar {

namespace {

// Searches with find rather than operator[], so asking for an unknown id gives null and does not
// add an empty entry to the table.
template <class T>
Ptr<T> findIn(const std::map<int, Ptr<T>>& table, int id) {
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

// Fills a table by id from an array of objects; a repeated id replaces the earlier record.
template <class T, class Parse>
void readTable(const JsonValue& array, std::map<int, Ptr<T>>& table, Parse parse) {
    // Records that parse to null are skipped, so the table holds no null pointers and its users
    // can dereference entries unchecked, as checkReferences does.
    for (JsonValue entry : array)
        if (Ptr<T> record = parse(entry)) table[record->getId()] = record;
}

}  // namespace

Ptr<RoleModel> RoleModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    // The default symbol makes a role without "type" a plain RoleModel.
    RoleType type = getRoleTypeFromSymbol(json.getString("type", "NPC"));
    Ptr<RoleModel> role;
    switch (type) {
        case RoleType::Player:
            role = make<CharacterModel>();
            break;
        case RoleType::Enemy:
            role = make<EnemyModel>();
            break;
        case RoleType::Pet:
            role = make<PetModel>();
            break;
        case RoleType::NPC:
            role = make<RoleModel>();
            break;
    }
    // No init reads "type", so the role type has to be stored here; otherwise it would stay at its
    // default, NPC.
    role->roleType_ = type;
    if (!role->init(json)) return nullptr;
    return role;
}

bool RoleModel::init(const JsonValue& json) {
    id_ = json.getInt("id", 0);
    JsonValue name = json.member("name");
    if (!name.isString()) DataContext::report("name", "missing; the name is empty");
    name_ = name.asString();
    if (JsonValue avatar = json.member("avatarBig")) {
        hasAvatarBig_ = true;
        avatarBig_ = avatar.asString();
    }
    return true;
}

bool CombatRoleModel::init(const JsonValue& json) {
    RoleModel::init(json);
    combatQueueHeadPath_ = json.getString("combatQueueHeadPath");
    fightPrepare_ = AnimationConfig::parse(json.member("fightPrepare"));
    if (!fightPrepare_) {
        DataContext::report("fightPrepare", "missing; the stance has no frames");
        // The empty animation keeps fightPrepare_ non-null, which callers of getFightPrepare rely
        // on.
        fightPrepare_ = AnimationConfig::createEmpty();
    }
    return true;
}

bool CharacterModel::init(const JsonValue& json) {
    CombatRoleModel::init(json);
    readTable(json.member("skills"), skills_, SkillModel::parse);
    readTable(json.member("talents"), talents_, TalentModel::parse);
    readTable(json.member("acupoints"), acupoints_, AcupointModel::parse);
    // Needs id_, which the base init has read by now: hero 2 gets attack skill id 2, hero 4 gets
    // 0. The attack stays outside skills_, so getSkill and the reference checks do not see it.
    attack_ = SkillModel::createAttack(id_);
    photo_ = json.getString("photo");
    description_ = json.getString("description");
    useItemAnimationId_ = json.getInt("useItemAnimationId", 0);
    // Must follow all three tables, since each is checked against the others; run earlier, it
    // would report and drop valid references to records not yet read.
    checkReferences();
    return true;
}

// Compares the hero's tables with each other and edits the acupoint and talent level objects in
// place. Lists of skill ids lose their unknown entries, whereas parents, acupoint requirements and
// a talent level's single skill id are only reported and keep their value, so later lookups of
// those can still return null.
void CharacterModel::checkReferences() {
    auto missing = [](const std::string& member, const char* kind, int id, const char* outcome) {
        DataContext::report(member,
                            std::string(kind) + " " + std::to_string(id) + " is not the hero's; " + outcome);
    };
    for (auto& [id, acupoint] : acupoints_) {
        std::string member = "acupoints[" + std::to_string(id) + "]";
        // The predicate reports as it filters: with hero skills 1 and 2, an acupoint listing 1 and
        // 5 reports 5 and keeps 1.
        std::erase_if(acupoint->skills_, [&](int skill) {
            if (skills_.count(skill)) return false;
            missing(member + ".skills", "skill", skill, "it is left out");
            return true;
        });
        for (int parent : acupoint->parents_)
            if (!acupoints_.count(parent)) missing(member + ".parents", "acupoint", parent, "it never opens");
    }
    for (const auto& [id, talent] : talents_) {
        std::string member = "talents[" + std::to_string(id) + "].list";
        for (const Ptr<TalentLevelModel>& level : talent->getLevels()) {
            for (const auto& [parent, parentLevel] : level->getParents())
                if (!talents_.count(parent))
                    missing(member + ".parents", "talent", parent, "it is never reached");
            // The level's class decides what is checked: a strengthening level holds a list that
            // can shrink, a skill level one id that has to stay.
            if (auto* strengthen = dynamic_cast<StrengthenTalentLevelModel*>(level.get())) {
                std::erase_if(strengthen->skillIds_, [&](int skill) {
                    if (skills_.count(skill)) return false;
                    missing(member + ".skillIds", "skill", skill, "it is left out");
                    return true;
                });
            } else if (auto* skillLevel = dynamic_cast<SkillTalentLevelModel*>(level.get())) {
                if (!skills_.count(skillLevel->getSkillId()))
                    missing(member + ".skillId", "skill", skillLevel->getSkillId(),
                            "learning it changes no skill");
            }
        }
    }
    for (const auto& [id, skill] : skills_) {
        std::string member = "skills[" + std::to_string(id) + "].list.acupoints";
        for (const Ptr<SkillLevelModel>& level : skill->getLevels())
            for (const auto& [acupoint, acupointLevel] : level->getAcupointRequirements())
                if (!acupoints_.count(acupoint))
                    missing(member, "acupoint", acupoint, "the level cannot be reached");
    }
}

Ptr<SkillModel> CharacterModel::getSkill(int id) const {
    return findIn(skills_, id);
}
Ptr<TalentModel> CharacterModel::getTalent(int id) const {
    return findIn(talents_, id);
}
Ptr<AcupointModel> CharacterModel::getAcupoint(int id) const {
    return findIn(acupoints_, id);
}

bool EnemyModel::init(const JsonValue& json) {
    CombatRoleModel::init(json);
    HasOwnBuff::init(json);
    HasAttributes::init(json);
    for (JsonValue entry : json.member("skills")) {
        Ptr<SkillModel> skill = SkillModel::parse(entry);
        if (!skill) continue;
        // The weight sits in the skill's own object. At the default of 100 a skill takes any roll
        // from 0 to 99 that reaches it, so skills listed after it are never drawn.
        WeightedSkill weighted{skill, entry.getInt("weight", 100)};
        // Replacing in place keeps the position of the first entry, and with it the order of the
        // draw, but takes the weight of the later one.
        auto same = std::find_if(skills_.begin(), skills_.end(),
                                 [&](const WeightedSkill& s) { return s.skill->getId() == skill->getId(); });
        if (same != skills_.end())
            *same = weighted;
        else
            skills_.push_back(weighted);
    }
    for (JsonValue entry : json.member("trophy")) {
        Ptr<Trophy> trophy = Trophy::parse(entry);
        if (!trophy) continue;
        if (!trophy->getItem()) {
            DataContext::report("trophy", "item " + std::to_string(trophy->getItemId()) +
                                              " does not exist; the drop is left out");
            continue;
        }
        trophies_.push_back(trophy);
    }
    money_ = json.getInt("money", 0);
    exp_ = json.getInt("exp", 0);
    energy_ = json.getInt("energy", 0);
    return true;
}

// The pointer refers into skills_, so it is valid only while the enemy exists and the vector is
// unchanged. Null means the enemy lacks the skill.
const EnemyModel::WeightedSkill* EnemyModel::getSkill(int id) const {
    for (const WeightedSkill& s : skills_)
        if (s.skill->getId() == id) return &s;
    return nullptr;
}

Ptr<SkillModel> EnemyModel::generateAISkill() const {
    return generateAISkill(gameRand(0, 99));
}

// With weights 30 and 50, roll 45 fails the first test, becomes 15 and picks the second skill.
// Roll 85 becomes 55, then 5, and ends in null: weights adding up to less than 100 leave a chance
// of no skill, which callers must handle.
Ptr<SkillModel> EnemyModel::generateAISkill(int roll) const {
    for (const WeightedSkill& s : skills_) {
        if (roll < s.weight) return s.skill;
        roll -= s.weight;
    }
    return nullptr;
}

bool PetModel::init(const JsonValue& json) {
    CombatRoleModel::init(json);
    readTable(json.member("skills"), skills_, SkillModel::parse);
    photo_ = json.getString("photo");
    description_ = json.getString("description");
    return true;
}

Ptr<SkillModel> PetModel::getSkill(int id) const {
    return findIn(skills_, id);
}

}  // namespace lodestar
