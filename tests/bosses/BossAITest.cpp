/*
 * Puts fixture bosses in front of a three-hero party, has BossAI::choose pick a skill and targets,
 * and compares the result with fixed expectations. A table covers the choices that depend on one
 * turn, while separate tests cover a random target and counters that last over several turns.
 * Effects are checked in two places: lasting ones, such as buffs, on the CombatItem fighter, and
 * those of the current action, such as raised attack, on the CombatUnit made from it. Random
 * choices are made repeatable by seeding the shared source right before the unit is created and
 * choose runs, so an extra draw in between would change the outcome.
 */
#include <functional>
#include <utility>
#include <vector>

#include "BossTestSupport.h"
#include "combat/BossAI.h"
#include "combat/SpecialBuffs.h"
#include "models/BuffModel.h"
#include "state/UserSkill.h"

namespace lodestar::test {
namespace {

using Fighters = BossAI::Fighters;

// Adds nothing of its own. The lambdas in the table can call the protected helper give because
// they are written inside a test body of this class.
class BossAITest : public BossTest {};

// The same number serves as the model id for give and as the key for containsBuff, which does not
// hold for all buffs used below: 2002 is looked up under key 2.
constexpr int kMark = 100009;

// The table uses 799 and 800 to stand just below and exactly on the 80 % threshold, so the
// comparison in the logic has to be strict.
void setHP(CombatItem& f, int hp) {
    f.setAttribute(CharacterAttr::HP, hp);
}

// Sets a meter the boss already carries and adds none. If no ChargeBuff with this model id is
// found, nothing happens, so the row would then run with an uncharged boss.
void charge(CombatItem& boss, int buffId, int value) {
    for (const auto& [key, buff] : boss.getBuffs())
        if (auto* meter = dynamic_cast<ChargeBuff*>(buff.get()); meter && buff->getModel()->getId() == buffId)
            meter->setCharge(value);
}

// The level of a meter is read through getFloors. A missing buff gives -1, which keeps "emptied to
// 0" apart from "gone".
int chargeOf(const CombatItem& boss, int buffId) {
    for (const auto& [key, buff] : boss.getBuffs())
        if (buff->getModel()->getId() == buffId) return buff->getFloors();
    return -1;
}

// One row of the table: the field before the choice, the expected skill and targets, and
// optionally a check of the side effects.
struct Situation {
    const char* what;
    int boss;
    // Enemy ids only. The boss is put in front of them, so a row with two entries here is a field
    // of three.
    std::vector<int> others;  // the other living enemies
    // Runs before the seed is set, so random numbers used while preparing cannot shift the roll
    // the row asks for.
    std::function<void(CombatItem& boss, const Fighters& party)> setup;
    int skill;
    // Compared in the order chosen. Empty means that no party member was named by the logic.
    std::vector<int> targets;         // party indices the logic chose
    // Both ends count. The default accepts any roll from 0 to 99, for rows whose result must not
    // depend on it.
    std::pair<int, int> roll{0, 99};  // the range of the draw's roll
    // Left empty when skill and targets say enough; the loop tests it before the call.
    std::function<void(const CombatUnit& boss, const Fighters& party)> check = {};
};

// The loop calls setup without testing it, and calling an empty std::function throws, so rows with
// nothing to prepare need this function.
void none(CombatItem&, const Fighters&) {}

TEST_F(BossAITest, EachBossChoosesItsSkillAndTargets) {
    // Many rows stand in pairs around a limit. The tower6 caller, for example, uses 700064 with
    // five enemies, itself counted, but 700061 with six, which is the full field. The first three
    // rows split one roll at 30 and 60, and a roll beyond the candidates ends at the boss's
    // fallback skill.
    const Situation situations[] = {
        {"boss1 unmarked, low roll", 190001, {}, none, 190003, {}, {0, 29}},
        {"boss1 unmarked, middle roll", 190001, {}, none, 190004, {}, {30, 59}},
        {"boss1 unmarked, high roll", 190001, {}, none, 190001, {}, {60, 99}},
        {"boss1 carrying 69001, roll beyond its only candidate",
         190001,
         {},
         [](CombatItem& b, const Fighters&) { give(b, 69001); },
         190001,
         {},
         {40, 99}},
        {"second boss1 whose record lacks the first two", 191002, {}, none, 190001, {}, {0, 29}},
        {"boss2 below 80 %", 192001, {}, [](CombatItem& b, const Fighters&) { setHP(b, 799); }, 192004, {}},
        {"boss2 at 80 % with 69002",
         192001,
         {},
         [](CombatItem& b, const Fighters&) {
             // Exactly on the threshold, so the rule for low HP must not apply and the carried
             // 69002 decides.
             setHP(b, 800);
             give(b, 69002);
         },
         192003,
         {}},
        {"boss2 unhurt", 192001, {}, none, 192001, {}},
        {"boss3 below 80 %", 291001, {}, [](CombatItem& b, const Fighters&) { setHP(b, 799); }, 291003, {}},
        {"boss3 unhurt draws nothing and falls back", 291001, {}, none, 291001, {}},
        {"boss4 with a full charge",
         390001,
         {},
         [](CombatItem& b, const Fighters&) { charge(b, 100007, 100); },
         390004,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) {
             // The meter is emptied while choosing, not when the skill is carried out later.
             EXPECT_EQ(chargeOf(b.getFighter(), 100007), 0);
             // The unit also has to report the key as changed, besides the fighter holding the new
             // value.
             EXPECT_TRUE(b.getChangedBuffKeys().count(100007));
         }},
        {"boss4 at 95",
         390001,
         {},
         [](CombatItem& b, const Fighters&) { charge(b, 100007, 95); },
         390001,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) { EXPECT_EQ(chargeOf(b.getFighter(), 100007), 95); }},
        {"boss5 with fewer than three", 491001, {5001}, none, 491005, {}},
        {"boss5 aims its countdown at the first unmarked",
         491001,
         {5001, 5001},
         [](CombatItem&, const Fighters& p) { give(*p[0], 100013); },
         491003,
         {1}},
        {"boss5 with everyone marked",
         491001,
         {5001, 5001},
         [](CombatItem&, const Fighters& p) {
             // Marks all three, leaving no member for the countdown, so the boss goes back to its
             // plain skill with no targets.
             for (const auto& m : p)
                 give(*m, 100013);
         },
         491001,
         {}},
        {"boss6 hits the last unmarked harder per mark",
         590001,
         {5001, 5001},
         [](CombatItem&, const Fighters& p) { give(*p[2], kMark); },
         590003,
         {1},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) {
             // One mark in the party adds 50 to the base of 100. The target is index 1 because
             // index 2 carries the mark and the last unmarked member is taken.
             EXPECT_EQ(b.getAttribute(CharacterAttr::PhysicalAttack), 150);
             // The fighter keeps its base value. If the bonus were written here, it would pile up
             // from turn to turn.
             EXPECT_EQ(b.getFighter().getAttribute(CharacterAttr::PhysicalAttack), 100);
         }},
        {"boss6 with everyone marked takes the marks off",
         590001,
         {5001, 5001},
         [](CombatItem&, const Fighters& p) {
             for (const auto& m : p)
                 give(*m, kMark);
         },
         590004,
         {0, 1, 2},
         {0, 99},
         [](const CombatUnit& b, const Fighters& p) {
             // Three marks give 100 + 3 * 50 = 250. They must be counted before they are taken
             // off, since afterwards no member carries one.
             EXPECT_EQ(b.getAttribute(CharacterAttr::PhysicalAttack), 250);
             for (const auto& m : p)
                 EXPECT_FALSE(m->containsBuff(kMark));
         }},
        {"boss6 with fewer than three", 590001, {5001}, none, 590005, {}},
        {"boss7 with a full charge",
         690001,
         {},
         [](CombatItem& b, const Fighters&) { charge(b, 100016, 100); },
         690003,
         {}},
        {"boss7 not yet full",
         690001,
         {},
         [](CombatItem& b, const Fighters&) { charge(b, 100016, 99); },
         690001,
         {}},
        {"boss8 without its seal puts it on",
         691001,
         {5001, 5001},
         none,
         691004,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) {
             // The seal is already on the fighter when choose returns, which is what lets a
             // following turn take the sealed branch of the next two rows.
             EXPECT_TRUE(b.getFighter().containsBuff(100019));
             EXPECT_TRUE(b.getChangedBuffKeys().count(100019));
         }},
        {"boss8 sealed with fewer than three",
         691001,
         {5001},
         [](CombatItem& b, const Fighters&) { give(b, 100019); },
         691005,
         {}},
        {"boss8 sealed with three",
         691001,
         {5001, 5001},
         [](CombatItem& b, const Fighters&) { give(b, 100019); },
         691001,
         {}},
        {"tower5 attacker grows with its company",
         700051,
         {5001, 5001},
         none,
         700051,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) {
             // Three enemies stand here, the boss included, and the raised attack is again read
             // from the unit.
             EXPECT_EQ(b.getAttribute(CharacterAttr::PhysicalAttack), 300);
         }},
        {"tower5 paralyser skips the paralysed",
         700052,
         {},
         [](CombatItem&, const Fighters& p) { give(*p[0], 2005); },
         700052,
         {1}},
        {"tower6 caller with room", 700061, {5001, 5001, 5001, 5001}, none, 700064, {}},
        {"tower6 caller with a full field", 700061, {5001, 5001, 5001, 5001, 5001}, none, 700061, {}},
        {"tower6 attacker",
         700062,
         {5001},
         none,
         700062,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) {
             EXPECT_EQ(b.getAttribute(CharacterAttr::PhysicalAttack), 100);
         }},
        {"tower6 paralyser", 700063, {}, none, 700063, {0}},
        {"tower7 alone", 700073, {}, none, 700074, {}},
        {"tower7 beside 700071", 700073, {700071}, none, 700075, {}},
        {"tower7 beside another", 700073, {5001}, none, 700074, {}},
        {"tower8 shielded draws",
         700081,
         {},
         [](CombatItem& b, const Fighters&) { give(b, 100021); },
         700082,
         {}},
        {"tower8 guarded and alone trades the guard for the shield",
         700081,
         {},
         [](CombatItem& b, const Fighters&) { give(b, 2002); },
         700082,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) {
             // Buff 2002 is held under key 2, so the guard is looked up by 2 and not by its id.
             EXPECT_TRUE(b.getFighter().containsBuff(100021));
             EXPECT_FALSE(b.getFighter().containsBuff(2));
             // A trade touches two keys, and both the added and the removed one have to be
             // reported.
             EXPECT_TRUE(b.getChangedBuffKeys().count(100021));
             EXPECT_TRUE(b.getChangedBuffKeys().count(2));
         }},
        {"tower8 guarded with company keeps the guard",
         700081,
         {5001},
         [](CombatItem& b, const Fighters&) { give(b, 2002); },
         700082,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) { EXPECT_TRUE(b.getFighter().containsBuff(2)); }},
        {"tower8 with five guards itself and uses 700083 + 5",
         700081,
         {5001, 5001, 5001, 5001},
         none,
         700088,
         {},
         {0, 99},
         [](const CombatUnit& b, const Fighters&) {
             // Buff 100022 shares key 2 with buff 2002, so finding the key is not enough and the
             // model id must be compared. The skill is 700083 plus the five living enemies,
             // 700088.
             const CombatBuff* guard = b.getFighter().findBuff(2);
             ASSERT_TRUE(guard);
             EXPECT_EQ(guard->getModel()->getId(), 100022);
         }},
        {"tower8 names 700086, which its record lacks: the fallback", 700081, {5001, 5001}, none, 700081, {}},
    };
    // Fighters, unit and logic object are made anew for each row, so buffs and counters cannot
    // leak from one row into the next.
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.what);
        Ptr<CombatItem> boss = enemyFighter(s.boss);
        Fighters enemies{boss};
        // The list already holds the boss, so its size gives the others the positions 1, 2 and so
        // on.
        for (int id : s.others)
            enemies.push_back(enemyFighter(id, static_cast<int>(enemies.size())));
        Fighters party{hero(1, 10, 0), hero(2, 10, 1), hero(3, 10, 2)};
        s.setup(*boss, party);
        // Comes after setup and leaves the source freshly seeded. The first number drawn from here
        // on must be the skill roll, or the row's range means nothing.
        seedWhere(0, 99, 1,
                  [&](const std::vector<int>& r) { return r[0] >= s.roll.first && r[0] <= s.roll.second; });
        Ptr<CombatUnit> unit = CombatUnit::create(boss);
        BossAI::Targets targets;
        Ptr<UserSkill> skill = BossAI::create()->choose(*unit, enemies, party, targets);
        // Ends the whole test, not just the row, because the next line would dereference a null
        // skill.
        ASSERT_TRUE(skill);
        EXPECT_EQ(skill->getId(), s.skill);
        std::vector<int> chosen;
        // Translates targets back to party indices by the address of the fighter, keeping their
        // order, so that a row can state them as plain numbers.
        for (const Ptr<CombatUnit>& t : targets)
            for (size_t i = 0; i < party.size(); ++i)
                if (&t->getFighter() == party[i].get()) chosen.push_back(static_cast<int>(i));
        EXPECT_EQ(chosen, s.targets);
        if (s.check) s.check(*unit, party);
    }
}

// With no unparalysed member left to prefer, the target is drawn from the whole party. Each of the
// three outcomes is forced once.
TEST_F(BossAITest, ParalyserPicksARandomMemberWhenAllAreParalysed) {
    Ptr<CombatItem> boss = enemyFighter(700052);
    Fighters party{hero(1, 10, 0), hero(2, 10, 1), hero(3, 10, 2)};
    for (const auto& m : party)
        give(*m, 2005);
    for (int wanted = 0; wanted < 3; ++wanted) {
        // Searches with the range 0 to 2 because the party has three members. The expectation
        // rests on the target being the first number drawn in choose.
        seedWhere(0, 2, 1, [&](const std::vector<int>& r) { return r[0] == wanted; });
        Ptr<CombatUnit> unit = CombatUnit::create(boss);
        BossAI::Targets targets;
        BossAI::create()->choose(*unit, {boss}, party, targets);
        ASSERT_EQ(targets.size(), 1u);
        // Compares addresses, so the target must be this very fighter and not an equal one.
        EXPECT_EQ(&targets[0]->getFighter(), party[static_cast<size_t>(wanted)].get());
    }
}

// The floor-9 boss counts its turns while two are left and arms itself while alone.
TEST_F(BossAITest, Tower9CountsTurnsAndArmsItselfPerBattle) {
    Ptr<CombatItem> boss = enemyFighter(700091);
    Fighters party{hero(1)};
    // One logic object serves all turns, since the turn counter and the armed flag are kept in it
    // and not in the unit.
    Ptr<BossAI> ai = BossAI::create();
    // Plays one choice with a new unit on the same fighter and returns the skill id, or 0 for no
    // skill. The boss is captured by reference, which lets the last part of the test swap in
    // another fighter.
    auto turn = [&](const Fighters& enemies) {
        Ptr<CombatUnit> unit = CombatUnit::create(boss);
        BossAI::Targets targets;
        Ptr<UserSkill> skill = ai->choose(*unit, enemies, party, targets);
        return skill ? skill->getId() : 0;
    };
    const Fighters three{boss, enemyFighter(5001, 1), enemyFighter(5001, 2)};
    // Differs from the next list only in the companion's id, to show that 710094 matters and not
    // just the number left.
    const Fighters twoWithout{boss, enemyFighter(5001, 1)};
    const Fighters twoWith{boss, enemyFighter(710094, 1)};
    const Fighters alone{boss};

    EXPECT_EQ(turn(three), 700092);
    EXPECT_EQ(boss->getAttribute(CharacterAttr::DamageTakenPercent), -100);
    // The count goes 1, 2, 3 while the ordinary skill is used; the next turn with the same company
    // then brings 700095.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(turn(twoWith), 700092);
        EXPECT_EQ(ai->tower9State(*boss).turnCounter, i);
        EXPECT_EQ(boss->getAttribute(CharacterAttr::DamageTakenPercent), -50);
    }
    EXPECT_EQ(turn(twoWith), 700095);
    EXPECT_EQ(boss->getAttribute(CharacterAttr::DamageTakenPercent), -100);
    EXPECT_EQ(turn(twoWithout), 700094);

    // Alone: the first turn arms it (buff 100023 on key 0), the next without key 0 fires.
    EXPECT_EQ(turn(alone), 700092);
    // Arming also clears the count left by the turns with two enemies and sets the damage modifier
    // to 0.
    EXPECT_TRUE(ai->tower9State(*boss).armed);
    EXPECT_EQ(ai->tower9State(*boss).turnCounter, 0);
    EXPECT_TRUE(boss->containsBuff(0));
    EXPECT_EQ(boss->getAttribute(CharacterAttr::DamageTakenPercent), 0);
    EXPECT_EQ(turn(alone), 700092);  // still carries key 0: the ordinary list
    // Takes the buff away by hand in place of letting it run out. Armed and without key 0 is the
    // state in which 700094 is used.
    boss->removeBuff(0);
    EXPECT_EQ(turn(alone), 700094);
    EXPECT_FALSE(ai->tower9State(*boss).armed);
    // The counter is set straight to 3, the value after which the turn with 710094 gave 700095
    // above.
    EXPECT_EQ(ai->tower9State(*boss).turnCounter, 3);
    EXPECT_EQ(boss->getAttribute(CharacterAttr::DamageTakenPercent), -50);

    // Another battle (another fighter of the same boss) starts with fresh counters even when the
    // same logic object is used again.
    Ptr<CombatItem> again = enemyFighter(700091);
    // The state is looked up per fighter: the first boss stands at 3 while this one starts at 0.
    EXPECT_EQ(ai->tower9State(*again).turnCounter, 0);
    EXPECT_FALSE(ai->tower9State(*again).armed);
    // Redirects the lambda to the new fighter. The lists made earlier still hold the old one, so
    // the next call builds its own.
    boss = again;
    EXPECT_EQ(turn({boss, enemyFighter(710094, 1)}), 700092);
    EXPECT_EQ(ai->tower9State(*boss).turnCounter, 1);
}

// An enemy without special logic can still be passed to choose: it gets a skill from its record
// and no targets. 191002 counts as having logic because it shares that of 190001.
TEST_F(BossAITest, EnemiesWithoutLogicDrawFromTheirRecord) {
    EXPECT_FALSE(BossAI::hasLogic(5001));
    EXPECT_TRUE(BossAI::hasLogic(191002));
    Ptr<CombatItem> plain = enemyFighter(5001);
    Ptr<CombatUnit> unit = CombatUnit::create(plain);
    BossAI::Targets targets;
    Ptr<UserSkill> skill = BossAI::create()->choose(*unit, {plain}, {hero(1)}, targets);
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->getId(), 5001);
    EXPECT_TRUE(targets.empty());
}

}  // namespace
}  // namespace lodestar::test
