/*
 * Checks what a single skill does to the fighters: damage, criticals, dodges, life steal, heals,
 * costs, buffs, deaths and summons. The fixture sets up three like enemies with plenty of HP, and
 * hit() plays a skill from one of them on the others through Combat::skill(), without the round
 * schedule. Results are read in two places: the fighters hold the new attributes and buffs, while
 * the units hold the hits and the changed buff keys that a presenter would show. Random parts are
 * pinned by seeding the entropy or tested as ranges.
 */
#include <algorithm>

#include "combat/CombatQueue.h"
#include "combat/CombatTestSupport.h"
#include "core/Config.h"
#include "core/GameRand.h"
#include "models/SkillModel.h"
#include "platform/Entropy.h"
#include "state/UserSkill.h"

namespace lodestar::test {
namespace {

Ptr<UserSkill> skillOf(const std::string& json) {
    Ptr<JsonDocument> doc = JsonDocument::parse(json, "test skill");
    return UserSkill::create(SkillModel::parse(doc->root()), 1);
}

// The factor of -1 makes the named attribute a loss of HP, so attack 100 means a base damage of
// 100. The extra text is pasted behind the canDodge value and must start with its own comma.
std::string attackSkill(const std::string& type, const std::string& factor, int times = 1,
                        bool canDodge = false, const std::string& extra = "") {
    return R"({"id": 900, "type": ")" + type +
           R"(", "category": "Attack", "targetType": "Enemy", "canDodge": )" +
           std::to_string(canDodge ? 1 : 0) + extra + R"(, "list": [{"ST": 2000, "times": )" +
           std::to_string(times) + R"(, "effects": [{"factors": {")" + factor +
           R"(": -1}, "targetAttribute": "HP"}]}]})";
}

class CombatResolutionTest : public CombatTest {
  protected:
    // Actor and targets are all enemies, which works because skill() plays on the units it is
    // handed. The 100000 HP keep hits from killing by accident, and MaxAP 100 leaves room for the
    // AP gains that the tests check.
    void SetUp() override {
        combat = battle({{5002, 0}, {5002, 1}, {5002, 2}});
        ASSERT_TRUE(combat);
        actor = combat->getEnemies()[0];
        target = combat->getEnemies()[1];
        other = combat->getEnemies()[2];
        for (const Ptr<CombatItem>& f : combat->getEnemies()) {
            f->setAttribute(CharacterAttr::MaxHP, 100000);
            f->setAttribute(CharacterAttr::HP, 100000);
            f->setAttribute(CharacterAttr::MaxAP, 100);
            f->setAttribute(CharacterAttr::PhysicalAttack, 0);
        }
    }

    // Plays the skill from `actor` on the given targets and answers the target units.
    std::vector<Ptr<CombatUnit>> hit(const UserSkill& skill, std::vector<Ptr<CombatItem>> targets) {
        // A new unit is made on each call, so actorUnit shows the hits of the latest skill only.
        actorUnit = CombatUnit::create(actor);
        std::vector<Ptr<CombatUnit>> units;
        for (const Ptr<CombatItem>& t : targets)
            units.push_back(CombatUnit::create(t));
        combat->skill(actorUnit, units, skill);
        return units;
    }

    Ptr<Combat> combat;
    Ptr<CombatItem> actor, target, other;
    Ptr<CombatUnit> actorUnit;
};

TEST_F(CombatResolutionTest, DamageFollowsAttackDefenceAndDamageTaken) {
    // The spread is a tenth either way, so 100 gives 90 to 110. The ranges fit a defence whose
    // square root is taken off as a percentage: 100 takes 10%, 400 takes 20%, and 10000 takes
    // everything, which leaves the least damage of 1. "Skill" meets the physical defence and
    // "Magic" the magic one. Damage taken of 100 doubles the hit and -100 brings it to the least.
    // At -150 the factor is -0.5, yet the hit still costs about 50, since only its size counts.
    struct Case {
        const char* type;
        int attack, physicalDefense, magicDefense, damageTaken, low, high;
    } cases[] = {
        {"Attack", 100, 0, 0, 0, 90, 110},    {"Attack", 100, 100, 0, 0, 81, 99},
        {"Attack", 100, 400, 900, 0, 72, 88}, {"Skill", 100, 100, 900, 0, 81, 99},
        {"Magic", 100, 900, 100, 0, 81, 99},  {"Attack", 100, 0, 0, 100, 180, 220},
        {"Attack", 100, 0, 0, -100, 1, 1},    {"Attack", 100, 0, 0, -150, 45, 55},
        {"Attack", 0, 0, 0, 0, 1, 1},         {"Attack", 1, 0, 0, 0, 1, 1},
        {"Attack", 10000, 10000, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const bool magic = std::string(c.type) == "Magic";
        Ptr<UserSkill> skill = skillOf(attackSkill(c.type, magic ? "MagicAttack" : "PhysicalAttack"));
        actor->setAttribute(magic ? CharacterAttr::MagicAttack : CharacterAttr::PhysicalAttack, c.attack);
        target->setAttribute(CharacterAttr::PhysicalDefense, c.physicalDefense);
        target->setAttribute(CharacterAttr::MagicDefense, c.magicDefense);
        target->setAttribute(CharacterAttr::DamageTakenPercent, c.damageTaken);
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            setDeterministicEntropy(seed);
            // HP is filled up again for every seed, so the checks below can measure the loss from
            // 100000.
            target->setAttribute(CharacterAttr::HP, 100000);
            auto units = hit(*skill, {target});
            const int damage = -units[0]->getHits().at(0).changes.at(CharacterAttr::HP);
            EXPECT_GE(damage, c.low) << c.type << " attack " << c.attack << " taken " << c.damageTaken;
            EXPECT_LE(damage, c.high) << c.type << " attack " << c.attack << " taken " << c.damageTaken;
            EXPECT_EQ(target->getAttribute(CharacterAttr::HP), 100000 - damage);
            // In a hit, changes holds the difference and values holds what the attribute is
            // afterwards.
            EXPECT_EQ(units[0]->getHits()[0].values.at(CharacterAttr::HP), 100000 - damage);
        }
    }
}

TEST_F(CombatResolutionTest, CriticalHitsAddHalf) {
    Ptr<UserSkill> skill = skillOf(attackSkill("Attack", "PhysicalAttack", 2));
    actor->setAttribute(CharacterAttr::PhysicalAttack, 100);
    actor->setAttribute(CharacterAttr::Crit, 1000);
    auto units = hit(*skill, {target});
    for (const CombatSubUnit& h : units[0]->getHits()) {
        EXPECT_EQ(h.kind, CombatSubUnit::Critical);
        // The plain range of 90 to 110 times 1.5 gives 135 to 165.
        EXPECT_GE(-h.changes.at(CharacterAttr::HP), 135);
        EXPECT_LE(-h.changes.at(CharacterAttr::HP), 165);
    }
    actor->setAttribute(CharacterAttr::Crit, 0);
    units = hit(*skill, {target});
    for (const CombatSubUnit& h : units[0]->getHits())
        EXPECT_EQ(h.kind, CombatSubUnit::Plain);
}

TEST_F(CombatResolutionTest, DodgedHitsChangeNothingOnTheTarget) {
    // The skill also carries a buff, so that the test can see whether a dodged attack still
    // delivers it.
    Ptr<UserSkill> skill =
        skillOf(attackSkill("Attack", "PhysicalAttack", 3, true, R"(, "addBuffs": [{"id": 2001}])"));
    actor->setAttribute(CharacterAttr::PhysicalAttack, 100);
    target->setAttribute(CharacterAttr::Dodge, 1000);
    target->setAttribute(CharacterAttr::APGain, 10);
    target->addBuff(
        target->generateBuff(target.get(), Config::getInstance()->getBuff(2015)));  // runs on HPDown
    auto units = hit(*skill, {target});
    // Each dodged hit is still recorded, so the presenter can show it, but with no changes.
    ASSERT_EQ(units[0]->getHits().size(), 3u);
    for (const CombatSubUnit& h : units[0]->getHits()) {
        EXPECT_EQ(h.kind, CombatSubUnit::Dodged);
        EXPECT_TRUE(h.changes.empty());
    }
    EXPECT_EQ(target->getAttribute(CharacterAttr::HP), 100000);
    EXPECT_EQ(target->getAttribute(CharacterAttr::AP), 0);
    EXPECT_FALSE(target->containsBuff(0));
    EXPECT_TRUE(units[0]->getChangedBuffKeys().empty());   // no HPDown pass
    EXPECT_EQ(actor->getAttribute(CharacterAttr::AP), 0);  // the actor hit nobody

    // The same dodge chance does nothing against a skill that cannot be dodged.
    Ptr<UserSkill> sure = skillOf(attackSkill("Attack", "PhysicalAttack", 1));
    units = hit(*sure, {target});
    EXPECT_EQ(units[0]->getHits()[0].kind, CombatSubUnit::Plain);
    EXPECT_LT(target->getAttribute(CharacterAttr::HP), 100000);
}

TEST_F(CombatResolutionTest, AbsorbingBuffSwallowsTheRestOfTheAttack) {
    Ptr<UserSkill> skill = skillOf(attackSkill("Attack", "PhysicalAttack", 3));
    actor->setAttribute(CharacterAttr::PhysicalAttack, 100);
    target->setAttribute(CharacterAttr::APGain, 10);
    target->addBuff(CombatBuff::create(Combat::AbsorbBuffId));
    auto units = hit(*skill, {target});
    // The attack has three hits. The buff is used up by the first, and the other two are not even
    // recorded.
    ASSERT_EQ(units[0]->getHits().size(), 1u);
    EXPECT_TRUE(units[0]->getHits()[0].changes.empty());
    EXPECT_FALSE(target->containsBuff(Combat::AbsorbBuffId));
    EXPECT_EQ(units[0]->getChangedBuffKeys().count(Combat::AbsorbBuffId), 1u);
    EXPECT_EQ(target->getAttribute(CharacterAttr::HP), 100000);
    // The swallowed hit gives no AP either, although the target would gain it from a hit that
    // lands.
    EXPECT_EQ(target->getAttribute(CharacterAttr::AP), 0);
}

TEST_F(CombatResolutionTest, LifeStealAddsUpOverTargetsAndApIsGained) {
    Ptr<UserSkill> skill = skillOf(attackSkill("Attack", "PhysicalAttack", 1, false, R"(, "targetAll": 1)"));
    // An attack of 101 makes it likely that the stolen part does not divide evenly, which brings
    // out how it is rounded.
    actor->setAttribute(CharacterAttr::PhysicalAttack, 101);
    actor->setAttribute(CharacterAttr::PhysicalVampire, 30);
    // HP is set well below MaxHP so that the whole stolen amount fits.
    actor->setAttribute(CharacterAttr::HP, 1000);
    actor->setAttribute(CharacterAttr::APGain, 7);
    target->setAttribute(CharacterAttr::APGain, 10);
    other->setAttribute(CharacterAttr::APGain, 3);
    auto units = hit(*skill, {target, other});
    const int first = -units[0]->getHits()[0].changes.at(CharacterAttr::HP);
    const int second = -units[1]->getHits()[0].changes.at(CharacterAttr::HP);
    // The stolen part is rounded down for each target before adding. With damages of 95 and 99
    // that is 28 + 29 = 57, while 30% of the sum 194 would be 58.
    const int stolen = first * 30 / 100 + second * 30 / 100;
    EXPECT_EQ(actorUnit->getHits()[0].changes.at(CharacterAttr::HP), stolen);
    EXPECT_EQ(actor->getAttribute(CharacterAttr::HP), 1000 + stolen);
    EXPECT_EQ(actorUnit->getHits()[0].values.at(CharacterAttr::HP), 1000 + stolen);
    EXPECT_EQ(target->getAttribute(CharacterAttr::AP), 6);  // (int)(10 * 0.6)
    EXPECT_EQ(other->getAttribute(CharacterAttr::AP), 1);   // (int)(3 * 0.6)
    EXPECT_EQ(units[0]->getHits()[0].changes.at(CharacterAttr::AP), 6);
    // The actor gains its full 7 once for the skill, although two targets were hit.
    EXPECT_EQ(actor->getAttribute(CharacterAttr::AP), 7);
    EXPECT_EQ(actorUnit->getHits()[0].changes.at(CharacterAttr::AP), 7);

    actor->setAttribute(CharacterAttr::PhysicalVampire, 0);
    hit(*skill, {target});
    EXPECT_EQ(actorUnit->getHits()[0].changes.count(CharacterAttr::HP), 0u);  // nothing stolen, nothing shown
}

TEST_F(CombatResolutionTest, HugeValuesFromADamagedSaveStayInRange) {
    // An attack of two billion makes a spread whose top passes the 32-bit range and a life steal
    // whose product does: both are held at the range instead of wrapping.
    Ptr<UserSkill> skill = skillOf(attackSkill("Attack", "PhysicalAttack"));
    actor->setAttribute(CharacterAttr::PhysicalAttack, 2000000000);
    actor->setAttribute(CharacterAttr::PhysicalVampire, 50);
    actor->setAttribute(CharacterAttr::MaxHP, 2147483647);
    actor->setAttribute(CharacterAttr::HP, 1);
    target->setAttribute(CharacterAttr::MaxHP, 2147483647);
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        setDeterministicEntropy(seed);
        target->setAttribute(CharacterAttr::HP, 2147483647);
        actor->setAttribute(CharacterAttr::HP, 1);
        auto units = hit(*skill, {target});
        const int damage = -units[0]->getHits().at(0).changes.at(CharacterAttr::HP);
        EXPECT_GE(damage, 1800000000) << "seed " << seed;
        // Multiplying first is what passes the range: 1800000000 * 50 is 90000000000. Dividing the
        // damage by 2 gives the same result without that large product.
        EXPECT_EQ(actorUnit->getHits().at(0).changes.at(CharacterAttr::HP), damage / 2);
    }
}

TEST_F(CombatResolutionTest, BuffsRunAtTheMomentsTheirModesName) {
    // 2015 runs on HPDown, Attack, HPUp and Death; each run shows as a hit and refreshes key 4.
    auto watch = [&](CombatItem& f) { f.addBuff(f.generateBuff(&f, Config::getInstance()->getBuff(2015))); };
    // Looks for key 4 among the changed keys rather than on the fighter, since the buff is held
    // before and after a run.
    auto runs = [](const CombatUnit& unit) { return unit.getChangedBuffKeys().count(4) == 1; };
    Ptr<UserSkill> strike = skillOf(attackSkill("Attack", "PhysicalAttack"));
    Ptr<UserSkill> mend = skillOf(R"({"id": 904, "category": "Rehabilitate", "targetType": "Enemy",
        "list": [{"effects": [{"factors": {"Constant": 40}}]}]})");
    actor->setAttribute(CharacterAttr::PhysicalAttack, 100);
    // No life steal at first, so that the actor gets no HPUp run mixed in with the one on Attack.
    actor->setAttribute(CharacterAttr::PhysicalVampire, 0);

    watch(*actor);
    watch(*target);
    auto units = hit(*strike, {target});
    EXPECT_TRUE(runs(*actorUnit));  // Attack
    EXPECT_TRUE(runs(*units[0]));   // HPDown

    units = hit(*mend, {target});
    // A heal is not an attack, so the actor's buff stays still although it used a skill.
    EXPECT_FALSE(runs(*actorUnit));
    EXPECT_TRUE(runs(*units[0]));  // HPUp

    actor->setAttribute(CharacterAttr::PhysicalVampire, 10);
    units = hit(*strike, {target});
    // The hit with the stolen life, then the runs of 2015 on Attack and on HPUp.
    EXPECT_EQ(actorUnit->getHits().size(), 3u);

    target->setAttribute(CharacterAttr::HP, 1);
    units = hit(*strike, {target});
    EXPECT_TRUE(units[0]->isDead());
    EXPECT_FALSE(target->containsBuff(4));  // it ran on Death, then went with the other removable buffs
}

TEST_F(CombatResolutionTest, SkillWithoutStallTimeStillPushesItsUserBack) {
    struct Case {
        const char* st;
        int cost;
    } cases[] = {{"", 2000}, {R"("ST": 0, )", 2000}, {R"("ST": -300, )", 2000}, {R"("ST": 700, )", 700}};
    for (const Case& c : cases) {
        Ptr<UserSkill> skill = skillOf(std::string(R"({"id": 901, "category": "Assist", "targetType": "Enemy",
                                                       "list": [{)") +
                                       c.st + R"("times": 1}]})");
        // Copies the entries so that the new one can be told apart by its pointer. The copy also
        // keeps the old entries alive, so none of their addresses can be used again for the new
        // one.
        std::vector<Ptr<QueueItem>> before = combat->getQueue().entries();
        combat->setCommand({CombatOperation::Skill, skill, nullptr});
        combat->processRound(CombatUnit::create(actor), {CombatUnit::create(actor)});
        Ptr<QueueItem> added;
        for (const Ptr<QueueItem>& e : combat->getQueue().entries()) {
            if (std::find(before.begin(), before.end(), e) == before.end()) added = e;
        }
        ASSERT_TRUE(added) << c.st;
        EXPECT_EQ(added->getFighter(), actor);
        // The cost is added to the AT of the front entry, not to that of the actor's own. A
        // missing, zero or negative ST counts as 2000, and 700 is taken as it stands.
        EXPECT_EQ(added->getAT(), combat->getQueue().front()->getAT() + c.cost) << c.st;
    }
}

TEST_F(CombatResolutionTest, SkillCostsArePaid) {
    Ptr<UserSkill> skill = skillOf(R"({"id": 901, "category": "Assist", "targetType": "Enemy",
        "list": [{"consume": {"HP": 30, "MP": 20, "AP": 10}}]})");
    actor->setAttribute(CharacterAttr::HP, 100);
    actor->setAttribute(CharacterAttr::MaxMP, 50);
    actor->setAttribute(CharacterAttr::MP, 50);
    actor->setAttribute(CharacterAttr::AP, 15);
    hit(*skill, {target});
    EXPECT_EQ(actor->getAttribute(CharacterAttr::HP), 70);
    EXPECT_EQ(actor->getAttribute(CharacterAttr::MP), 30);
    EXPECT_EQ(actor->getAttribute(CharacterAttr::AP), 5);
}

TEST_F(CombatResolutionTest, HealsSpreadAndNeverFallBelowOne) {
    Ptr<UserSkill> mend = skillOf(R"({"id": 902, "category": "Rehabilitate", "targetType": "Enemy",
        "addBuffs": [{"id": 2001}], "list": [{"times": 2, "effects": [{"factors": {"Constant": 40}}]}]})");
    Ptr<UserSkill> weak = skillOf(R"({"id": 903, "category": "Rehabilitate", "targetType": "Enemy",
        "list": [{"effects": [{"factors": {"Constant": 0}}]}]})");
    // A low HP leaves room under MaxHP, so the full amount of both heals arrives and can be added
    // up.
    target->setAttribute(CharacterAttr::HP, 10);
    auto units = hit(*mend, {target});
    ASSERT_EQ(units[0]->getHits().size(), 2u);
    int healed = 0;
    for (const CombatSubUnit& h : units[0]->getHits()) {
        const int v = h.changes.at(CharacterAttr::HP);
        // 40 with a tenth either way gives 36 to 44, drawn separately for each of the two hits.
        EXPECT_GE(v, 36);
        EXPECT_LE(v, 44);
        healed += v;
    }
    EXPECT_EQ(target->getAttribute(CharacterAttr::HP), 10 + healed);
    EXPECT_TRUE(target->containsBuff(0));

    units = hit(*weak, {target});
    // A heal worked out as 0 still gives 1, the same least amount as for damage.
    EXPECT_EQ(units[0]->getHits()[0].changes.at(CharacterAttr::HP), 1);

    // The fallen take neither heals nor buffs.
    other->addBuff(CombatBuff::createDeathBuff());
    units = hit(*mend, {other});
    EXPECT_TRUE(units[0]->getHits().empty());
    EXPECT_FALSE(other->containsBuff(0));
}

TEST_F(CombatResolutionTest, HealSpreadIsWorkedOutInSingleFloat) {
    // 1572869 x 1.1 is 1730155.9 in double but rounds to 1730156 in single float, so the top of
    // a heal's range is 1730156 while a damage of the same size could reach only 1730155.
    Ptr<UserSkill> mend = skillOf(R"({"id": 905, "category": "Rehabilitate", "targetType": "Enemy",
        "list": [{"effects": [{"factors": {"Constant": 1572869}}]}]})");
    target->setAttribute(CharacterAttr::MaxHP, 10000000);
    target->setAttribute(CharacterAttr::HP, 1);
    setDeterministicEntropy(49341);
    ASSERT_EQ(gameRand(1415582, 1730156), 1730156);  // this seed draws the top of the range
    // The check above used up a draw, so the seed is set again. The heal's spread must be the
    // first draw after this, or it would not reach the top of the range.
    setDeterministicEntropy(49341);
    auto units = hit(*mend, {target});
    EXPECT_EQ(units[0]->getHits().at(0).changes.at(CharacterAttr::HP), 1730156);
}

TEST_F(CombatResolutionTest, KilledEnemyLeavesTheFieldAndTheQueue) {
    Ptr<UserSkill> skill = skillOf(attackSkill("Attack", "PhysicalAttack"));
    actor->setAttribute(CharacterAttr::PhysicalAttack, 100);
    target->setAttribute(CharacterAttr::HP, 5);
    target->setAttribute(CharacterAttr::AP, 30);
    // Buff 2006 may not be removed, so it should outlast the death.
    target->addBuff(target->generateBuff(target.get(), Config::getInstance()->getBuff(2006)));
    auto units = hit(*skill, {target});
    EXPECT_TRUE(units[0]->isDead());
    EXPECT_FALSE(units[0]->isRevived());
    EXPECT_EQ(target->getAttribute(CharacterAttr::HP), 0);
    EXPECT_EQ(target->getAttribute(CharacterAttr::AP), 0);
    // Key 3 is the speed buff that must stay, and key 7 is the death buff.
    EXPECT_EQ(target->getBuffKeys(), (std::vector<int>{3, 7}));
    ASSERT_EQ(combat->getDeadEnemies().size(), 1u);
    EXPECT_EQ(combat->getDeadEnemies()[0], target);
    EXPECT_EQ(combat->getEnemies().size(), 2u);
    EXPECT_FALSE(combat->getQueue().contains(target.get()));
    // The list of all enemies puts the fallen behind those still standing.
    EXPECT_EQ(combat->getAllEnemyList().back(), target);
}

TEST_F(CombatResolutionTest, ImmunityLowersTheChanceOfImmunableBuffs) {
    // Immunity counts only against buffs that allow it: 2001 is stopped at 100, while 2008 lands
    // regardless. A probability of 0 and an id that the data does not hold never give a buff.
    struct Case {
        int buffId, probability, immunity;
        bool taken;
    } cases[] = {
        {2001, 100, 0, true},   {2001, 100, 100, false}, {2001, 100, 99, false},   // 1 in 100 gets through
        {2008, 100, 100, true}, {2008, 0, 0, false},     {999999, 100, 0, false},  // not in the data
    };
    for (const Case& c : cases) {
        int taken = 0;
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            setDeterministicEntropy(seed);
            // Takes off what the last seed left, since a buff still held would be counted as a new
            // one. The cases use keys 0 and 1.
            target->removeBuff(0);
            target->removeBuff(1);
            target->setAttribute(CharacterAttr::DebuffImmunity, c.immunity);
            Ptr<CombatUnit> unit = CombatUnit::create(target);
            combat->addBuffs(*actor, *target, *unit, {{c.buffId, c.probability}});
            const bool held = target->containsBuff(0) || target->containsBuff(1);
            EXPECT_EQ(unit->getChangedBuffKeys().empty(), !held);
            taken += held;
        }
        if (c.taken) {
            EXPECT_EQ(taken, 10) << "buff " << c.buffId << " immunity " << c.immunity;
        } else if (c.immunity != 99) {
            EXPECT_EQ(taken, 0) << "buff " << c.buffId << " immunity " << c.immunity;
        } else {
            // With 1 chance in 100, ten seeds should give almost none, so a small count is allowed
            // instead of exactly 0.
            EXPECT_LE(taken, 2);
        }
    }
}

TEST_F(CombatResolutionTest, RemoveListStripsByFlagButNotWhatMustStay) {
    auto give = [&](int id) {
        // addBuff() answers a number, and 0 means that the buff was refused, as checked further
        // down.
        return target->addBuff(actor->generateBuff(target.get(), Config::getInstance()->getBuff(id)));
    };
    give(2001);
    give(2006);  // Speed, may not be removed
    give(2009);  // Unique: keyed by its id, out of reach of a flag
    Ptr<CombatUnit> unit = CombatUnit::create(target);
    combat->removeBuffs(*target, *unit,
                        {{BuffFlag::PhysicalAttack, 100}, {BuffFlag::Speed, 100}, {BuffFlag::Unique, 100}});
    EXPECT_FALSE(target->containsBuff(0));
    EXPECT_TRUE(target->containsBuff(3));
    EXPECT_TRUE(target->containsBuff(2009));
    // Only what was really taken off is reported. The two buffs that stayed leave no trace.
    EXPECT_EQ(unit->getChangedBuffKeys(), (std::set<int>{0}));
    EXPECT_EQ(give(2007), 0);  // nor can a newcomer of the same flag replace it

    // A removable speed buff put on or taken off re-places the fighter's later queue entry.
    combat->getQueue().remove(other.get());
    // A fixed AT replaces the random draw, so the ticks can be foretold: 2300 / 25 = 92 at the
    // role's own speed of 5.
    Ptr<QueueItem> entry = QueueItem::create(other, 2300);  // behind every other entry
    combat->getQueue().insert(entry);
    ASSERT_NE(combat->getQueue().front(), entry);
    // The check starts with the third entry because the front is never moved. An entry that became
    // faster than the front may rightly stand second.
    auto sortedAfterFront = [&] {
        const auto& entries = combat->getQueue().entries();
        for (size_t i = 2; i < entries.size(); ++i) {
            if (QueueItem_CombatCompare(*entries[i], *entries[i - 1])) return false;
        }
        return true;
    };
    Ptr<CombatUnit> otherUnit = CombatUnit::create(other);
    combat->addBuffs(*actor, *other, *otherUnit, {{2007, 100}});
    // The buff adds 180 speed: 2300 / 205 is 11 ticks instead of 92. The AT itself is untouched,
    // so taking the buff off brings back the 92.
    EXPECT_EQ(entry->getTicks(), 2300 / (5 + 180 + 20));
    EXPECT_TRUE(sortedAfterFront());
    combat->removeBuffs(*other, *otherUnit, {{BuffFlag::Speed, 100}});
    EXPECT_EQ(entry->getTicks(), 2300 / (5 + 20));
    EXPECT_TRUE(sortedAfterFront());
}

TEST_F(CombatResolutionTest, SummonTakesTheLowestFreePosition) {
    // Positions 0, 1 and 3 are held, so the gap at 2 is filled first, then 4, and then the row
    // grows to 5.
    Ptr<Combat> field = battle({{5004, 0}, {5002, 1}, {5002, 3}});
    Ptr<CombatItem> warden = field->getEnemies()[0];
    Ptr<UserSkill> call = Enemy::create(5004)->getSkill(540);
    ASSERT_TRUE(call);
    field->skill(CombatUnit::create(warden), {}, *call);
    ASSERT_EQ(field->getEnemies().size(), 4u);
    EXPECT_EQ(field->getEnemies().back()->getPosition(), 2);
    EXPECT_EQ(field->getEnemies().back()->getRoleId(), 5002);
    EXPECT_TRUE(field->getQueue().contains(field->getEnemies().back().get()));
    field->skill(CombatUnit::create(warden), {}, *call);
    EXPECT_EQ(field->getEnemies().back()->getPosition(), 4);
    field->skill(CombatUnit::create(warden), {}, *call);
    EXPECT_EQ(field->getEnemies().back()->getPosition(), 5);  // 0 to 4 are all held

    // A summon of a role the data does not hold calls nobody.
    field->skill(CombatUnit::create(warden), {}, *Enemy::create(5004)->getSkill(541));
    // Three from the start and three summoned. Skill 541 adds none.
    EXPECT_EQ(field->getEnemies().size(), 6u);
}

}  // namespace
}  // namespace lodestar::test
