/*
 * Checks which skill a pet picks and at whom the logic aims it. A table of situations gives the
 * pet, its skills, the state of the party and the expected candidates in order. For each one the
 * test builds a party of three, lets the setup change it, and calls PetAI::choose once per
 * candidate, with the random generator seeded beforehand so that the draw falls on that candidate.
 * An empty candidate list stands for a pet that passes, so choose must then return no skill.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BossTestSupport.h"
#include "combat/PetAI.h"
#include "state/UserSkill.h"

namespace lodestar::test {
namespace {

using Fighters = PetAI::Fighters;

class PetAITest : public BossTest {};

// The pet's skills, each switched on unless listed as off.
std::string skills(const std::vector<int>& ids, const std::vector<int>& off = {}) {
    // The objects are joined by commas without enclosing brackets: skills({4101, 4102}, {4101})
    // gives {"id": 4101, "inUse": 0}, {"id": 4102, "inUse": 1}. An empty id list gives an empty
    // string.
    std::string out;
    for (int id : ids) {
        const bool isOff = std::find(off.begin(), off.end(), id) != off.end();
        out += (out.empty() ? "" : ", ") + std::string(R"({"id": )") + std::to_string(id) + R"(, "inUse": )" +
               (isOff ? "0" : "1") + "}";
    }
    return out;
}

// The order of candidates matters, since the drawn number serves as an index into it. A target of
// -1 means that the logic is expected to leave the targets empty.
struct Situation {
    const char* what;
    int pet;
    std::string skills;
    std::function<void(const Fighters& party)> setup;
    std::vector<int> candidates;  // what the random choice picks among, in order; empty: pass
    int target = -1;              // the party index chosen by the logic when the first candidate is drawn
};

// HP is counted out of 1000 here, so 499 lies just below half and 100 is a tenth.
void halfLife(CombatItem& m, int hp) {
    m.setAttribute(CharacterAttr::MaxHP, 1000);
    m.setAttribute(CharacterAttr::HP, hp);
}

TEST_F(PetAITest, EachPetChoosesAmongItsSwitchedOnSkills) {
    // Only buffId has an effect; the flag is discarded. The inner lambda captures by value because
    // it runs after the parameters of the outer one are gone.
    auto everyoneHas = [](BuffFlag flag, int buffId) {
        return [=](const Fighters& p) {
            for (const auto& m : p)
                give(*m, buffId);
            (void)flag;
        };
    };
    auto full = [](const Fighters& p) {
        for (const auto& m : p)
            halfLife(*m, 1000);
    };
    const Situation situations[] = {
        {"fox hastes whoever lacks speed", 11, skills({4101, 4102, 4103, 4104}), full, {4104}},
        {"fox heals the first below half",
         11,
         skills({4101, 4102, 4103, 4104}),
         [](const Fighters& p) {
             for (const auto& m : p) {
                 give(*m, 2007);
                 halfLife(*m, 1000);
             }
             // 499 of 1000 falls just under the half. The next fighter is far weaker, yet index 1
             // is the expected target: party order decides, not the lowest life.
             halfLife(*p[1], 499);
             halfLife(*p[2], 100);
         },
         {4102, 4101, 4103},
         1},
        {"fox with everyone hasted and well",
         11,
         skills({4101, 4102, 4103, 4104}),
         [&](const Fighters& p) {
             full(p);
             everyoneHas(BuffFlag::Speed, 2007)(p);
         },
         {4101, 4103}},
        {"fox with haste switched off", 11, skills({4101, 4102, 4103, 4104}, {4104, 4101}), full, {4103}},
        {"fox with every skill off passes",
         11,
         skills({4101, 4102, 4103, 4104}, {4101, 4102, 4103, 4104}),
         full,
         {}},
        {"fox that never learnt its skills passes", 11, "", full, {}},
        {"pet12 guards whoever lacks defence", 12, skills({4201, 4202, 4203, 4204}), full, {4202}},
        {"pet12 heals a party below 70 %",
         12,
         skills({4201, 4202, 4203, 4204}),
         [&](const Fighters& p) {
             everyoneHas(BuffFlag::AllDefense, 2002)(p);
             halfLife(*p[0], 1000);
             halfLife(*p[1], 1000);
             halfLife(*p[2], 99);  // 2099 of 3000
         },
         {4203, 4201, 4204}},
        {"pet12 with a party at 70 %",
         12,
         skills({4201, 4202, 4203, 4204}),
         [&](const Fighters& p) {
             everyoneHas(BuffFlag::AllDefense, 2002)(p);
             halfLife(*p[0], 1000);
             halfLife(*p[1], 1000);
             // 2100 of 3000 is exactly 70 %, and the heal 4203 is no longer among the candidates,
             // so the limit is a strict "below".
             halfLife(*p[2], 100);
         },
         {4201, 4204}},
        {"pet13 spreads magic attack", 13, skills({4301, 4302, 4303, 4304}), full, {4302}},
        {"pet13 with everyone raised",
         13,
         skills({4301, 4302, 4303, 4304}),
         [&](const Fighters& p) {
             full(p);
             everyoneHas(BuffFlag::MagicAttack, 2008)(p);
         },
         {4301, 4303}},
        {"pet14 spreads physical attack", 14, skills({4401, 4402, 4403, 4404}), full, {4402}},
        {"pet14 heals when low, one skill off",
         14,
         skills({4401, 4402, 4403, 4404}, {4403}),
         [&](const Fighters& p) {
             everyoneHas(BuffFlag::PhysicalAttack, 2001)(p);
             // 300 of 3000 brings in the heal 4404; with 4403 switched off, 4401 is the only other
             // choice.
             for (const auto& m : p)
                 halfLife(*m, 100);
         },
         {4404, 4401}},
        {"pet15 either of its two", 15, skills({4501, 4502}), full, {4501, 4502}},
        {"pet15 with one off", 15, skills({4501, 4502}, {4501}), full, {4502}},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.what);
        Fighters party{hero(1, 10, 0), hero(2, 10, 1), hero(3, 10, 2)};
        s.setup(party);
        Ptr<CombatItem> p = pet(s.pet, s.skills);
        const Fighters enemies{enemyFighter(5001)};
        // A row with three candidates runs with the draws 0, 1 and 2. The lower bound of 1 gives
        // an empty row one run too; without it a pass would go unchecked.
        for (size_t pick = 0; pick < std::max<size_t>(s.candidates.size(), 1); ++pick) {
            // A random choice among n candidates is the first gameRand(0, n - 1).
            if (s.candidates.size() > 1)
                seedWhere(0, static_cast<int>(s.candidates.size()) - 1, 1,
                          [&](const std::vector<int>& r) { return r[0] == static_cast<int>(pick); });
            Ptr<CombatUnit> unit = CombatUnit::create(p);
            PetAI::Targets targets;
            Ptr<UserSkill> skill = PetAI::choose(*unit, party, enemies, targets);
            // Has to come before candidates[pick], since an empty list has no element to compare
            // with.
            if (s.candidates.empty()) {
                EXPECT_FALSE(skill);
                continue;
            }
            ASSERT_TRUE(skill);
            EXPECT_EQ(skill->getId(), s.candidates[pick]);
            // The fixed target goes with the first candidate alone; with another one drawn the
            // targets stay empty.
            if (pick == 0 && s.target >= 0) {
                ASSERT_EQ(targets.size(), 1u);
                EXPECT_EQ(&targets[0]->getFighter(), party[static_cast<size_t>(s.target)].get());
            } else {
                EXPECT_TRUE(targets.empty());
            }
        }
    }
}

TEST_F(PetAITest, PetsWithoutLogicPass) {
    Ptr<CombatItem> stranger = enemyFighter(5001);  // not a pet at all
    Ptr<CombatUnit> unit = CombatUnit::create(stranger);
    PetAI::Targets targets;
    EXPECT_FALSE(PetAI::choose(*unit, {hero(1)}, {}, targets));
}

}  // namespace
}  // namespace lodestar::test
