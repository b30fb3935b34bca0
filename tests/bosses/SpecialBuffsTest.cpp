/*
 * Checks the buffs that have classes of their own: revival, wound bonuses, phases that hand over
 * to each other, charge meters, countdowns, periodic life changes and attached bonuses. Most tests
 * put a buff on a fresh fighter 8100, which starts with 1000 HP, run one or more passes in a given
 * mode, and compare the fighter's attributes and the pass's record with worked numbers. Where a
 * buff moves by random steps, the generator is seeded first and the drawn steps are kept, so that
 * the expected values can be computed from them. The seeding must stand directly before the
 * passes, because another draw in between would shift the steps.
 */
#include <typeinfo>
#include <vector>

#include "BossTestSupport.h"
#include "combat/CombatBuff.h"
#include "combat/SpecialBuffs.h"
#include "models/BuffModel.h"

namespace lodestar::test {
namespace {

class SpecialBuffsTest : public BossTest {
  protected:
    // One pass of the fighter's buffs in a mode, as at a turn start; the record of it.
    static Ptr<CombatUnit> run(const Ptr<CombatItem>& f, BuffExeMode mode = BuffExeMode::Round) {
        // Each pass gets a unit of its own, so the hits and changed keys in it come from that pass
        // alone.
        Ptr<CombatUnit> unit = CombatUnit::create(f);
        unit->executeBuffs(mode);
        return unit;
    }
    // Searches by the model's id, because the key a buff is held under can differ from it. Null
    // means the buff is not held, which the tests use to check that it has gone. The pointer is
    // borrowed from the fighter, so look the buff up again after a pass that may have removed it.
    static const CombatBuff* buffOf(const CombatItem& f, int id) {
        for (const auto& [key, buff] : f.getBuffs())
            if (buff->getModel()->getId() == id) return buff.get();
        return nullptr;
    }
    static int hp(const CombatItem& f) { return f.getAttribute(CharacterAttr::HP); }
    static int attr(const CombatItem& f, CharacterAttr a) { return f.getAttribute(a); }
};

TEST_F(SpecialBuffsTest, EveryIdMakesItsClass) {
    EXPECT_TRUE(dynamic_cast<PlayerBuff1*>(CombatBuff::create(100002).get()));
    EXPECT_TRUE(dynamic_cast<BossBuff2*>(CombatBuff::create(100006).get()));
    EXPECT_TRUE(dynamic_cast<BossBuff4*>(CombatBuff::create(100007).get()));
    EXPECT_TRUE(dynamic_cast<BossBuff3*>(CombatBuff::create(100011).get()));
    EXPECT_TRUE(dynamic_cast<BossBuff6*>(CombatBuff::create(100013).get()));
    EXPECT_TRUE(dynamic_cast<BossBuff15*>(CombatBuff::create(100021).get()));
    EXPECT_TRUE(dynamic_cast<AndroidModeBuff*>(CombatBuff::create(900002).get()));
    // The record still gives the times.
    EXPECT_EQ(CombatBuff::create(100019)->getTimes(), 20);
    Ptr<CombatBuff> plain = CombatBuff::create(69001);
    // The casts above would accept a derived class as well; typeid demands exactly the base class,
    // which is what an id without a special class gives.
    EXPECT_EQ(typeid(*plain), typeid(CombatBuff));
}

TEST_F(SpecialBuffsTest, ReviveSavesWithAQuarterOfLifeOnce) {
    Ptr<CombatItem> f = enemyFighter(8100);
    give(*f, 100002);
    EXPECT_EQ(buffOf(*f, 100002)->getFloors(), 1);
    f->setAttribute(CharacterAttr::HP, 0);
    Ptr<CombatUnit> unit = run(f, BuffExeMode::Death);
    EXPECT_TRUE(unit->isRevived());
    // A quarter of the 1000 maximum, although the fighter stood at 0 when the pass began.
    EXPECT_EQ(hp(*f), 250);
    EXPECT_FALSE(buffOf(*f, 100002));  // spent
}

TEST_F(SpecialBuffsTest, WoundBonusesGrowWithLifeLostAndAreRenewedEachRun) {
    // Each bonus is a fifth of the share of life lost, applied to the base values 100, 200 and
    // 100. At 500 HP the share is 0.5, so a tenth: +10, +20, +10. At 1 HP it is 0.999, so 19.98
    // and 39.96 are cut to 19 and 39. The order of the rows matters: going from 500 to 750, a
    // bonus that was added up would give an attack of 115 instead of 105.
    struct Case {
        int hp;
        int attack, pDefense, mDefense;
    } cases[] = {
        {1000, 100, 200, 100},  // nothing at full life
        {500, 110, 220, 110},   // half the life lost: a tenth
        {750, 105, 210, 105},   // renewed, not added up
        // The attack takes the product before the fifth, the defences a fifth of the share:
        // truncated, 40 % of life lost gives 7 of attack but 8 of magic defence.
        {600, 107, 216, 108},
        {1, 119, 239, 119},  // near 0: almost a fifth
    };
    Ptr<CombatItem> f = enemyFighter(8100);
    give(*f, 100003);
    give(*f, 100004);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        f->setAttribute(CharacterAttr::HP, c.hp);
        run(f, BuffExeMode::HPDown);
        EXPECT_EQ(attr(*f, CharacterAttr::PhysicalAttack), c.attack);
        EXPECT_EQ(attr(*f, CharacterAttr::PhysicalDefense), c.pDefense);
        EXPECT_EQ(attr(*f, CharacterAttr::MagicDefense), c.mDefense);
    }
    // Five runs have spent nothing: the wound buffs have no end of their own.
    EXPECT_EQ(buffOf(*f, 100003)->getTimes(), CombatBuff::InfinityTimes);
}

TEST_F(SpecialBuffsTest, WaitingAndVulnerablePhasesAlternate) {
    Ptr<CombatItem> f = enemyFighter(8100);
    give(*f, 100006);  // waiting, 10 times
    // Two waiting runs whose steps of 5-8 spend the 10 times only at the second.
    std::vector<int> steps;
    // The largest single step, 8, stays below 10 and the two smallest, 5 + 5, just reach it, so
    // the phase ends at the second run and not before. The lambda also stores the draws, from
    // which the expected floors are computed.
    seedWhere(5, 8, 2, [&](const std::vector<int>& r) {
        steps = r;
        return r[0] < 10 && r[0] + r[1] >= 10;
    });
    Ptr<CombatUnit> first = run(f);
    EXPECT_EQ(buffOf(*f, 100006)->getFloors(), 10 - steps[0]);
    EXPECT_FALSE(buffOf(*f, 100011));
    EXPECT_EQ(attr(*f, CharacterAttr::DamageTakenPercent), 0);

    // This run spends the rest: the waiting buff removes itself and puts the vulnerable one on the
    // fighter, all within one pass.
    Ptr<CombatUnit> second = run(f);
    EXPECT_FALSE(buffOf(*f, 100006));
    // Stops the test before the lookups below would go through a null pointer.
    ASSERT_TRUE(buffOf(*f, 100011));
    EXPECT_TRUE(second->getChangedBuffKeys().count(100011));
    EXPECT_EQ(buffOf(*f, 100011)->getFloors(), 2);  // it runs from the next pass on
    EXPECT_EQ(attr(*f, CharacterAttr::DamageTakenPercent), 100);

    run(f);
    EXPECT_EQ(buffOf(*f, 100011)->getFloors(), 1);
    // The second vulnerable run spends the last time and hands back. The waiting phase returns
    // with its full 10 times, and the extra damage taken goes with the buff that brought it.
    Ptr<CombatUnit> back = run(f);
    EXPECT_FALSE(buffOf(*f, 100011));
    ASSERT_TRUE(buffOf(*f, 100006));
    EXPECT_TRUE(back->getChangedBuffKeys().count(100006));
    EXPECT_EQ(buffOf(*f, 100006)->getFloors(), 10);
    EXPECT_EQ(attr(*f, CharacterAttr::DamageTakenPercent), 0);
}

TEST_F(SpecialBuffsTest, ChargeMetersFillByRandomStepsUpToAHundred) {
    struct Case {
        int buffId, low, high;
    } cases[] = {{100007, 15, 25}, {100016, 7, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffId);
        Ptr<CombatItem> f = enemyFighter(8100);
        give(*f, c.buffId);
        // The raw pointer may be kept across the passes because a meter has infinite times and is
        // not removed by running.
        auto* meter = dynamic_cast<ChargeBuff*>(f->findBuff(c.buffId));
        ASSERT_TRUE(meter);
        EXPECT_EQ(meter->getFloors(), 0);
        std::vector<int> steps;
        seedWhere(c.low, c.high, 2, [&](const std::vector<int>& r) {
            steps = r;
            return true;
        });
        run(f);
        EXPECT_EQ(meter->getFloors(), steps[0]);
        run(f);
        EXPECT_EQ(meter->getCharge(), steps[0] + steps[1]);
        // The smallest step of either meter is 7, so 95 overshoots 100 whatever is drawn and the
        // third step needs no seed of its own.
        meter->setCharge(95);
        run(f);
        EXPECT_EQ(meter->getCharge(), 100);  // capped
        EXPECT_EQ(meter->getTimes(), CombatBuff::InfinityTimes);
    }
}

TEST_F(SpecialBuffsTest, CountdownKillsAtItsEndUnlessTheBearerIsHealedToFull) {
    Ptr<CombatItem> doomed = enemyFighter(8100);
    give(*doomed, 100013);  // 3 times
    // At 900 of 1000 an HPUp pass must not count as healed to full. The round passes go 3, 2, 1
    // and then death, and the HPUp pass in between spends no time.
    doomed->setAttribute(CharacterAttr::HP, 900);
    EXPECT_FALSE(run(doomed)->isDead());
    EXPECT_FALSE(run(doomed, BuffExeMode::HPUp)->isDead());  // healed but not to full: nothing
    EXPECT_EQ(buffOf(*doomed, 100013)->getFloors(), 2);
    EXPECT_FALSE(run(doomed)->isDead());
    Ptr<CombatUnit> last = run(doomed);
    EXPECT_TRUE(last->isDead());
    EXPECT_EQ(hp(*doomed), 0);
    ASSERT_EQ(last->getHits().size(), 1u);
    // The killing blow is recorded as the life really lost, 900, and not as the maximum of 1000.
    EXPECT_EQ(last->getHits()[0].changes.at(CharacterAttr::HP), -900);
    EXPECT_EQ(last->getHits()[0].values.at(CharacterAttr::HP), 0);

    Ptr<CombatItem> saved = enemyFighter(8100);
    give(*saved, 100013);
    // One round is spent first, so the rescue is checked on a countdown that is already running.
    run(saved);
    Ptr<CombatUnit> healed = run(saved, BuffExeMode::HPUp);  // at full life
    EXPECT_FALSE(healed->isDead());
    EXPECT_FALSE(buffOf(*saved, 100013));
    EXPECT_EQ(hp(*saved), 1000);
}

TEST_F(SpecialBuffsTest, PeriodicLifeBuffsShowTheirChangeAsAHit) {
    struct Case {
        // The change is the amount really applied: 100018 at 50 HP takes only the 50 that are
        // left, and 100014 heals 200 at 500 HP but only 100 at 900, where the maximum of 1000
        // stops it.
        int buffId, startHP, change, times;
    } cases[] = {
        {100008, 1000, -100, 2}, {100015, 500, -100, 2}, {100018, 50, -50, 2},
        {100020, 1000, -200, 2}, {100014, 500, 200, 2},  {100014, 900, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffId);
        Ptr<CombatItem> f = enemyFighter(8100);
        give(*f, c.buffId);
        f->setAttribute(CharacterAttr::HP, c.startHP);
        Ptr<CombatUnit> unit = run(f);
        ASSERT_EQ(unit->getHits().size(), 1u);
        EXPECT_EQ(unit->getHits()[0].changes.at(CharacterAttr::HP), c.change);
        EXPECT_EQ(hp(*f), c.startHP + c.change);
        EXPECT_EQ(buffOf(*f, c.buffId)->getFloors(), c.times - 1);
    }
}

TEST_F(SpecialBuffsTest, DoomTakesAllLifeWhenSpent) {
    Ptr<CombatItem> f = enemyFighter(8100);
    give(*f, 100017);  // 2 times
    // While times remain, the pass does no damage and records no hit; the whole 1000 goes at once
    // in the second pass.
    EXPECT_TRUE(run(f)->getHits().empty());
    Ptr<CombatUnit> end = run(f);
    EXPECT_EQ(hp(*f), 0);
    ASSERT_EQ(end->getHits().size(), 1u);
    EXPECT_EQ(end->getHits()[0].changes.at(CharacterAttr::HP), -1000);
}

TEST_F(SpecialBuffsTest, RandomCountdownsSpendTheirTimesInSteps) {
    struct Case {
        int buffId, low, high, times;
    } cases[] = {{100019, 5, 8, 20}, {100021, 3, 7, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffId);
        Ptr<CombatItem> f = enemyFighter(8100);
        give(*f, c.buffId);
        std::vector<int> steps;
        // Any draw will do, so the lambda accepts it and only notes the step. Even the largest
        // step leaves times over, 20 - 8 = 12 and 15 - 7 = 8, so the buff is still there to be
        // looked up.
        seedWhere(c.low, c.high, 1, [&](const std::vector<int>& r) {
            steps = r;
            return true;
        });
        run(f);
        EXPECT_EQ(buffOf(*f, c.buffId)->getFloors(), c.times - steps[0]);
    }
}

TEST_F(SpecialBuffsTest, AttachedBonusesAreTakenBackExactly) {
    Ptr<CombatItem> f = enemyFighter(8100);
    give(*f, 100010);
    // The bonus is there as soon as the buff is added, without a pass, and leaves again with
    // removeBuff.
    EXPECT_EQ(attr(*f, CharacterAttr::PhysicalAttack), 150);
    give(*f, 100012);
    EXPECT_EQ(attr(*f, CharacterAttr::DamageTakenPercent), 50);
    f->removeBuff(100010);
    f->removeBuff(100012);
    EXPECT_EQ(attr(*f, CharacterAttr::PhysicalAttack), 100);
    EXPECT_EQ(attr(*f, CharacterAttr::DamageTakenPercent), 0);
}

TEST_F(SpecialBuffsTest, ModeBuffsMakeAnEnemyStrongerUntilTakenOff) {
    for (int id : {900001, 900002}) {
        SCOPED_TRACE(id);
        // A new fighter for each id, so that the bonuses of the two modes do not add up.
        Ptr<CombatItem> f = enemyFighter(8100);
        give(*f, id);
        EXPECT_EQ(attr(*f, CharacterAttr::MaxHP), 1500);
        EXPECT_EQ(hp(*f), 1500);
        EXPECT_EQ(attr(*f, CharacterAttr::DamageTakenPercent), -20);
        EXPECT_EQ(attr(*f, CharacterAttr::PhysicalAttack), 150);
        EXPECT_EQ(attr(*f, CharacterAttr::Speed), 12);
        EXPECT_EQ(attr(*f, CharacterAttr::Crit), 50);
        EXPECT_EQ(attr(*f, CharacterAttr::Dodge), 50);
        run(f);  // never runs
        EXPECT_EQ(buffOf(*f, id)->getFloors(), CombatBuff::InfinityTimes);
        // Taking the buff off subtracts the 500 HP it gave: 1200 becomes 700. Scaling with the
        // maximum would have given 800.
        f->setAttribute(CharacterAttr::HP, 1200);
        f->removeBuff(id);
        EXPECT_EQ(attr(*f, CharacterAttr::MaxHP), 1000);
        EXPECT_EQ(hp(*f), 700);
        EXPECT_EQ(attr(*f, CharacterAttr::DamageTakenPercent), 0);
        EXPECT_EQ(attr(*f, CharacterAttr::PhysicalAttack), 100);
        EXPECT_EQ(attr(*f, CharacterAttr::Speed), 10);
        EXPECT_EQ(attr(*f, CharacterAttr::Crit), 0);
        EXPECT_EQ(attr(*f, CharacterAttr::Dodge), 0);
    }
}

}  // namespace
}  // namespace lodestar::test
