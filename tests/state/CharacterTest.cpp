/*
 * Checks how a hero's attributes, skills, talents, acupoints and equipment depend on each other.
 * Heroes are either party members of the current game or built from a piece of save JSON with
 * heroFrom, which gives null for an id that is no hero. The panel values are worked out anew from
 * level, acupoints, talents and worn pieces, and the expected numbers are exact results with
 * fractions cut off. Some effects reach the shared Archive, such as the forge rates, the number of
 * pets in combat and the mission that raises the level cap, so tests start with a new game. The
 * last tests feed in unknown, negative and huge saved values.
 */
#include <gtest/gtest.h>

#include <climits>

#include "StateTestSupport.h"

using namespace lodestar;
using namespace lodestar::test;
using A = CharacterAttr;

namespace {

// HP and MP start at 1 so that a refill on level-up is easy to see. The extra text goes in after
// the attributes and has to bring its own leading comma: heroJson(10, R"(,"talents":{"10001":1})")
// adds a talents member to a level 10 hero.
std::string heroJson(int level, const std::string& extra = "") {
    return R"({"id":1,"attributes":{"Level":)" + std::to_string(level) + R"(,"HP":1,"MP":1})" + extra + "}";
}

TEST(CharacterLevels, BasicAttributesFollowTheLevel) {
    newGame();
    struct Row {
        int level, maxExp, maxHP, maxMP, pa, pd, ma, md, speed;
    };
    for (Row r : {Row{1, 79, 100, 80, 10, 2, 2, 1, 2}, Row{10, 609, 219, 189, 25, 22, 17, 21, 12},
                  Row{65, 13524, 5169, 4726, 643, 847, 635, 846, 424},
                  Row{70, 15523, 5979, 5469, 745, 982, 737, 981, 492}}) {
        Ptr<Character> hero = heroFrom(heroJson(r.level));
        ASSERT_TRUE(hero);
        SCOPED_TRACE(r.level);
        EXPECT_EQ(hero->getAttribute(A::MaxExp), r.maxExp);
        EXPECT_EQ(hero->getAttribute(A::MaxHP), r.maxHP);
        EXPECT_EQ(hero->getAttribute(A::MaxMP), r.maxMP);
        EXPECT_EQ(hero->getAttribute(A::PhysicalAttack), r.pa);
        EXPECT_EQ(hero->getAttribute(A::PhysicalDefense), r.pd);
        EXPECT_EQ(hero->getAttribute(A::MagicAttack), r.ma);
        EXPECT_EQ(hero->getAttribute(A::MagicDefense), r.md);
        EXPECT_EQ(hero->getAttribute(A::Speed), r.speed);
        // MaxAP and APGain are the same in every row: they do not grow with the level.
        EXPECT_EQ(hero->getAttribute(A::MaxAP), 100);
        EXPECT_EQ(hero->getAttribute(A::APGain), 7);
    }
}

TEST(CharacterLevels, GainExpLevelsUpToTheCap) {
    struct Row {
        int level, exp, gain;
        bool capRaised;
        int wantLevel, wantExp;
        bool refilled;
    };
    // Exp that fills a level is spent and the rest carries on to the next. At the cap it stops at
    // MaxExp - 1, for example 13524 - 1 = 13523 at level 65, so a hero at the cap never shows a
    // full bar. The cap is 65, or 70 once mission 60014 is done.
    const Row rows[] = {
        {10, 0, 608, false, 10, 608, false},      // one short of the next level
        {10, 0, 609, false, 11, 0, true},         // exactly one level
        {1, 0, 195, false, 3, 0, true},           // two levels: 79 + 116
        {64, 0, 50000, false, 65, 13523, true},   // stops at 65, the rest is lost
        {64, 0, 200000, true, 70, 15522, true},   // mission 60014 done: up to 70
        {64, 0, 50000, true, 67, 9422, true},     // 13141 + 13524 + 13913 spent
        {65, 0, 13524, false, 65, 13523, false},  // at the cap: no level, no refill
        {65, 13000, 1, false, 65, 13001, false},  // below MaxExp at the cap: kept
        {70, 0, 99999, true, 70, 15522, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " gain " << r.gain);
        // A new game for each row, because a mission status set or looked up by one row would
        // change the cap or the count checked in the next.
        Archive& game = newGame();
        if (r.capRaised) game.addMissionStatus(60014, MissionDone);
        Ptr<Character> hero = heroFrom(heroJson(r.level));
        hero->setAttribute(A::Exp, r.exp);
        // Read after loading, so that the check below covers only the 3 points gained for each
        // level.
        int talentPoints = hero->getAttribute(A::TalentPoint);
        // The result tells whether the level changed, not whether Exp was kept: the row at 65 with
        // 13000 Exp takes 1 more and still returns false.
        EXPECT_EQ(hero->gainExp(r.gain), r.wantLevel != r.level);
        EXPECT_EQ(hero->getAttribute(A::Level), r.wantLevel);
        EXPECT_EQ(hero->getAttribute(A::Exp), r.wantExp);
        EXPECT_EQ(hero->getAttribute(A::MaxExp), Character::calculateMaxExpByLevel(r.wantLevel));
        EXPECT_EQ(hero->getAttribute(A::TalentPoint), talentPoints + 3 * (r.wantLevel - r.level));
        EXPECT_EQ(hero->getAttribute(A::HP), r.refilled ? hero->getAttribute(A::MaxHP) : 1);
        EXPECT_EQ(hero->getAttribute(A::MP), r.refilled ? hero->getAttribute(A::MaxMP) : 1);
        // Looking the cap up lists mission 60014 in the saved game.
        bool asked = r.exp + r.gain >= Character::calculateMaxExpByLevel(r.level);
        // The cap is looked up only when the Exp would fill the current level. At level 10, 608 of
        // 609 does not ask, so the mission stays unlisted; at level 65, 13524 of 13524 does, even
        // though no level follows.
        EXPECT_EQ(game.getMissionStatuses().count(60014), asked || r.capRaised ? 1u : 0u);
    }
}

TEST(CharacterLevels, LevelChangeGivesTalentPointsAndResetRestoresThem) {
    newGame();
    Ptr<Character> hero = heroFrom(heroJson(19));
    hero->setAttribute(A::TalentPoint, 2);
    hero->addAttribute(A::Level, 1);
    EXPECT_EQ(hero->getAttribute(A::TalentPoint), 5);
    EXPECT_EQ(hero->getAttribute(A::MaxHP), 579);  // recomputed for level 20
    ASSERT_TRUE(hero->learnTalent(*talentRecord(1, 10001)));
    hero->resetTalent();
    // The reset does not hand back what was spent. It sets the points from the level, 3 x (20 - 1)
    // = 57, so the 2 set by hand at the start and the price of the talent leave no trace.
    EXPECT_EQ(hero->getAttribute(A::TalentPoint), 57);
}

TEST(CharacterPanel, AcupointsTalentsEquipmentAndStarsAddUp) {
    struct Row {
        const char* what;
        int level;
        std::string extra;
        A attr;
        int want;
    };
    const std::string sword = R"({"id":2001,"star":0})", empty = "{}";
    // Pieces are placed by position in the list, so the armour needs an empty object before it.
    // The list is filled up to the five slots a hero has.
    auto equipments = [&](const std::string& first, const std::string& second = "{}") {
        return R"(,"equipments":[)" + first + "," + second + ",{},{},{}]";
    };
    // Percentages are taken from the basic value and cut to whole numbers: 3 x 2.0 = 6 percent of
    // 219 is 13.14, so MaxHP becomes 232. On Crit the same 6 is added as plain points. For the
    // level 20 rows the basic values are 579 MaxHP and 70 PhysicalAttack, so the sword gives 36 at
    // 0 stars, 42 at 2 stars, and 36 + 40 when enchanted.
    const Row rows[] = {
        {"plain", 10, "", A::MaxHP, 219},
        {"acupoint 3 x 2.0 on MaxHP", 10, R"(,"acupoints":{"1001":3})", A::MaxHP, 232},
        {"acupoint 3 x 2.0 on Crit", 10, R"(,"acupoints":{"1002":3})", A::Crit, 6},
        {"percent talent", 10, R"(,"talents":{"10001":1})", A::MaxHP, 240},
        {"acupoint and talent level 2", 10, R"(,"acupoints":{"1001":3},"talents":{"10001":2})", A::MaxHP,
         275},
        {"value talent", 20, R"(,"talents":{"10006":1})", A::PhysicalAttack, 77},
        {"sword at 0 stars", 20, equipments(sword), A::PhysicalAttack, 106},
        {"sword at 2 stars", 20, equipments(R"({"id":2001,"star":2})"), A::PhysicalAttack, 112},
        {"armour bonus and its star minimum", 20, equipments(empty, R"({"id":2002})"), A::MaxHP, 630},
        {"small bonus gains 1 at 0 stars", 20, equipments(empty, R"({"id":2002})"), A::Crit, 5},
        {"enchanted sword", 20,
         equipments(R"({"id":2001,"enchant":{"id":115,"attributes":{"PhysicalAttack":40}}})"),
         A::PhysicalAttack, 146},
        {"level of a piece never added", 20, equipments(sword), A::Level, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        newGame();
        Ptr<Character> hero = heroFrom(heroJson(r.level, r.extra));
        ASSERT_TRUE(hero);
        EXPECT_EQ(hero->getAttribute(r.attr), r.want);
    }
}

TEST(CharacterPanel, BonusesWithoutABasicValueDoNotPileUp) {
    newGame();
    Ptr<Character> hero = heroFrom(heroJson(
        20,
        R"(,"equipments":[{"id":2001,"enchant":{"id":115,"attributes":{"MagicVampire":6}}},{},{},{},{}])"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getAttribute(A::MagicVampire), 6);
    // MagicVampire comes from the enchantment alone and has no basic value to overwrite the old
    // total. Unless each recalculation first clears it, this call and the level-up below would
    // take it from 6 to 12 and 18, and removing the sword would not bring it back to 0.
    hero->setupPanelAttributes();
    hero->addAttribute(A::Level, 1);
    EXPECT_EQ(hero->getAttribute(A::MagicVampire), 6);
    EXPECT_TRUE(hero->replaceEquipment(0, nullptr));
    EXPECT_EQ(hero->getAttribute(A::MagicVampire), 0);
}

TEST(CharacterPanel, CurrentValuesNeverExceedTheirMaximum) {
    newGame();
    Ptr<Character> hero = heroFrom(R"({"id":1,"attributes":{"Level":1,"HP":5000,"MP":5000,"AP":500}})");
    // Saved values above the maximum are cut down on loading to the level 1 limits: 100 HP, 80 MP
    // and 100 AP.
    EXPECT_EQ(hero->getAttribute(A::HP), 100);
    EXPECT_EQ(hero->getAttribute(A::MP), 80);
    EXPECT_EQ(hero->getAttribute(A::AP), 100);
}

TEST(CharacterEquipment, ReplaceMovesPiecesBetweenSlotAndPackage) {
    Archive& game = newGame();
    Character* hero = game.getPartyMember(1);
    hero->addAttribute(A::Level, 19);                  // level 20
    EXPECT_FALSE(hero->replaceEquipment(0, nullptr));  // empty slot, nothing passed

    game.obtainItem(itemRecord(2001), 1);
    game.obtainItem(itemRecord(2004), 1);  // needs level 80
    // The Ptrs keep both pieces alive while they move between package and hero, so their owner id
    // can still be read after the sword is taken off.
    auto sword = Ptr<UserEquipment>(dynamic_cast<UserEquipment*>(game.getUserItem(itemRecord(2001))));
    auto boots = Ptr<UserEquipment>(dynamic_cast<UserEquipment*>(game.getUserItem(itemRecord(2004))));

    // A refusal has to leave everything as it was: the slot empty, the boots still counted in the
    // package and without an owner.
    EXPECT_FALSE(hero->replaceEquipment(2, boots));
    EXPECT_EQ(hero->getEquipment(2), nullptr);
    EXPECT_EQ(game.getItemCount(itemRecord(2004)), 1);
    EXPECT_EQ(boots->getCharacterId(), 0);

    ASSERT_TRUE(hero->replaceEquipment(0, sword));
    EXPECT_EQ(hero->getEquipment(0), sword.get());
    EXPECT_EQ(sword->getCharacterId(), 1);
    EXPECT_EQ(game.getItemCount(itemRecord(2001)), 0);  // worn pieces are not counted
    EXPECT_EQ(hero->getAttribute(A::PhysicalAttack), 106);

    // The hero's basic attack gives and strips what the sword does; the shared record stays as it was.
    auto own = hero->getOwnBuffList();
    EXPECT_EQ(own, std::vector<int>{3002});
    EXPECT_EQ(hero->getBasicAttack()->getAddBuffs(), (std::map<int, int>{{3003, 30}}));
    EXPECT_EQ(hero->getBasicAttack()->getRemoveBuffs(), (std::map<BuffFlag, int>{{BuffFlag::Sleep, 40}}));
    EXPECT_TRUE(hero->getCharacterModel()->getAttackSkill()->getAddBuffs().empty());

    // Passing null for a filled slot takes the piece off and returns true, while the same call on
    // the empty slot above returned false. The piece goes back into the package, and its attack
    // bonus and buffs go with it: 106 - 36 = 70.
    ASSERT_TRUE(hero->replaceEquipment(0, nullptr));
    EXPECT_EQ(hero->getEquipment(0), nullptr);
    EXPECT_EQ(sword->getCharacterId(), 0);
    EXPECT_EQ(game.getItemCount(itemRecord(2001)), 1);
    EXPECT_EQ(hero->getAttribute(A::PhysicalAttack), 70);
    EXPECT_TRUE(hero->getOwnBuffList().empty());
    EXPECT_TRUE(hero->getBasicAttack()->getAddBuffs().empty());
}

TEST(CharacterTalents, CanLearnAnswersWhyNot) {
    newGame();
    struct Row {
        const char* what;
        std::string talents;
        int points, talent, want;
    };
    // The answers are 0 for learnable, 1 for top level reached, 2 for too few points and 3 for no
    // parent far enough. The rows that test levels or parents have 9 points, so a lack of points
    // cannot hide the answer they look for. One parent is enough for 10006: 10001 at level 2 or
    // 10004 at level 1.
    const Row rows[] = {
        {"learnable", "{}", 1, 10001, 0},
        {"no points", "{}", 0, 10001, 2},
        {"level 2 costs 2", R"({"10001":1})", 1, 10001, 2},
        {"top level", R"({"10001":2})", 9, 10001, 1},
        {"no parent reached", R"({"10001":1})", 9, 10006, 3},
        {"first parent reached", R"({"10001":2})", 9, 10006, 0},
        {"second parent reached", R"({"10004":1})", 9, 10006, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ptr<Character> hero = heroFrom(R"({"id":1,"attributes":{"Level":30,"TalentPoint":)" +
                                       std::to_string(r.points) + R"(},"talents":)" + r.talents + "}");
        EXPECT_EQ(hero->canLearnTalent(*talentRecord(1, r.talent)), r.want);
    }
}

// Learning a talent level, saving and loading, and resetting must agree for every kind of talent.
TEST(CharacterTalents, LearnSaveLoadAndResetAgree) {
    RecordingHooks hooks;
    Archive& game = newGame();
    for (int pet : {11, 12, 13})
        game.petJoin(pet);  // pet 13 raises PetMaxInWar to 2
    for (const auto& pet : game.getPets())
        pet->setInWar(true);
    Character* hero = game.getPartyMember(1);
    hero->addAttribute(A::Level, 29);
    ASSERT_EQ(hero->getAttribute(A::TalentPoint), 87);

    for (int id : {10002, 10002, 10003, 10003, 10007, 10007, 10008, 10004, 10005})
        ASSERT_TRUE(hero->learnTalent(*talentRecord(1, id))) << id;

    // Runs on the live game and on the loaded one, because loading applies the talents by another
    // path than learning. A talent level replaces the one before it, so 10007 at level 2 gives 2
    // more pets and not 1 + 2.
    auto check = [](Archive& g, const char* when) {
        SCOPED_TRACE(when);
        Character* h = g.getPartyMember(1);
        EXPECT_EQ(g.getAttribute(ArchiveAttr::ForgeSuccessRate), 12);
        EXPECT_EQ(g.getAttribute(ArchiveAttr::PetMaxInWar), 2 + 2);
        EXPECT_EQ(g.getAttribute(ArchiveAttr::ForgeSynthesisCost), 2);
        UserSkill* fire = h->getSkill(101);
        EXPECT_EQ(fire->getLevel(), 2);
        EXPECT_EQ(fire->getStallTimeOverride(), 1200);
        EXPECT_EQ(fire->getStallTime(), 1200);
        EXPECT_EQ(fire->getVampire(), 8);
        EXPECT_EQ(fire->getEffects().size(), 2u);  // level 2's effects only
        EXPECT_EQ(h->getOwnBuffList(), std::vector<int>{3001});
    };
    check(game, "after learning");
    // Skill 101 ends at level 2, but the hook recorded it once.
    EXPECT_EQ(hooks.heroSkills, (std::vector<std::pair<int, int>>{{1, 101}}));

    ASSERT_TRUE(game.save(1));
    ASSERT_TRUE(Archive::load(1));
    Archive& loaded = *Archive::getInstance();
    check(loaded, "after loading");
    EXPECT_EQ(loaded.getPetsInWarCount(), 3);

    Character* again = loaded.getPartyMember(1);
    again->resetTalent();
    EXPECT_EQ(loaded.getAttribute(ArchiveAttr::ForgeSuccessRate), 0);
    EXPECT_EQ(loaded.getAttribute(ArchiveAttr::ForgeSynthesisCost), 3);
    EXPECT_EQ(loaded.getAttribute(ArchiveAttr::PetMaxInWar), 2);  // the market pet's share stays
    // The limit falls from 4 to 2 with three pets in combat, so the reset itself has to take one
    // out.
    EXPECT_EQ(loaded.getPetsInWarCount(), 2);
    EXPECT_FALSE(loaded.getPets()[0]->isInWar());  // taken out in the order of the pet list
    UserSkill* fire = again->getSkill(101);
    EXPECT_EQ(fire->getLevel(), 0);
    EXPECT_EQ(fire->getStallTimeOverride(), 0);
    EXPECT_EQ(fire->getVampire(), 0);
    // The reset takes back what talents gave to skills as well: level, stall time, vampire share
    // and effects all return to their unlearnt state.
    EXPECT_TRUE(fire->getEffects().empty());
    EXPECT_TRUE(again->getOwnBuffList().empty());
    EXPECT_EQ(again->getAttribute(A::TalentPoint), 87);
    EXPECT_EQ(again->getAttribute(Character::ShortcutMagicId), 0);
}

// The market pets' share of the pets in combat and the talents' share add up in whichever order
// they were gained, so a reload gives back what the player had.
TEST(CharacterTalents, PetsInWarAgreeWhateverCameFirst) {
    for (bool petsFirst : {true, false}) {
        SCOPED_TRACE(petsFirst ? "pets first" : "talent first");
        Archive& game = newGame();
        Character* hero = game.getPartyMember(1);
        hero->addAttribute(A::Level, 9);
        auto learn = [&] {
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(hero->learnTalent(*talentRecord(1, 10007)));  // +1, then +2 in all
        };
        if (!petsFirst) learn();
        for (int pet : {13, 14, 15})
            game.petJoin(pet);
        if (petsFirst) learn();
        // The total of 6 is above the 4 at which market pets alone stop, so that limit holds for
        // their share and not for the sum with talents.
        EXPECT_EQ(game.getAttribute(ArchiveAttr::PetMaxInWar), 1 + 3 + 2);

        ASSERT_TRUE(game.save(1));
        ASSERT_TRUE(Archive::load(1));
        Archive& loaded = *Archive::getInstance();
        EXPECT_EQ(loaded.getAttribute(ArchiveAttr::PetMaxInWar), 1 + 3 + 2);
        loaded.getPartyMember(1)->resetTalent();
        EXPECT_EQ(loaded.getAttribute(ArchiveAttr::PetMaxInWar), 1 + 3);
    }
}

TEST(CharacterAcupoints, PracticeNeedsLevelEnergyAndParentsAndCompletesMoves) {
    RecordingHooks hooks;
    newGame();
    Ptr<Character> hero = heroFrom(R"({"id":1,"attributes":{"Level":2,"Energy":35}})");
    auto baihui = acupointRecord(1, 1001), shenting = acupointRecord(1, 1002);
    // Both points are at level 0. The parent has to be at a higher level than the point itself, so
    // one practice of baihui opens shenting.
    EXPECT_FALSE(hero->canPracticeAcupoint(*shenting));  // its parent is not ahead of it
    EXPECT_EQ(*hero->getAcupointRequirementsOfSkill(102), (std::map<int, int>{{1001, 1}}));

    // Level 1 costs 10 energy and level 2 costs 20, so 35 goes down to 25 and then 5.
    ASSERT_TRUE(hero->practiceAcupoint(*baihui));
    EXPECT_EQ(hero->getAcupointLevel(1001), 1);
    EXPECT_EQ(hero->getAttribute(A::Energy), 25);
    EXPECT_EQ(hero->getSkill(102)->getLevel(), 1);  // the move's first level needed Baihui 1
    EXPECT_EQ(hooks.heroSkills, (std::vector<std::pair<int, int>>{{1, 102}}));
    EXPECT_EQ(hero->getAttribute(A::MaxHP), 103 + 2);  // trunc(103 x 1 x 2.0 / 100)
    EXPECT_TRUE(hero->canPracticeAcupoint(*shenting));

    ASSERT_TRUE(hero->practiceAcupoint(*baihui));  // costs 20
    EXPECT_EQ(hero->getAttribute(A::Energy), 5);
    EXPECT_FALSE(hero->canPracticeAcupoint(*baihui));    // level 2 reached the hero's level
    EXPECT_FALSE(hero->canPracticeAcupoint(*shenting));  // 10 energy needed
    EXPECT_EQ(hero->getSkill(102)->getLevel(), 1);       // the next level needs Baihui 3
    // The requirements are those of the skill's next level, so they move from Baihui 1 to Baihui 3
    // once the first level is learnt.
    EXPECT_EQ(*hero->getAcupointRequirementsOfSkill(102), (std::map<int, int>{{1001, 3}}));
}

TEST(CharacterSkills, CanUseComparesWithTheCurrentLevelsCosts) {
    newGame();
    Ptr<Character> hero =
        heroFrom(R"({"id":1,"attributes":{"Level":30,"HP":5,"MP":30},"skills":[{"id":101,"level":3}]})");
    UserSkill& fire = *hero->getSkill(101);  // costs 5 HP and 30 MP
    EXPECT_FALSE(hero->canUse(fire));        // HP must stay above the cost
    // HP has to be above the cost, so a skill cannot take the hero's last point: 5 against 5 is
    // refused and 6 is enough. MP may be used up entirely: 30 against 30 passes and 29 does not.
    hero->setAttribute(A::HP, 6);
    EXPECT_TRUE(hero->canUse(fire));
    hero->setAttribute(A::MP, 29);
    EXPECT_FALSE(hero->canUse(fire));
}

TEST(CharacterRecord, UnknownEntriesOfASaveAreSkipped) {
    newGame();
    Ptr<Character> hero =
        heroFrom(R"({"id":1,"attributes":{"Level":5},"skills":[{"id":999,"level":3},{"id":101,"level":1}],
        "talents":{"77777":2,"10001":1},"acupoints":{"4242":9,"x":1},"equipments":[{"id":123456},{"id":7001,"amount":1}]})");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getSkill(999), nullptr);
    EXPECT_EQ(hero->getSkill(101)->getLevel(), 1);
    EXPECT_EQ(hero->getSkill(103)->getLevel(), 0);  // every skill of the record is listed
    EXPECT_EQ(hero->getTalentLevels(), (std::map<int, int>{{10001, 1}}));
    // This drops both acupoint 4242, which has no record, and the key "x", which is not a number.
    EXPECT_TRUE(hero->getAcupointLevels().empty());
    EXPECT_EQ(hero->getEquipment(0), nullptr);
    // Item 7001 does exist, but it is no equipment, so the slot stays empty just as for the
    // unknown id.
    EXPECT_EQ(hero->getEquipment(1), nullptr);
    EXPECT_FALSE(heroFrom(R"({"id":11})"));  // a pet is not a hero
    EXPECT_FALSE(heroFrom(R"({"id":4040})"));
}

TEST(CharacterRecord, NegativeLevelsOfASaveCountAsNotLearnt) {
    newGame();
    Ptr<Character> hero = heroFrom(
        R"({"id":1,"attributes":{"Level":30,"TalentPoint":9,"Energy":500},"talents":{"10001":-1},"acupoints":{"1001":-4},
        "skills":[{"id":103,"level":-2}]})");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getTalentLevel(10001), 0);
    EXPECT_EQ(hero->getAcupointLevel(1001), 0);
    EXPECT_EQ(hero->getSkill(103)->getLevel(), 0);
    // The negative level is read as 0, so the next level is level 1 with its normal price, and one
    // learning brings the talent to 1.
    EXPECT_EQ(hero->canLearnTalent(*talentRecord(1, 10001)), 0);
    EXPECT_TRUE(hero->learnTalent(*talentRecord(1, 10001)));
    EXPECT_EQ(hero->getTalentLevel(10001), 1);
}

TEST(CharacterRecord, LevelsOfASaveBeyondTheirRangeAreHarmless) {
    newGame();
    Ptr<Character> hero =
        heroFrom(R"({"id":1,"attributes":{"Level":-2000000000},"skills":[{"id":103,"level":2147483647}]})");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getAttribute(A::Level), 1);  // levels start at 1
    EXPECT_EQ(hero->getAttribute(A::MaxHP), 100);
    // The level was raised to 1, so the hero goes on like a new one: 79 Exp is exactly what level
    // 1 needs.
    EXPECT_TRUE(hero->gainExp(79));
    EXPECT_EQ(hero->getAttribute(A::Level), 2);
    // The saved skill level is INT_MAX, where adding 1 to find the next level would overflow an
    // int. No further level exists, so learning is refused and there are no requirements, hence
    // null.
    EXPECT_FALSE(hero->tryLearnSkill(*hero->getCharacterModel()->getSkill(103)));
    EXPECT_EQ(hero->getAcupointRequirementsOfSkill(103), nullptr);
}

TEST(CharacterRecord, PicturesByHero) {
    newGame();
    Ptr<Character> hero = heroFrom(R"({"id":2})");
    EXPECT_EQ(hero->getSmallHeadTexture(), "system_body_select_qrx.png");
    EXPECT_EQ(hero->getCombatHeadLightBackground(), "combat_window_status_background_light_body2.png");
    // The vector comparison also pins the order of the three frames.
    EXPECT_EQ(hero->getDeadAnimation(),
              (std::vector<std::string>{"battle_2_4_1.png", "battle_2_4_2.png", "battle_2_4_3.png"}));
}

}  // namespace

namespace {

// A damaged or edited save may hold numbers far beyond anything play reaches; the sums built on
// them saturate instead of overflowing.
TEST(CharacterRecord, HugeNumbersOfASaveSaturate) {
    Archive& game = newGame();
    Ptr<Character> hero = heroFrom(R"({"id":1,"attributes":{"Level":2000000000,"Exp":2147483647},
        "acupoints":{"1001":2000000000},"talents":{"10001":1},
        "equipments":[{"id":2001,"star":2147483647},{},{},{},{}]})");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getAttribute(A::MaxHP), INT_MAX);
    EXPECT_EQ(hero->getAttribute(A::MaxExp), INT_MAX);
    EXPECT_GT(hero->getAttribute(A::PhysicalAttack), 0);
    EXPECT_FALSE(hero->gainExp(INT_MAX));
    // At a level beyond the cap the usual rule still applies: no level is gained and Exp stops at
    // MaxExp - 1, here INT_MAX - 1. Adding the gain to the saved Exp in plain int would already
    // have overflowed.
    EXPECT_EQ(hero->getAttribute(A::Exp), INT_MAX - 1);
    hero->resetTalent();
    // The points would be 3 x (2000000000 - 1), almost 6 billion, so they stop at INT_MAX, which
    // is 2147483647.
    EXPECT_EQ(hero->getAttribute(A::TalentPoint), INT_MAX);

    UserEquipment& sword = *hero->getEquipment(0);
    // At this star count the cost levels off at 1000 and the chance of success at 0, instead of
    // wrapping round to a negative price or chance.
    EXPECT_EQ(sword.calculateForgeCost(), 1000);
    EXPECT_EQ(sword.calculateForgeProbability(*game.getUserItem(itemRecord(50005))), 0);
    EXPECT_EQ(sword.calculateStarAttr(A::PhysicalAttack), INT_MAX);
}

}  // namespace
