/*
 * Checks how fighters hold and run ordinary buffs, and when they can pay for a skill. Buffs are
 * generated from data records, added under a key that buffs of the same flag share, run by a
 * CombatUnit in a given mode, and taken off by replacement, expiry, death or a direct call. The
 * tests follow the fighter's attributes through these steps, above all that a bonus or penalty is
 * undone by exactly what it changed. The unit's record of hits and changed keys is checked along
 * with them.
 */
#include "combat/CombatBuff.h"

#include "combat/CombatTestSupport.h"
#include "core/Config.h"
#include "models/BuffModel.h"
#include "platform/Entropy.h"
#include "state/UserSkill.h"

namespace lodestar::test {
namespace {

class CombatBuffTest : public CombatTest {
  protected:
    static Ptr<BuffModel> record(int id) { return Config::getInstance()->getBuff(id); }
    // The caster is also the target here. Tests that need the two apart call generateBuff
    // themselves.
    static Ptr<CombatBuff> buff(const CombatItem& caster, int id) {
        return caster.generateBuff(&caster, record(id));
    }
};

TEST_F(CombatBuffTest, FighterCopiesItsRoleAndOwnBuffs) {
    Ptr<CombatItem> warden = enemyFighter(5004, 3);
    EXPECT_EQ(warden->getPosition(), 3);
    EXPECT_TRUE(warden->isEnemy());
    EXPECT_EQ(warden->getAttribute(CharacterAttr::MaxHP), 900);
    // Own buff 2014 adds half the role's attack plus 1; 424242 is not in the data and is left out.
    EXPECT_EQ(warden->getAttribute(CharacterAttr::PhysicalAttack), 40 + 21);
    // The attack buff is held under the key its flag gives, 0, while 2009 is held under its own
    // id.
    EXPECT_EQ(warden->getBuffKeys(), (std::vector<int>{0, 2009}));
}

TEST_F(CombatBuffTest, CanUseComparesCosts) {
    Ptr<CombatItem> f = enemyFighter(5002);
    // HP has to be greater than its cost, so 10 for a cost of 10 is refused and 11 is enough. MP
    // and AP may be spent down to exactly 0. The last row has no cost at all, yet a fighter with 0
    // HP still cannot act.
    struct Case {
        int hp, mp, ap;
        const char* consume;
        bool usable;
    } cases[] = {
        {10, 0, 0, R"({"HP": 10})", false},
        {11, 0, 0, R"({"HP": 10})", true},
        {1, 5, 0, R"({"MP": 5})", true},
        {1, 4, 0, R"({"MP": 5})", false},
        {1, 0, 9, R"({"AP": 9})", true},
        {1, 0, 8, R"({"AP": 9})", false},
        {0, 0, 0, "{}", false},
    };
    for (const Case& c : cases) {
        Ptr<JsonDocument> doc = JsonDocument::parse(
            std::string(R"({"id": 9, "category": "Attack", "list": [{"consume": )") + c.consume + "}]}");
        Ptr<UserSkill> skill = UserSkill::create(SkillModel::parse(doc->root()), 1);
        f->setAttribute(CharacterAttr::MaxHP, 100);
        f->setAttribute(CharacterAttr::HP, c.hp);
        f->setAttribute(CharacterAttr::MP, c.mp);
        f->setAttribute(CharacterAttr::AP, c.ap);
        EXPECT_EQ(f->canUse(*skill), c.usable) << c.consume << " with HP " << c.hp;
    }
    // A skill not learnt costs nothing on paper, but cannot be used: it has no level to play.
    Ptr<JsonDocument> doc =
        JsonDocument::parse(R"({"id": 9, "category": "Attack", "list": [{"consume": {"MP": 1}}]})");
    Ptr<UserSkill> unlearnt = UserSkill::create(SkillModel::parse(doc->root()), 0);
    // HP and MP are more than enough, so the missing level is the only possible reason for the
    // first refusal. Once the level is set, an MP of 0 against a cost of 1 gives the next one.
    f->setAttribute(CharacterAttr::HP, 50);
    f->setAttribute(CharacterAttr::MP, 50);
    EXPECT_EQ(f->refusal(*unlearnt), CombatItem::SkillRefusal::Unlearnt);
    unlearnt->setLevel(1);
    EXPECT_EQ(f->refusal(*unlearnt), CombatItem::SkillRefusal::None);
    f->setAttribute(CharacterAttr::MP, 0);
    EXPECT_EQ(f->refusal(*unlearnt), CombatItem::SkillRefusal::MP);
}

TEST_F(CombatBuffTest, SameFlagReplacesUnlessTheHeldBuffMayNotBeRemoved) {
    Ptr<CombatItem> f = enemyFighter(5002);
    // The result tells what happened: 1 for a newly held buff, -1 for one that replaced another, 0
    // for one that was turned away.
    EXPECT_EQ(f->addBuff(buff(*f, 2007)), 1);
    EXPECT_EQ(f->getAttribute(CharacterAttr::Speed), 5 + 180);
    EXPECT_EQ(f->addBuff(buff(*f, 2006)), -1);  // replaces: the first bonus goes
    EXPECT_EQ(f->getAttribute(CharacterAttr::Speed), 5 + 50);
    EXPECT_EQ(f->addBuff(buff(*f, 2007)), 0);  // 2006 may not be removed: nothing changes
    EXPECT_EQ(f->getAttribute(CharacterAttr::Speed), 5 + 50);
    EXPECT_EQ(f->addBuff(buff(*f, 2009)), 1);  // Unique buffs have keys of their own
    EXPECT_TRUE(f->containsBuff(2009));
    // Key 3 is the one 2006 and 2007 share. The ban on removal keeps 2006 from being replaced, but
    // not from being taken off by a direct call. A second call finds nothing and returns false.
    EXPECT_TRUE(f->removeBuff(3));
    EXPECT_EQ(f->getAttribute(CharacterAttr::Speed), 5);
    EXPECT_FALSE(f->removeBuff(3));
}

TEST_F(CombatBuffTest, PenaltyCutAtZeroIsTakenBackExactly) {
    Ptr<CombatItem> f = enemyFighter(5002);
    f->setAttribute(CharacterAttr::PhysicalDefense, 20);
    f->setAttribute(CharacterAttr::MagicDefense, 4);
    ASSERT_EQ(f->addBuff(buff(*f, 2002)), 1);  // -50 on both defences
    EXPECT_EQ(f->getAttribute(CharacterAttr::PhysicalDefense), 0);
    EXPECT_EQ(f->getAttribute(CharacterAttr::MagicDefense), 0);
    // Only what was really taken comes back: 20 and 4, not the 50 of the record. Adding 50 would
    // leave the fighter stronger than before the penalty.
    f->removeBuff(2);
    EXPECT_EQ(f->getAttribute(CharacterAttr::PhysicalDefense), 20);
    EXPECT_EQ(f->getAttribute(CharacterAttr::MagicDefense), 4);
}

TEST_F(CombatBuffTest, LoweredMaximumCutsTheCurrentValueForGood) {
    Ptr<CombatItem> f = enemyFighter(5001);  // HP 500 of 500, MaxAP 100
    f->setAttribute(CharacterAttr::MaxMP, 150);
    f->setAttribute(CharacterAttr::MP, 120);
    f->setAttribute(CharacterAttr::AP, 100);
    ASSERT_EQ(f->addBuff(buff(*f, 2016)), 1);  // -100 on MaxHP, MaxMP and MaxAP
    // The same rows are read twice, with the penalty on and after it is off. For HP the maximum
    // goes 500, 400, 500, while the current value goes 500, 400 and stays at 400.
    struct Case {
        CharacterAttr max, current;
        int maxWith, currentWith, maxAfter, currentAfter;
    } cases[] = {
        {CharacterAttr::MaxHP, CharacterAttr::HP, 400, 400, 500, 400},
        {CharacterAttr::MaxMP, CharacterAttr::MP, 50, 50, 150, 50},
        {CharacterAttr::MaxAP, CharacterAttr::AP, 0, 0, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f->getAttribute(c.max), c.maxWith);
        EXPECT_EQ(f->getAttribute(c.current), c.currentWith);
    }
    // Taking the penalty off restores the maximum but gives nothing back of what was cut.
    ASSERT_TRUE(f->removeBuff(1));
    for (const Case& c : cases) {
        EXPECT_EQ(f->getAttribute(c.max), c.maxAfter);
        EXPECT_EQ(f->getAttribute(c.current), c.currentAfter);
    }
}

TEST_F(CombatBuffTest, ValueComesFromTheRolesOwnValues) {
    Ptr<CombatItem> caster = enemyFighter(5002);
    Ptr<CombatItem> target = enemyFighter(5004);
    // Were this value read, the second buff below would come to trunc(999 * 0.5 + 1) = 500 instead
    // of 3.
    caster->setAttribute(CharacterAttr::PhysicalAttack, 999);  // battle value: not read
    Ptr<ValueCombatBuff> fromTarget =
        dynamicPtrCast<ValueCombatBuff>(caster->generateBuff(target.get(), record(2013)));
    ASSERT_TRUE(fromTarget);
    EXPECT_EQ(fromTarget->getValue(), 90);  // 10 % of the target role's MaxHP 900
    Ptr<ValueCombatBuff> fromCaster =
        dynamicPtrCast<ValueCombatBuff>(caster->generateBuff(target.get(), record(2014)));
    ASSERT_TRUE(fromCaster);
    EXPECT_EQ(fromCaster->getValue(), 3);  // trunc(5 * 0.5 + 1)
}

TEST_F(CombatBuffTest, HugeValueIsHeldAtTheIntRange) {
    // Five billion and its negative do not fit an int: the amount stops at the range's ends.
    Ptr<CombatItem> caster = enemyFighter(5002);  // the role's attack is 5
    // The third factor shows an amount within the range: 5 * 0.5 = 2.5 is cut to 2. The lowest int
    // is written as a subtraction because 2147483648 by itself does not fit an int.
    for (const auto& [factor, expected] :
         {std::pair{"1e9", 2147483647}, std::pair{"-1e9", -2147483647 - 1}, std::pair{"0.5", 2}}) {
        Ptr<JsonDocument> doc = JsonDocument::parse(
            std::string(
                R"({"id": 2901, "flag": "PhysicalAttack", "effects": [{"factors": {"PhysicalAttack": )") +
                factor + R"(}, "targetAttribute": "PhysicalAttack"}]})",
            "huge buff");
        Ptr<ValueCombatBuff> huge = dynamicPtrCast<ValueCombatBuff>(
            caster->generateBuff(caster.get(), BuffModel::parse(doc->root())));
        ASSERT_TRUE(huge);
        EXPECT_EQ(huge->getValue(), expected) << factor;
    }
}

TEST_F(CombatBuffTest, ExecutionCountsDownAndExpires) {
    Ptr<CombatItem> f = enemyFighter(5002);
    f->addBuff(buff(*f, 2001));  // times 2, Round
    f->addBuff(buff(*f, 2009));  // no exeModes
    f->addBuff(buff(*f, 2010));  // infinite regeneration
    f->addBuff(buff(*f, 2006));  // times 1 but may not be removed
    f->setAttribute(CharacterAttr::HP, 10);
    // Buff 2001, held under key 0, has 2 times: it is still there after the first round and gone
    // after the second. The third round checks that the others carry on without it.
    for (int round = 1; round <= 3; ++round) {
        Ptr<CombatUnit> unit = CombatUnit::create(f);
        unit->executeBuffs(BuffExeMode::Round);
        EXPECT_EQ(f->containsBuff(0), round < 2) << "round " << round;
        ASSERT_EQ(unit->getHits().size(), 1u);  // the regeneration shows as a number
        // HP goes 10, 30, 50 and then stays at the maximum, yet the hit shows the full 20 in the
        // third round as well.
        EXPECT_EQ(unit->getHits()[0].changes.at(CharacterAttr::HP), 20);
        // A buff without modes is passed over, so it is not reported as changed either.
        EXPECT_EQ(unit->getChangedBuffKeys().count(2009), 0u);
    }
    EXPECT_EQ(f->getAttribute(CharacterAttr::HP), 50);  // capped at MaxHP
    EXPECT_EQ(f->getAttribute(CharacterAttr::PhysicalAttack), 5);
    EXPECT_TRUE(f->containsBuff(2009));
    EXPECT_TRUE(f->containsBuff(3));
    // Its single time was spent in the first round. As it may not be removed, it stays at 0
    // through the later rounds and keeps its place.
    EXPECT_EQ(f->findBuff(3)->getTimes(), 0);
    ASSERT_TRUE(f->containsBuff(4));  // Status buffs share key 4
    EXPECT_EQ(f->findBuff(4)->getTimes(), CombatBuff::InfinityTimes);

    Ptr<CombatUnit> unit = CombatUnit::create(f);
    unit->executeBuffs(BuffExeMode::Attack);  // no buff runs in this mode
    EXPECT_TRUE(unit->getHits().empty());
    EXPECT_TRUE(unit->getChangedBuffKeys().empty());
}

// Runs once and puts buff 2012 on its bearer, as the boss buffs that hand over to each other do.
class ChainBuff : public CombatBuff {
  public:
    // Has the form registerSpecial takes: a function from a record to a buff. Null is returned
    // when the record cannot be used to set the buff up.
    static Ptr<CombatBuff> create(Ptr<BuffModel> model) {
        Ptr<ChainBuff> chain = make<ChainBuff>();
        if (!chain->init(std::move(model))) return nullptr;
        return chain;
    }
    void execute(CombatUnit& unit, BuffExeMode mode) override {
        // The base class spends this buff's own time first; the successor is added while the
        // fighter's pass is still going on.
        CombatBuff::execute(unit, mode);
        unit.getFighter().addBuff(CombatBuff::create(2012));
    }
};

TEST_F(CombatBuffTest, BuffsAddedDuringAPassRunFromTheNextPass) {
    // Has to come before create(2011), which picks the class by the id.
    CombatBuff::registerSpecial(2011, ChainBuff::create);
    Ptr<CombatItem> f = enemyFighter(5002);
    ASSERT_EQ(f->addBuff(CombatBuff::create(2011)), 1);
    Ptr<CombatUnit> first = CombatUnit::create(f);
    first->executeBuffs(BuffExeMode::Round);
    EXPECT_FALSE(f->containsBuff(2011));
    ASSERT_TRUE(f->containsBuff(2012));
    EXPECT_EQ(f->findBuff(2012)->getTimes(), 1);  // not run in the pass that added it
    // The successor has a single time, so this pass runs it and it expires.
    Ptr<CombatUnit> second = CombatUnit::create(f);
    second->executeBuffs(BuffExeMode::Round);
    EXPECT_FALSE(f->containsBuff(2012));
}

TEST_F(CombatBuffTest, DeathStripsRemovableBuffsAndAddsTheDeathBuff) {
    Ptr<CombatItem> f = enemyFighter(5002);
    f->setAttribute(CharacterAttr::AP, 40);
    // The two buffs differ in whether they may be removed, which decides what survives death.
    f->addBuff(buff(*f, 2006));  // stays
    f->addBuff(buff(*f, 2001));  // goes
    Ptr<CombatUnit> unit = CombatUnit::create(f);
    unit->dead();
    EXPECT_EQ(f->getAttribute(CharacterAttr::AP), 0);
    EXPECT_EQ(unit->getHits()[0].changes.at(CharacterAttr::AP), -40);
    // Key 3 is the buff that may not be removed and 7 the death buff. Key 0 is gone, and its
    // attack bonus with it, which brings the attack back to the role's 5.
    EXPECT_EQ(f->getBuffKeys(), (std::vector<int>{3, 7}));
    EXPECT_EQ(f->getAttribute(CharacterAttr::PhysicalAttack), 5);
    EXPECT_EQ(unit->getChangedBuffKeys().count(7), 1u);
}

}  // namespace
}  // namespace lodestar::test
