/*
 * Parses one small JSON text for each kind of game record and checks which class comes back, what
 * absent or unknown members read as, and what happens to ids that resolve to nothing. A text goes
 * through JsonFixture to the record's static parse, and the result is cast to the expected class
 * before its getters are compared. Parsing done while a TestCatalog lives is checked against it
 * and leaves reports there; parsing done without one keeps the ids as written. A catalog must
 * therefore be declared, and filled, before the records that refer to it are parsed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "models/AcupointModel.h"
#include "models/BuffModel.h"
#include "models/EnchantModel.h"
#include "models/ItemModel.h"
#include "models/MarketItem.h"
#include "models/MissionModel.h"
#include "models/RoleModel.h"
#include "models/SkillModel.h"
#include "models/TalentModel.h"
#include "models/TowerModel.h"
#include "platform/Entropy.h"

using namespace lodestar;
using lodestar::test::JsonFixture;
using lodestar::test::TestCatalog;
using CA = CharacterAttr;

namespace {
// A bare JSON member without outer braces, ready to be spliced into a record. Combat roles without
// it cause a report, which would upset tests that count reports.
constexpr const char* kStance = R"("fightPrepare": {"interval": 0.1, "path": "a.plist", "list": ["a1.png"]})";

// Puts the stance in front of the given members and adds the braces. The body must hold at least
// one member and no outer braces, since a comma always precedes it: "id": 1 becomes
// {"fightPrepare": {...}, "id": 1}.
std::string role(const std::string& body) {
    return "{" + std::string(kStance) + ", " + body + "}";
}
}  // namespace

TEST(RoleModel, ClassChosenByType) {
    JsonFixture f;
    struct Case {
        const char* json;
        const char* kind;
        RoleType type;
    } cases[] = {
        {R"({"id": 9, "name": "Old man", "avatarBig": "old.png"})", "role", RoleType::NPC},
        {R"({"id": 9, "name": "x", "type": "NPC"})", "role", RoleType::NPC},
        {R"({"id": 1, "name": "x", "type": "Player"})", "character", RoleType::Player},
        {R"({"id": 1, "name": "x", "type": "Boss"})", "character", RoleType::Player},  // fallback
        {R"({"id": 2, "name": "x", "type": "Enemy"})", "enemy", RoleType::Enemy},
        {R"({"id": 3, "name": "x", "type": "Pet"})", "pet", RoleType::Pet},
        {R"({"id": 3, "name": "x", "type": "pet"})", "character", RoleType::Player},
    };
    // A missing type and an unknown one differ: without "type" the record is a plain NPC role,
    // while "Boss" or the lower-case "pet" becomes a Player character.
    for (const auto& c : cases) {
        TestCatalog catalog;  // swallows the missing-stance reports
        Ptr<RoleModel> r = RoleModel::parse(f.parse(c.json));
        ASSERT_TRUE(r) << c.json;
        std::string kind = r.cast<CharacterModel>() ? "character"
                           : r.cast<EnemyModel>()   ? "enemy"
                           : r.cast<PetModel>()     ? "pet"
                                                    : "role";
        EXPECT_EQ(kind, c.kind) << c.json;
        EXPECT_EQ(r->getRoleType(), c.type) << c.json;
        if (kind == "role") {
            EXPECT_FALSE(r.cast<CombatRoleModel>()) << c.json;
        }
    }
    EXPECT_FALSE(RoleModel::parse(JsonValue()));
}

TEST(RoleModel, PlainRoleAndMissingRequiredMembers) {
    JsonFixture f;
    TestCatalog catalog;
    // A plain role needs no stance, so this record leaves no report at all.
    Ptr<RoleModel> npc = RoleModel::parse(f.parse(R"({"id": 9, "name": "Old man", "avatarBig": "old.png"})"));
    EXPECT_EQ(npc->getId(), 9);
    EXPECT_EQ(npc->getName(), "Old man");
    EXPECT_TRUE(npc->hasAvatarBig());
    EXPECT_EQ(npc->getAvatarBig(), "old.png");
    EXPECT_TRUE(catalog.reports.empty());

    // Missing required members are reported but do not stop the record. The name reads as empty
    // and the stance is an object without frames, not null, so it can be used without a null
    // check.
    Ptr<RoleModel> nameless = RoleModel::parse(f.parse(R"({"id": 10, "type": "Enemy"})"));
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->getName(), "");
    EXPECT_FALSE(nameless->hasAvatarBig());
    auto enemy = nameless.cast<EnemyModel>();
    ASSERT_TRUE(enemy->getFightPrepare());
    EXPECT_TRUE(enemy->getFightPrepare()->getFrames().empty());
    EXPECT_TRUE(catalog.reported("name"));
    EXPECT_TRUE(catalog.reported("fightPrepare"));

    Ptr<RoleModel> noFrames = RoleModel::parse(
        f.parse(R"({"id": 11, "name": "x", "type": "Pet", "fightPrepare": {"interval": 1}})"));
    // reported() searches for a part of the member path, and the nameless enemy above already left
    // a match for "fightPrepare". The longer path is needed to prove that this record was reported
    // too.
    EXPECT_TRUE(catalog.reported("fightPrepare.list"));
    EXPECT_FLOAT_EQ(noFrames.cast<PetModel>()->getFightPrepare()->getInterval(), 1.f);
}

TEST(CharacterModel, TablesPlainAttackAndReferences) {
    JsonFixture f;
    TestCatalog catalog;
    // Ids 999, 555, 20099, 556, 557 and 302 are the dangling ones: the hero has no such acupoint,
    // skill or talent. References inside a hero resolve against the hero's own tables, so the
    // empty catalog does not matter here.
    Ptr<RoleModel> r = RoleModel::parse(f.parse(role(R"(
        "id": 2, "name": "Hero", "type": "Player", "photo": "p.png", "useItemAnimationId": 7,
        "skills": [{"id": 201, "name": "first", "list": []},
                   {"id": 201, "name": "second", "type": "Skill",
                    "list": [{"acupoints": [{"id": 301, "level": 2}, {"id": 999, "level": 1}]}]},
                   {"id": 202, "list": [{}]}],
        "talents": [{"id": 20001, "type": "Strengthen",
                     "list": [{"skillIds": [201, 555], "st": 900, "parents": [{"id": 20099, "level": 1}]}]},
                    {"id": 20002, "type": "Skill", "list": [{"skillId": 556}]}],
        "acupoints": [{"id": 301, "attribute": "Crit", "value": 2.0, "skills": [202, 557], "parents": [302]}])")));
    auto hero = r.cast<CharacterModel>();
    ASSERT_TRUE(hero);
    // Three entries make two skills because the table is keyed by id: the second 201 replaces the
    // first whole, with its name, type and levels.
    EXPECT_EQ(hero->getSkills().size(), 2u);
    EXPECT_EQ(hero->getSkill(201)->getName(), "second");
    EXPECT_EQ(hero->getSkill(201)->getType(), SkillType::Skill);
    EXPECT_EQ(hero->getPhoto(), "p.png");
    EXPECT_EQ(hero->getDescription(), "");
    EXPECT_EQ(hero->getUseItemAnimationId(), 7);

    const Ptr<SkillModel>& attack = hero->getAttackSkill();
    ASSERT_TRUE(attack);
    // No entry in "skills" has id 2. The plain attack follows from the hero's id, just as
    // SkillModel::createAttack(2) returns a skill with id 2.
    EXPECT_EQ(attack->getId(), 2);

    // Dangling references inside the hero: reported; list entries that would be looked up are dropped.
    EXPECT_EQ(hero->getAcupoint(301)->getSkills(), std::vector<int>{202});
    // Levels are counted from 1, so getLevel(1) is the first entry of "list".
    auto strengthen = hero->getTalent(20001)->getLevel(1).cast<StrengthenTalentLevelModel>();
    ASSERT_TRUE(strengthen);
    EXPECT_EQ(strengthen->getSkillIds(), std::vector<int>{201});
    EXPECT_EQ(strengthen->getST(), 900);
    for (const char* member :
         {"acupoints[301].skills", "acupoints[301].parents", "talents[20001].list.skillIds",
          "talents[20001].list.parents", "talents[20002].list.skillId", "skills[201].list.acupoints"})
        EXPECT_TRUE(catalog.reported(member)) << member;
    // One report for each dangling id and none for anything else, which also shows that an empty
    // "list" is accepted silently.
    EXPECT_EQ(catalog.reports.size(), 6u);
}

TEST(SkillModel, PlainAttackOfEachHero) {
    struct Case {
        int hero;
        int id;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {4, 0}, {-1, 0}};
    // Heroes 1 to 3 get a skill with their own id. Any other number tried, including 0 and -1,
    // still gives a complete skill, with id 0, rather than null.
    for (const auto& c : cases) {
        Ptr<SkillModel> s = SkillModel::createAttack(c.hero);
        EXPECT_EQ(s->getId(), c.id) << c.hero;
        EXPECT_TRUE(s.cast<ValueSkillModel>());
        EXPECT_EQ(s->getTargetType(), RoleType::Enemy);
        EXPECT_FALSE(s->isTargetAll());
        EXPECT_EQ(s->getType(), SkillType::Attack);
        EXPECT_EQ(s->getCategory(), SkillCategory::Attack);
        EXPECT_TRUE(s->canDodge());
        EXPECT_EQ(s->getName(), "");
        ASSERT_EQ(s->getLevelCount(), 1);
        auto level = s->getLevel(1).cast<ValueSkillLevelModel>();
        ASSERT_TRUE(level);
        EXPECT_EQ(level->getTimes(), 1);
        EXPECT_EQ(level->getST(), 2000);
        EXPECT_TRUE(level->getConsumes().empty());
        EXPECT_TRUE(level->getAcupointRequirements().empty());
        ASSERT_EQ(level->getEffects().size(), 1u);
        // The factor of -1 turns the attacker's PhysicalAttack into a loss of the same size, so an
        // attack value of 120 gives -120.
        EXPECT_FLOAT_EQ(level->getEffects()[0]->getFactor(CA::PhysicalAttack), -1.f);
    }
}

TEST(SkillModel, CategoryChoosesSkillAndLevelClasses) {
    JsonFixture f;
    // The first level carries both a summonRoleId and effects, so the category alone must decide
    // which of them is read. The second is empty and shows the defaults.
    const char* levels = R"("list": [{"summonRoleId": 700, "effects": [{"factors": {"Constant": 5}}],
                                      "consume": {"MP": 30, "mp": 4}, "ST": 1500, "times": 3}, {}])";
    struct Case {
        const char* category;
        bool summon;
    } cases[] = {{"Summon", true},  {"Attack", false}, {"Rehabilitate", false},
                 {"Assist", false}, {"summon", false}, {"", false}};
    // Only the exact symbol "Summon" selects the summon classes. The lower-case spelling and the
    // empty string fall back to the value classes instead of failing.
    for (const auto& c : cases) {
        Ptr<SkillModel> s = SkillModel::parse(
            f.parse(std::string(R"({"id": 4, "category": ")") + c.category + R"(", )" + levels + "}"));
        ASSERT_TRUE(s) << c.category;
        ASSERT_EQ(s->getLevelCount(), 2) << c.category;
        // The skill and its levels have to switch class together, since code that has cast the
        // skill goes on to cast its levels to the matching type.
        EXPECT_EQ(bool(s.cast<SummonSkillModel>()), c.summon) << c.category;
        EXPECT_EQ(bool(s.cast<ValueSkillModel>()), !c.summon) << c.category;
        if (c.summon) {
            auto level = s->getLevel(1).cast<SummonSkillLevelModel>();
            ASSERT_TRUE(level);
            EXPECT_EQ(level->getSummonRoleId(), 700);
            EXPECT_FALSE(s->getLevel(1).cast<ValueSkillLevelModel>());
        } else {
            auto level = s->getLevel(1).cast<ValueSkillLevelModel>();
            ASSERT_TRUE(level);
            EXPECT_EQ(level->getEffects().size(), 1u);
        }
        Ptr<SkillLevelModel> first = s->getLevel(1);
        // Costs follow the usual symbol rule: "mp" does not add to the 30 for MP but lands on the
        // fallback attribute Level, and an attribute without a cost reads 0.
        EXPECT_EQ(first->getConsume(CA::MP), 30);
        EXPECT_EQ(first->getConsume(CA::Level), 4);  // "mp" is not a symbol
        EXPECT_EQ(first->getConsume(CA::HP), 0);
        EXPECT_EQ(first->getTimes(), 3);
        EXPECT_EQ(first->getST(), 1500);
        // An empty level still acts once, as times defaults to 1, while ST and the level
        // requirement default to 0.
        Ptr<SkillLevelModel> second = s->getLevel(2);
        EXPECT_EQ(second->getTimes(), 1);
        EXPECT_EQ(second->getST(), 0);
        EXPECT_EQ(second->getLevelRequirement(), 0);
        // Just below and just above the valid range 1 to 2 the result is null, so callers can
        // probe for a next level without checking the count first.
        EXPECT_FALSE(s->getLevel(0));
        EXPECT_FALSE(s->getLevel(3));
    }
}

TEST(SkillModel, KeysDefaultsAndMissingList) {
    JsonFixture f;
    TestCatalog catalog;
    // "Summon" is a category and not a skill type, so type falls back to Magic. A description that
    // is present but empty still counts as present, and a missing "list" is reported and leaves
    // zero levels.
    Ptr<SkillModel> s = SkillModel::parse(f.parse(
        R"({"id": 8, "type": "Summon", "targetType": "Enemy", "targetAll": 1, "canDodge": 1, "description": "",
            "animationName": "fire", "removeBuffs": [{"flag": "Death", "probability": 50}]})"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getType(), SkillType::Magic);
    EXPECT_EQ(s->getTargetType(), RoleType::Enemy);
    EXPECT_TRUE(s->isTargetAll());
    EXPECT_TRUE(s->canDodge());
    EXPECT_TRUE(s->hasDescription());
    EXPECT_EQ(s->getAnimationName(), "fire");
    EXPECT_TRUE(s->canRemoveDeath());
    EXPECT_EQ(s->getLevelCount(), 0);
    EXPECT_TRUE(catalog.reported("skills[8].list"));

    // With "list" present but empty the other members show their defaults. canDodge is false here,
    // unlike in the built-in plain attack, where it is true.
    Ptr<SkillModel> bare = SkillModel::parse(f.parse(R"({"list": []})"));
    EXPECT_FALSE(bare->hasDescription());
    EXPECT_FALSE(bare->canDodge());
    EXPECT_EQ(bare->getTargetType(), RoleType::Player);
}

TEST(EnemyModel, WeightedSkillDrawWalksSkillsInFileOrder) {
    JsonFixture f;
    TestCatalog catalog;
    // The weights 30 and 50 add up to 80 out of 100, which leaves 20 rolls without a skill. Skill
    // 9 stands before skill 3 so that file order and id order differ.
    auto enemy = RoleModel::parse(f.parse(role(R"("id": 5001, "name": "Wolf", "type": "Enemy",
        "attributes": {"MaxHP": 300, "Speed": 20}, "money": 15, "exp": 40,
        "skills": [{"id": 9, "weight": 30, "list": [{}]}, {"id": 3, "weight": 50, "list": [{}]}])")))
                     .cast<EnemyModel>();
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->getAttribute(CA::MaxHP), 300);
    EXPECT_EQ(enemy->getMoney(), 15);
    EXPECT_EQ(enemy->getExp(), 40);
    EXPECT_EQ(enemy->getEnergy(), 0);
    struct Case {
        int roll;
        int skill;  // 0 = none
    } cases[] = {{0, 9}, {29, 9}, {30, 3}, {79, 3}, {80, 0}, {99, 0}};
    // Weights are added up in list order: skill 9 owns rolls 0 to 29, skill 3 owns 30 to 79, and
    // from 80 on nothing is chosen. Walking by id instead would give skill 3 for roll 0.
    for (const auto& c : cases) {
        Ptr<SkillModel> s = enemy->generateAISkill(c.roll);
        EXPECT_EQ(s ? s->getId() : 0, c.skill) << c.roll;
    }

    // The overload without a roll draws its own random number, so a fixed seed makes the counts
    // below the same on every run.
    setDeterministicEntropy(7);
    std::map<int, int> counts;
    for (int i = 0; i < 2000; ++i) {
        Ptr<SkillModel> s = enemy->generateAISkill();
        // Draws that choose no skill are counted under key 0, which no skill here uses.
        ++counts[s ? s->getId() : 0];
    }
    // The seed is global state and has to be dropped, or later tests in the same process would
    // keep drawing from the fixed sequence.
    clearDeterministicEntropy();
    // The expected counts are 2000 times 0.3, 0.5 and 0.2. For uniform rolls each tolerance is
    // more than four standard deviations, wide enough for chance but not for swapped weights.
    EXPECT_NEAR(counts[9], 600, 90);
    EXPECT_NEAR(counts[3], 1000, 100);
    EXPECT_NEAR(counts[0], 400, 90);
}

TEST(EnemyModel, DefaultWeightRepeatedIdsAndTrophies) {
    JsonFixture f;
    TestCatalog catalog;
    // Item ids come from the member name and not from an "id" member, hence member() here while
    // roles use parse().
    catalog.items[40001] = ItemModel::parse(f.member(R"({"40001": {"type": "Others"}})"));
    auto enemy = RoleModel::parse(f.parse(role(R"("id": 5002, "name": "Boar", "type": "Enemy",
        "skills": [{"id": 1, "list": [{}]}, {"id": 2, "weight": 10, "list": [{}]}, {"id": 1, "weight": 40, "list": []}],
        "trophy": [{"id": 40001, "probability": 12.5, "greaterCondition": ["2001:3"]},
                   {"id": 40404, "probability": 50}])")))
                     .cast<EnemyModel>();
    ASSERT_TRUE(enemy);
    ASSERT_EQ(enemy->getSkills().size(), 2u);
    // A repeated id keeps the position of its first entry, so skill 1 stays ahead of skill 2, but
    // takes the weight and the levels of the last one. The draw depends on this order.
    EXPECT_EQ(enemy->getSkills()[0].skill->getId(), 1);
    EXPECT_EQ(enemy->getSkills()[0].weight, 40);
    EXPECT_EQ(enemy->getSkills()[0].skill->getLevelCount(), 0) << "the second skill 1 replaced the first";
    EXPECT_EQ(enemy->getSkill(2)->weight, 10);
    EXPECT_EQ(enemy->getSkill(7), nullptr);

    // Item 40404 is not in the catalog, so its trophy is left out instead of being kept with a
    // null item.
    ASSERT_EQ(enemy->getTrophies().size(), 1u);
    const Ptr<Trophy>& trophy = enemy->getTrophies()[0];
    // The file gives percent and the model holds a fraction: 12.5 becomes 0.125.
    EXPECT_FLOAT_EQ(trophy->getProbability(), 0.125f);
    EXPECT_EQ(trophy->getItem(), catalog.items[40001]);
    // No game is running, so mission 2001 has status 0, below the 3 that the trophy asks for.
    EXPECT_FALSE(trophy->canGet()) << "mission 2001 is not done";
    EXPECT_TRUE(catalog.reported("trophy"));

    // A skill without a weight takes the whole range: the lowest, a middle and the highest roll
    // all choose it, so a lone skill is never skipped.
    auto lone = RoleModel::parse(f.parse(role(R"("id": 5003, "name": "x", "type": "Enemy",
        "skills": [{"id": 4, "list": [{}]}])")))
                    .cast<EnemyModel>();
    for (int roll : {0, 50, 99})
        EXPECT_EQ(lone->generateAISkill(roll)->getId(), 4) << roll;
}

TEST(PetModel, SkillsAndKeys) {
    JsonFixture f;
    // The record goes through role(), so the frames and the path checked at the end are those of
    // kStance.
    auto pet = RoleModel::parse(f.parse(role(R"("id": 11, "name": "Fox", "type": "Pet", "photo": "fox.png",
        "skills": [{"id": 1101, "list": [{"levelRequirement": 5}]}])")))
                   .cast<PetModel>();
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->getPhoto(), "fox.png");
    EXPECT_EQ(pet->getSkill(1101)->getLevel(1)->getLevelRequirement(), 5);
    // An id that the pet lacks gives null and not a default skill.
    EXPECT_FALSE(pet->getSkill(1));
    EXPECT_EQ(pet->getFightPrepare()->getFrames(), std::vector<std::string>{"a1.png"});
    EXPECT_EQ(pet->getFightPrepare()->getPath(), "a.plist");
}

TEST(BuffModel, FlagChoosesClassAndDefaults) {
    JsonFixture f;
    // The last entry, in lower case, is not a symbol and gets the fallback flag, so an unknown
    // flag goes through the same checks.
    const char* flags[] = {"PhysicalAttack", "MagicAttack", "AllDefense", "Speed",  "Status",
                           "Paralysis",      "Sleep",       "Death",      "Unique", "sleep"};
    for (const char* flag : flags) {
        Ptr<BuffModel> b = BuffModel::parse(
            f.parse(std::string(R"({"id": 1, "flag": ")") + flag + R"(", "effects": [{"factors": {}}]})"));
        ASSERT_TRUE(b) << flag;
        // The expected class comes from isValueFlag itself, so the loop proves that parse and this
        // query agree for every flag listed. The two fixed cases after the loop pin down which way
        // Sleep and the fallback go.
        bool value = BuffModel::isValueFlag(b->getFlag());
        auto v = b.cast<ValueBuffModel>();
        EXPECT_EQ(bool(v), value) << flag;
        if (v) {
            EXPECT_EQ(v->getEffects().size(), 1u) << flag;
        }
    }
    EXPECT_FALSE(BuffModel::parse(f.parse(R"({"flag": "Sleep"})")).cast<ValueBuffModel>());
    EXPECT_TRUE(BuffModel::parse(f.parse(R"({"flag": "sleep"})")).cast<ValueBuffModel>()) << "fallback flag";

    Ptr<BuffModel> b =
        BuffModel::parse(f.parse(R"({"id": 10001, "flag": "Death", "exeModes": ["Round", "HPDown"]})"));
    // Absent members make a buff that lasts without limit and can be both resisted and removed.
    // These two switches default to true, so a file has to write 0 to turn them off.
    EXPECT_EQ(b->getTimes(), BuffModel::InfinityTimes);
    EXPECT_TRUE(b->canImmunity());
    EXPECT_TRUE(b->canRemove());
    EXPECT_TRUE(b->canExec(BuffExeMode::Round));
    EXPECT_TRUE(b->canExec(BuffExeMode::HPDown));
    EXPECT_FALSE(b->canExec(BuffExeMode::Attack));
    Ptr<BuffModel> c =
        BuffModel::parse(f.parse(R"({"times": 3, "canImmunity": 0, "canRemove": 0, "path": "i.png"})"));
    EXPECT_EQ(c->getTimes(), 3);
    EXPECT_FALSE(c->canImmunity());
    EXPECT_FALSE(c->canRemove());
    EXPECT_EQ(c->getPath(), "i.png");
}

TEST(TalentModel, TypeChoosesLevelClassAndLevelDefaults) {
    JsonFixture f;
    struct Case {
        const char* type;
        const char* level;
        // Each level class has getters of its own, so every case brings its own check. A failed
        // ASSERT inside a lambda leaves just that lambda, and the loop goes on to the next type.
        std::function<void(const Ptr<TalentLevelModel>&)> check;
    } cases[] = {
        {"Attribute", R"({"attribute": "MaxHP", "value": 20, "valueType": "Percent"})",
         [](const Ptr<TalentLevelModel>& l) {
             auto a = l.cast<AttributeTalentLevelModel>();
             ASSERT_TRUE(a);
             // Attribute and Pet levels read the same members but must not be mistaken for each
             // other, since the cast is what tells whom the bonus is for.
             EXPECT_FALSE(l.cast<PetTalentLevelModel>());
             EXPECT_EQ(a->getAttribute(), CA::MaxHP);
             EXPECT_EQ(a->getValue(), 20);
             EXPECT_EQ(a->getValueType(), ValueType::Percent);
         }},
        {"Pet", R"({"attribute": "Spirit", "value": 5, "valueType": "percent"})",
         [](const Ptr<TalentLevelModel>& l) {
             auto p = l.cast<PetTalentLevelModel>();
             ASSERT_TRUE(p);
             EXPECT_EQ(p->getAttribute(), CA::Spirit);
             // The lower-case "percent" is unknown and falls back to a plain value, so 5 means 5
             // and not 5 percent.
             EXPECT_EQ(p->getValueType(), ValueType::Value);
         }},
        {"Archive", R"({"attribute": "PetMaxInWar", "value": 1, "valueType": "Percent"})",
         [](const Ptr<TalentLevelModel>& l) {
             auto a = l.cast<ArchiveTalentLevelModel>();
             ASSERT_TRUE(a);
             EXPECT_EQ(a->getAttribute(), ArchiveAttr::PetMaxInWar);
             EXPECT_EQ(a->getValue(), 1);
             // Archive levels answer Value even though the text says Percent, so a percentage
             // cannot be set for them.
             EXPECT_EQ(a->getValueType(), ValueType::Value);
         }},
        {"Buff", R"({"buffId": 300, "ownBuffs": [301]})",
         [](const Ptr<TalentLevelModel>& l) {
             auto b = l.cast<BuffTalentLevelModel>();
             ASSERT_TRUE(b);
             EXPECT_EQ(b->getBuffId(), 300);
             // buffId and ownBuffs are separate members and neither feeds the other. Both ids stay
             // because no catalog is installed yet.
             EXPECT_EQ(b->getOwnBuffs(), std::vector<int>{301});
         }},
        {"Strengthen", R"({"skillIds": [], "vampire": 15, "effects": [{"factors": {"Constant": 3}}]})",
         [](const Ptr<TalentLevelModel>& l) {
             auto s = l.cast<StrengthenTalentLevelModel>();
             ASSERT_TRUE(s);
             // An empty skillIds list is legal and differs from a missing one, which is reported
             // further down.
             EXPECT_TRUE(s->getSkillIds().empty());
             EXPECT_EQ(s->getST(), 0);
             EXPECT_EQ(s->getVampire(), 15);
             EXPECT_EQ(s->getEffects().size(), 1u);
         }},
        {"Skill", R"({"skillId": 101})",
         [](const Ptr<TalentLevelModel>& l) {
             auto s = l.cast<SkillTalentLevelModel>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->getSkillId(), 101);
             // The granted skill's level is 1 when the text gives none.
             EXPECT_EQ(s->getLevel(), 1);
         }},
        {"Whatever", R"({})",
         [](const Ptr<TalentLevelModel>& l) {
             // An unknown type is read as an attribute talent. With no members it adds 0 to Level,
             // so it has no effect.
             auto a = l.cast<AttributeTalentLevelModel>();
             ASSERT_TRUE(a);
             EXPECT_EQ(a->getAttribute(), CA::Level);
             EXPECT_EQ(a->getValue(), 0);
         }},
    };
    for (const auto& c : cases) {
        Ptr<TalentModel> t = TalentModel::parse(
            f.parse(std::string(R"({"id": 10001, "name": "T", "isPassive": 1, "type": ")") + c.type +
                    R"(", "list": [)" + c.level + "]}"));
        ASSERT_TRUE(t) << c.type;
        ASSERT_EQ(t->getLevelCount(), 1) << c.type;
        EXPECT_TRUE(t->isPassive());
        // The checks inside the lambdas do not know which case they run for; the trace adds the
        // type to their failure messages.
        SCOPED_TRACE(c.type);
        c.check(t->getLevel(1));
        EXPECT_EQ(t->getLevel(1)->getCost(), 1);
    }
    Ptr<TalentModel> t = TalentModel::parse(f.parse(
        R"({"list": [{"cost": 3, "parents": [{"id": 10001, "level": 1}, {"id": 10001, "level": 2}]}]})"));
    EXPECT_EQ(t->getLevel(1)->getCost(), 3);
    // Parents map a talent id to the level it must have. A repeated id keeps the last level, here
    // 2, instead of demanding both.
    EXPECT_EQ(t->getLevel(1)->getParents(), (std::map<int, int>{{10001, 2}}));
    EXPECT_FALSE(t->isPassive());

    // Installed only now because the cases above use ids that no catalog holds; own buff 301, for
    // one, would have been dropped.
    TestCatalog catalog;
    Ptr<TalentModel> missing =
        TalentModel::parse(f.parse(R"({"id": 5, "type": "Strengthen", "list": [{}]})"));
    EXPECT_TRUE(missing->getLevel(1).cast<StrengthenTalentLevelModel>()->getSkillIds().empty());
    EXPECT_TRUE(catalog.reported("skillIds"));
    TalentModel::parse(f.parse(R"({"id": 6})"));
    EXPECT_TRUE(catalog.reported("talents[6].list"));
}

TEST(ItemModel, KindChoosesClass) {
    JsonFixture f;
    // Every kind gets the same members, including those it has no use for, so the type alone can
    // account for the class chosen.
    const char* body = R"("effects": [{"factors": {"Constant": 100}, "targetAttribute": "HP"}],
                         "targetType": "Player", "targetAll": 1, "attributes": {"Level": 20, "PhysicalAttack": 35},
                         "ownBuffs": [4], "addBuffs": [{"id": 5, "probability": 20}], "animationName": "heal")";
    struct Case {
        const char* type;
        const char* kind;
    } cases[] = {
        {"Broadsword", "equipment"},   {"Flute", "equipment"},       {"Sword", "equipment"},
        {"Armor_Man", "equipment"},    {"Armor_Woman", "equipment"}, {"Shoes", "equipment"},
        {"Accessories", "equipment"},  {"Medicine", "usable"},       {"RemoveDebuffMedicine", "usable"},
        {"ConcealedWeapon", "usable"}, {"ForgeMaterial", "usable"},  {"EnchantMaterial", "usable"},
        {"PetFood", "usable"},         {"MissionItem", "item"},      {"Others", "item"},
        {"Hat", "equipment"},          {"medicine", "equipment"}};
    // Unknown types, such as "Hat" or the lower-case "medicine", become equipment. ForgeMaterial
    // and EnchantMaterial are usable items, while MissionItem and Others stay plain.
    for (const auto& c : cases) {
        Ptr<ItemModel> item = ItemModel::parse(f.member(std::string(R"({"20001": {"type": ")") + c.type +
                                                        R"(", "name": "N", "cost": 70, )" + body + "}}"));
        ASSERT_TRUE(item) << c.type;
        EXPECT_EQ(item->getId(), 20001);
        EXPECT_EQ(item->getCost(), 70);
        std::string kind = item.cast<EquipmentModel>()    ? "equipment"
                           : item.cast<CanUseItemModel>() ? "usable"
                                                          : "item";
        EXPECT_EQ(kind, c.kind) << c.type;
        // The two queries must agree with the class, because callers may use either one before
        // they cast.
        EXPECT_EQ(item->isEquipment(), kind == "equipment") << c.type;
        EXPECT_EQ(item->isCanUseItem(), kind == "usable") << c.type;
        if (auto usable = item.cast<CanUseItemModel>()) {
            EXPECT_EQ(usable->getEffects().size(), 1u);
            EXPECT_TRUE(usable->isTargetAll());
            EXPECT_EQ(usable->getAddBuffs().size(), 1u);
            EXPECT_EQ(usable->getAnimationName(), "heal");
        }
        if (auto piece = item.cast<EquipmentModel>()) {
            // Level inside "attributes" is the level of the piece itself, 20. It is kept out of
            // the wearer bonuses, so putting the piece on does not raise the wearer's level.
            EXPECT_EQ(piece->getLevel(), 20);
            EXPECT_EQ(piece->getWearerBonuses(), (HasAttributes::AttributeMap{{CA::PhysicalAttack, 35}}));
            EXPECT_EQ(piece->getOwnBuffs(), std::vector<int>{4});
            EXPECT_EQ(piece->getAddBuffs().at(5), 20);
        }
    }
}

TEST(ItemModel, GroupQueriesAndIdFromMemberName) {
    JsonFixture f;
    // Builds an item with id 7 and nothing but a type, which is enough for the group queries and
    // shows that the other members are optional.
    auto kind = [&](const char* type) {
        return ItemModel::parse(f.member(std::string(R"({"7": {"type": ")") + type + R"("}})"));
    };
    EXPECT_TRUE(kind("Medicine")->isMedicine());
    EXPECT_TRUE(kind("RemoveDebuffMedicine")->isMedicine());
    // Pet food is a usable item like medicine, yet it is not part of the medicine group.
    EXPECT_FALSE(kind("PetFood")->isMedicine());
    EXPECT_TRUE(kind("Flute").cast<EquipmentModel>()->isWeapon());
    EXPECT_TRUE(kind("Armor_Woman").cast<EquipmentModel>()->isClothes());
    EXPECT_TRUE(kind("Shoes").cast<EquipmentModel>()->isShoes());
    EXPECT_TRUE(kind("Accessories").cast<EquipmentModel>()->isAccessories());
    EXPECT_FALSE(kind("Accessories").cast<EquipmentModel>()->isWeapon());

    TestCatalog catalog;
    // An item needs a numeric member name as its id. "abc" is no number and a document root has no
    // name, so both give null with one report each.
    EXPECT_FALSE(ItemModel::parse(f.member(R"({"abc": {"type": "Others"}})")));
    EXPECT_FALSE(ItemModel::parse(f.parse(R"({"type": "Others"})")));
    EXPECT_EQ(catalog.reports.size(), 2u);
}

TEST(AcupointAndEnchant, KeysAndCosts) {
    JsonFixture f;
    Ptr<AcupointModel> a = AcupointModel::parse(f.parse(
        R"({"id": 301, "name": "A", "value": 2.5, "attribute": "Dodge", "skills": [1, 2], "parents": [300]})"));
    EXPECT_FLOAT_EQ(a->getValue(), 2.5f);
    EXPECT_EQ(a->getAttribute(), CA::Dodge);
    // Parsed on its own, an acupoint keeps ids that resolve to nothing; they are checked when a
    // whole hero is loaded.
    EXPECT_EQ(a->getSkills(), (std::vector<int>{1, 2}));
    EXPECT_EQ(a->getParents(), std::vector<int>{300});
    // The cost is ten times the argument: 1 gives 10 and 75 gives 750.
    EXPECT_EQ(AcupointModel::calculateEnergyCost(1), 10);
    EXPECT_EQ(AcupointModel::calculateEnergyCost(75), 750);
    EXPECT_EQ(AcupointModel::parse(f.parse("{}"))->getAttribute(), CA::Level);

    Ptr<EnchantModel> e = EnchantModel::parse(f.parse(
        R"({"id": 115, "name": "E", "attributes": [{"type": "MaxHP", "min": 0.5, "max": 1.0},
                                                  {"type": "Speed", "max": 2}, {"type": "MaxHP", "min": 0.1, "max": 0.2}]})"));
    // The second MaxHP entry replaces the whole range, so 0.1 to 0.2 remains; merging the two
    // would give 0.1 to 1.0. A missing min reads 0.
    ASSERT_EQ(e->getRanges().size(), 2u);
    EXPECT_FLOAT_EQ(e->getRanges().at(CA::MaxHP).min, 0.1f);
    EXPECT_FLOAT_EQ(e->getRanges().at(CA::MaxHP).max, 0.2f);
    EXPECT_FLOAT_EQ(e->getRanges().at(CA::Speed).min, 0.f);
    TestCatalog catalog;
    EXPECT_TRUE(EnchantModel::parse(f.parse(R"({"id": 1})"))->getRanges().empty());
    EXPECT_TRUE(catalog.reported("attributes"));
}

TEST(MissionModel, KeysDefaultsAndRewards) {
    JsonFixture f;
    TestCatalog catalog;
    catalog.items[20001] = ItemModel::parse(f.member(R"({"20001": {"type": "Sword"}})"));
    Ptr<MissionModel> m = MissionModel::parse(f.member(R"({"2001": {"isMain": 1, "name": "M", "chapter": "C",
        "reward": {"exp": 100, "items": [{"id": 20001, "enchantId": 115}, {"id": 20001, "amount": 2}, {"id": 9}]},
        "ItemRequired": [{"id": 40001}, {"id": 40002, "amount": 3}, {"id": 40002, "amount": 5}],
        "EnemyRequired": [{"id": 5001, "amount": 3}]}})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getId(), 2001);
    EXPECT_TRUE(m->isMain());
    EXPECT_EQ(m->getChapter(), "C");
    EXPECT_EQ(m->getRewardExp(), 100);
    EXPECT_EQ(m->getRewardMoney(), 0);
    // Rewards are a list, so item 20001 appears twice, each entry with its own amount and
    // enchantment. Item 9 is not in the catalog and is dropped.
    ASSERT_EQ(m->getRewardItems().size(), 2u);
    // A reward without an amount reads 0, but a required item without one counts as 1, as 40001
    // shows below. Code that hands out rewards has to handle the 0.
    EXPECT_EQ(m->getRewardItems()[0].amount, 0);
    EXPECT_EQ(m->getRewardItems()[0].enchantId, 115);
    EXPECT_EQ(m->getRewardItems()[0].item, catalog.items[20001]);
    EXPECT_EQ(m->getRewardItems()[1].amount, 2);
    EXPECT_TRUE(catalog.reported("reward.items"));
    // The last amount for 40002 wins: 5, not 3 + 5 = 8. Neither required item is in the catalog,
    // yet both stay in the map.
    EXPECT_EQ(m->getItemRequired(), (std::map<int, int>{{40001, 1}, {40002, 5}}));
    EXPECT_EQ(m->getEnemyRequired(), (std::map<int, int>{{5001, 3}}));

    // A mission without any members is still created; the missing reward is reported and reads as
    // no items.
    Ptr<MissionModel> bare = MissionModel::parse(f.member(R"({"7": {}})"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->isMain());
    EXPECT_TRUE(bare->getRewardItems().empty());
    EXPECT_TRUE(catalog.reported("reward"));
}

TEST(TowerModel, DefaultsKeepsTheBattleAndNeedsIt) {
    JsonFixture f;
    TestCatalog catalog;
    catalog.items[1] = ItemModel::parse(f.member(R"({"1": {"type": "Others"}})"));
    Ptr<TowerModel> t = TowerModel::parse(f.parse(
        R"({"name": "One", "items": [1, 2], "enemy": [700051], "combat": {"type": "Combat", "enemy": [{"id": 700051}]}})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getFloor(), 1);
    EXPECT_EQ(t->getPower(), 1);
    // Unlike trophies or mission rewards, a tower keeps ids that the catalog lacks. Item 2 and
    // enemy 700051 are only reported, so whoever looks them up must expect to find nothing.
    EXPECT_EQ(t->getItems(), (std::vector<int>{1, 2}));
    EXPECT_EQ(t->getEnemies(), std::vector<int>{700051});
    // The battle is kept as JSON text, so it is parsed again here to show that nested members
    // survive. The local pointer keeps that document alive while its values are read.
    Ptr<JsonDocument> combat = JsonDocument::parse(t->getCombatJson());
    EXPECT_EQ(combat->root().getString("type"), "Combat");
    EXPECT_EQ(combat->root().member("enemy").at(0).getInt("id"), 700051);

    EXPECT_EQ(catalog.reports.size(), 3u)
        << "item 2 and role 700051 (shown and fought) are not in the catalog";
    EXPECT_TRUE(catalog.reported("combat.enemy"));
    EXPECT_TRUE(catalog.reported("items"));
    EXPECT_TRUE(catalog.reported("enemy"));
    // The battle is the one member a tower cannot do without: floor and power have defaults, but a
    // missing "combat" makes parse return null.
    EXPECT_FALSE(TowerModel::parse(f.parse(R"({"floor": 4, "power": 3})")));
    EXPECT_TRUE(catalog.reported("combat"));
}

TEST(MarketItem, PackageFlagChoosesClassAndPetsResolve) {
    JsonFixture f;
    TestCatalog catalog;
    // Item 50001 and pet 13 are the valid targets. Role 5001 exists but is an enemy, which
    // separates a wrong kind of role from an unknown id.
    catalog.items[50001] = ItemModel::parse(f.member(R"({"50001": {"type": "ForgeMaterial"}})"));
    catalog.roles[13] = RoleModel::parse(f.parse(role(R"("id": 13, "name": "Cat", "type": "Pet")")));
    catalog.roles[5001] = RoleModel::parse(f.parse(role(R"("id": 5001, "name": "Wolf", "type": "Enemy")")));

    Ptr<MarketItem> single = MarketItem::parse(f.parse(
        R"({"id": 3, "name": "S", "moneyCost": 10, "DiamondCost": 20, "money": 5, "item": {"id": 50001, "amount": 4},
            "pet": 5001})"));
    auto s = single.cast<MarketSingleItem>();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isPackage());
    EXPECT_EQ(s->getMoneyCost(), 10);
    EXPECT_EQ(s->getDiamondCost(), 20);
    EXPECT_EQ(s->getMoney(), 5);
    ASSERT_TRUE(s->getItem());
    EXPECT_EQ(s->getItem()->amount, 4);
    // The entry is also kept as JSON text next to the resolved item, and both have to give the
    // same amount.
    EXPECT_EQ(JsonDocument::parse(s->getItem()->json)->root().getInt("amount"), 4);
    EXPECT_FALSE(s->getPet()) << "an enemy is not a pet";
    EXPECT_TRUE(catalog.reported("pet"));

    auto p = MarketItem::parse(f.parse(R"({"id": 4, "isPackage": 1, "items": [{"id": 50001}, {"id": 1}],
                                          "pets": [13, 5001, 99]})"))
                 .cast<MarketPackageItem>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isPackage());
    // Items and pets treat bad ids differently. The unknown item 1 is dropped, while every pet
    // keeps its position, with null for the enemy 5001 and the unknown 99, so loops over pets must
    // check each pointer.
    EXPECT_EQ(p->getItems().size(), 1u);
    ASSERT_EQ(p->getPets().size(), 3u);
    EXPECT_EQ(p->getPets()[0], catalog.roles[13]);
    EXPECT_FALSE(p->getPets()[1]);
    EXPECT_FALSE(p->getPets()[2]);

    // The package sorts ahead of the single item although its id 4 is higher than 3. With the
    // arguments swapped the answer is false, as a sort needs from its comparison.
    EXPECT_TRUE(MarketItem_SystemCompare(p, single));
    EXPECT_FALSE(MarketItem_SystemCompare(single, p));
}
