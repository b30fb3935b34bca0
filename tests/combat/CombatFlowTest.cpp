/*
 * Plays battles against a game loaded from JSON and checks how they are scheduled: who stands on
 * the field, whose turn comes, what a lost turn costs in the queue, and when a battle is over. The
 * game must be loaded before the battle is made, because the party and pets come from it. A
 * scheduled test then steps the battle with begin() and roundSchedule(), or lets play() run it.
 * When a hero needs an order, the presenter's onCommand calls back into the Combat, and the
 * presenter's lists record what followed. Other tests leave the schedule out and call skill() or
 * item() directly.
 */
#include <sstream>

#include "combat/BattleSimulator.h"
#include "combat/CombatQueue.h"
#include "combat/CombatTestSupport.h"
#include "core/Config.h"
#include "platform/Entropy.h"
#include "state/Archive.h"
#include "state/UserSkill.h"

namespace lodestar::test {
namespace {

// The shared presenter serves tests that fight one recorded battle. Tests that compare records of
// several battles make a new presenter for each, so that counts such as passed.size() start from
// zero.
class CombatFlowTest : public CombatTest {
  protected:
    Ptr<RecordingPresenter> presenter = make<RecordingPresenter>();

    // setCommand() only stores the order and processRound() plays it, so the two must come in this
    // sequence. The enemy list must not be empty, because front() is taken from it unchecked.
    static void attackFirstEnemy(Combat& combat, const Ptr<CombatItem>& actor) {
        combat.setCommand({CombatOperation::Attack, nullptr, nullptr});
        combat.processRound(actor, {combat.getEnemies().front()});
    }
    // The fighter is both the giver and the receiver of the buff, and it lands without any chance
    // being drawn.
    static void give(CombatItem& fighter, int buffId) {
        fighter.addBuff(fighter.generateBuff(&fighter, Config::getInstance()->getBuff(buffId)));
    }
    // Answers the saved character, not the fighter built from it. The two can differ while a
    // battle runs, which the escape test relies on.
    static Character* hero(int id) { return Archive::getInstance()->getPartyMember(id); }
};

TEST_F(CombatFlowTest, SidesFormFromTheGameAndTheStarter) {
    // The extra hero starts with a comma because heroGame() puts it behind the first hero in the
    // same list. The pet text begins its own list and needs none.
    loadGame(heroGame(10, 219, R"(, {"id": 2, "attributes": {"Level": 3, "HP": 20}, "inTeam": 1})",
                      R"({"id": 11, "attributes": {"Level": 10}, "inWar": 1}, {"id": 11, "inWar": 0})"));
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{4242, 0}, {5002, 4}, {5001, 1}});
    starter->setCanEscape(false);
    Ptr<Combat> combat = Combat::create(starter, presenter);
    ASSERT_EQ(combat->getParty().size(), 2u);
    EXPECT_EQ(combat->getParty()[1]->getPosition(), 1);
    EXPECT_FALSE(combat->getParty()[0]->canEscape());
    EXPECT_EQ(combat->getParty()[0]->getAttribute(CharacterAttr::MaxHP), 219);
    ASSERT_EQ(combat->getPets().size(), 1u);
    const CombatItem& pet = *combat->getPets()[0];
    EXPECT_EQ(pet.getAttribute(CharacterAttr::Speed), 19);
    EXPECT_EQ(pet.getAttribute(CharacterAttr::Spirit), 17);
    // A fresh pet has no HP entry at all, which is not the same as an entry of 0.
    EXPECT_EQ(pet.getAttributes().count(CharacterAttr::HP), 0u);
    // The enemy the data does not hold stays away.
    ASSERT_EQ(combat->getEnemies().size(), 2u);
    // Enemies keep the starter's order, not that of their positions: 5002 at position 4 stays
    // ahead of 5001 at position 1.
    EXPECT_EQ(combat->getEnemies()[0]->getPosition(), 4);
    // The starter's ban on escaping binds the party but not the enemies.
    EXPECT_TRUE(combat->getEnemies()[1]->canEscape());
    // Two heroes, one pet and two known enemies make five. The pet with inWar 0 and the unknown
    // enemy 4242 get no entry.
    EXPECT_EQ(combat->getQueue().entries().size(), 5u);
    EXPECT_TRUE(combat->hasEnemiesAtStart());
}

TEST_F(CombatFlowTest, ModeBuffsGoOnEveryEnemy) {
    // Mode 1 alone decides the hard buff. The android buff needs mission 20022 at 3, so 2 is too
    // low, and it is withheld when the save holds pet 14, even with inWar 0.
    struct Case {
        int mode;
        const char* missions;
        const char* pets;
        bool hard, android;
    } cases[] = {
        {0, "{}", "", false, false},
        {1, "{}", "", true, false},
        {0, R"({"20022": 3})", "", false, true},
        {1, R"({"20022": 3})", "", true, true},
        {0, R"({"20022": 2})", "", false, false},
        {0, R"({"20022": 3})", R"({"id": 14, "inWar": 0})", false, false},
    };
    for (const Case& c : cases) {
        std::string game = heroGame(10, 219, "", c.pets, c.mode);
        // Inserting at size() - 1 puts the mission object in front of the closing brace, so the
        // text stays valid JSON.
        game.insert(game.size() - 1, std::string(R"(, "mission": )") + c.missions);
        loadGame(game);
        Ptr<Combat> combat = battle({{5002, 0}, {5001, 1}});
        for (const Ptr<CombatItem>& e : combat->getEnemies()) {
            EXPECT_EQ(e->containsBuff(Combat::HardModeBuffId), c.hard)
                << "mode " << c.mode << " " << c.missions;
            EXPECT_EQ(e->containsBuff(Combat::AndroidModeBuffId), c.android)
                << "mode " << c.mode << " " << c.missions;
        }
        EXPECT_FALSE(combat->getParty()[0]->containsBuff(Combat::HardModeBuffId));
    }
}

TEST_F(CombatFlowTest, ModeBuffsGoOnTheStartersEnemiesNotOnSummonedOnes) {
    std::string game = heroGame(10, 219, "", "", 1);
    game.insert(game.size() - 1, R"(, "mission": {"20022": 3})");
    loadGame(game);
    Ptr<Combat> combat = battle({{5004, 0}}, presenter);
    Ptr<CombatItem> warden = combat->getEnemies()[0];
    ASSERT_TRUE(warden->containsBuff(Combat::HardModeBuffId));
    ASSERT_TRUE(warden->containsBuff(Combat::AndroidModeBuffId));
    // Skill 540 calls a helper, so it needs no targets. The helper arrives after the battle was
    // formed, which is why the mode buffs pass it by.
    combat->skill(CombatUnit::create(warden), {}, *Enemy::create(5004)->getSkill(540));
    ASSERT_EQ(combat->getEnemies().size(), 2u);
    const CombatItem& called = *combat->getEnemies()[1];
    EXPECT_FALSE(called.containsBuff(Combat::HardModeBuffId));
    EXPECT_FALSE(called.containsBuff(Combat::AndroidModeBuffId));
}

TEST_F(CombatFlowTest, LastEnemyOfABossBattleRagesOnce) {
    loadGame(heroGame());
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{5003, 0}});
    // With a boss index set and a single enemy on the field, that enemy is already the last one
    // when the first round ends.
    starter->setBossIndex(1);
    Ptr<Combat> combat = Combat::create(starter, presenter);
    combat->begin();
    combat->roundSchedule();  // the idler passes; the round ends with its line
    ASSERT_EQ(presenter->lines, (std::vector<std::string>{"Idler: 不，你杀了大臭"}));
    EXPECT_TRUE(combat->getEnemies()[0]->containsBuff(Combat::BossRageBuffId));
    EXPECT_EQ(combat->getCombatStatus(), CombatStatus::RoundOver);
    // Further steps reach the same state again, with one enemy left in a boss battle. The line
    // count stays at 1 only if the rage is remembered.
    combat->roundSchedule();
    combat->roundSchedule();
    EXPECT_EQ(presenter->lines.size(), 1u);
}

TEST_F(CombatFlowTest, TurnEntryGoesEvenWhenANewcomerLandsInFrontOfIt) {
    loadGame(heroGame());
    Ptr<Combat> combat = battle({{5006, 0}}, presenter);
    Ptr<CombatItem> caller = combat->getEnemies()[0];
    CombatQueue& queue = combat->getQueue();
    // The caller acts first with an AT above every fresh draw, so the very fast fighter it calls
    // takes the place in front of the turn being played.
    queue.remove(caller.get());
    queue.insert(QueueItem::create(caller, 2301));
    ASSERT_EQ(queue.front()->getFighter(), caller);
    combat->begin();
    combat->roundSchedule();
    ASSERT_EQ(combat->getEnemies().size(), 2u);
    EXPECT_EQ(queue.front()->getFighter(), combat->getEnemies()[1]);
    // Counting by fighter catches a removal that just drops whatever is in front after the turn.
    // That would take out the newcomer and leave the caller with two entries, the played one and
    // the next.
    int callerEntries = 0;
    for (const Ptr<QueueItem>& e : queue.entries())
        callerEntries += e->getFighter() == caller ? 1 : 0;
    EXPECT_EQ(callerEntries, 1);  // only the entry for its next turn
    // One entry each for the hero, the caller and the fighter it called.
    EXPECT_EQ(queue.entries().size(), 3u);
}

TEST_F(CombatFlowTest, BattleWithoutAnyKnownEnemyIsWonAtOnce) {
    loadGame(heroGame());
    Ptr<Combat> combat = battle({{4242, 0}, {4343, 1}}, presenter);
    EXPECT_FALSE(combat->hasEnemiesAtStart());
    play(*combat);
    EXPECT_EQ(combat->getOutcome(), CombatOutcome::Victory);
    EXPECT_EQ(presenter->outcomes, (std::vector<CombatOutcome>{CombatOutcome::Victory}));
    // The empty enemy side is noticed before anyone gets a turn, so no action is counted.
    EXPECT_EQ(combat->getActionCount(), 0);
}

TEST_F(CombatFlowTest, VictoryAndDefeat) {
    loadGame(heroGame());
    presenter->onCommand = attackFirstEnemy;
    Ptr<Combat> won = battle({{5002, 0}}, presenter);
    play(*won);
    EXPECT_EQ(won->getOutcome(), CombatOutcome::Victory);
    EXPECT_EQ(won->getDeadEnemies().size(), 1u);
    EXPECT_EQ(won->getCombatStatus(), CombatStatus::Over);

    // Loading again replaces the game the first battle used. The hero now starts with 1 HP, and
    // since a landed hit takes at least 1, the first one fells him.
    loadGame(heroGame(10, 1));
    Ptr<RecordingPresenter> losing = make<RecordingPresenter>();
    losing->onCommand = attackFirstEnemy;
    Ptr<Combat> lost = battle({{5001, 0}}, losing);
    play(*lost);
    EXPECT_EQ(lost->getOutcome(), CombatOutcome::Defeat);
    ASSERT_EQ(lost->getDeadParty().size(), 1u);
    // Key 7 is the death buff, which marks a fighter as fallen.
    EXPECT_TRUE(lost->getDeadParty()[0]->containsBuff(7));
    EXPECT_EQ(losing->outcomes, (std::vector<CombatOutcome>{CombatOutcome::Defeat}));
}

TEST_F(CombatFlowTest, EscapeCostsTheTurnAndAFlightWritesBack) {
    loadGame(heroGame(10, 150));
    bool sawFailure = false, sawSuccess = false;
    // Whether an escape works is drawn at random, so seeds are tried until both results have been
    // seen. The two flags are checked after the loop, so a run of 39 seeds with only one result
    // fails.
    for (uint64_t seed = 1; seed < 40 && !(sawFailure && sawSuccess); ++seed) {
        setDeterministicEntropy(seed);
        Ptr<RecordingPresenter> p = make<RecordingPresenter>();
        Ptr<Combat> combat = battle({{5002, 0}}, p);
        Ptr<CombatItem> heroFighter = combat->getParty()[0];
        int expectedAT = 0;
        p->onCommand = [&](Combat& c, const Ptr<CombatItem>& actor) {
            const Ptr<QueueItem>& front = c.getQueue().front();
            // The failed escape keeps what is left of the AT after whole ticks and adds 2000. With
            // AT 2299 and speed 10 the entry has 76 ticks, 76 * 30 = 2280 is spent, and 19 + 2000
            // = 2019 remains. It has to be worked out here, while the actor's entry is still in
            // front.
            expectedAT =
                front->getAT() - front->getTicks() * (actor->getAttribute(CharacterAttr::Speed) + 20) + 2000;
            // Set on the fighter alone, 42 serves as a marker: it shows up in the saved character
            // only if the battle writes back.
            heroFighter->setAttribute(CharacterAttr::MP, 42);
            c.setCommand({CombatOperation::Escape, nullptr, nullptr});
            c.processRound(actor, {});
        };
        combat->begin();
        // The first message comes from the hero's first order, so this steps past any enemy turns
        // that come before it.
        while (p->messages.empty())
            combat->roundSchedule();
        if (p->messages[0] == "逃跑失败") {
            sawFailure = true;
            EXPECT_FALSE(combat->isEscaped());
            bool found = false;
            for (const Ptr<QueueItem>& e : combat->getQueue().entries()) {
                if (e->getFighter() == heroFighter) {
                    EXPECT_EQ(e->getAT(), expectedAT);
                    found = true;
                }
            }
            EXPECT_TRUE(found);
            // A failed escape leaves the battle running, so nothing may have reached the saved
            // character yet.
            EXPECT_NE(hero(1)->getAttribute(CharacterAttr::MP), 42);
        } else {
            ASSERT_EQ(p->messages[0], "逃跑成功");
            sawSuccess = true;
            // The message comes first. This further step ends the battle as a flight and copies HP
            // and MP back to the saved character.
            combat->roundSchedule();
            EXPECT_EQ(combat->getOutcome(), CombatOutcome::Flight);
            EXPECT_EQ(hero(1)->getAttribute(CharacterAttr::MP), 42);
            EXPECT_EQ(hero(1)->getAttribute(CharacterAttr::HP), heroFighter->getAttribute(CharacterAttr::HP));
        }
    }
    EXPECT_TRUE(sawFailure);
    EXPECT_TRUE(sawSuccess);
}

TEST_F(CombatFlowTest, SleepAndParalysisLoseTheTurnButRoundBuffsRun) {
    loadGame(heroGame());
    for (int status : {2004, 2005}) {
        Ptr<RecordingPresenter> p = make<RecordingPresenter>();
        Ptr<Combat> combat = battle({{5003, 0}}, p);  // speed 1000: acts first
        Ptr<CombatItem> idler = combat->getEnemies()[0];
        ASSERT_EQ(combat->getQueue().front()->getFighter(), idler);
        give(*idler, status);
        give(*idler, 2003);  // poison
        // Read before the turn, because the entry for the next turn is measured from this AT.
        const int frontAT = combat->getQueue().front()->getAT();
        combat->begin();
        combat->roundSchedule();
        ASSERT_EQ(p->passed.size(), 1u) << status;
        EXPECT_EQ(p->passed[0], idler.get());
        EXPECT_TRUE(p->actions.empty());
        EXPECT_EQ(idler->getAttribute(CharacterAttr::HP), 50);
        ASSERT_EQ(p->turnStarts.size(), 1u);
        // The one hit is the poison's. The buff that costs the turn adds none.
        EXPECT_EQ(p->turnStarts[0]->getHits().size(), 1u);
        // Sleep ran out in this very turn and still cost it.
        EXPECT_EQ(idler->containsBuff(6), false);
        int entries = 0;
        for (const Ptr<QueueItem>& e : combat->getQueue().entries()) {
            if (e->getFighter() != idler) continue;
            ++entries;
            // A turn lost to a status costs 1500, less than the 2000 of a turn that is passed for
            // want of a skill.
            EXPECT_EQ(e->getAT(), frontAT + 1500);
        }
        EXPECT_EQ(entries, 1);
        EXPECT_EQ(combat->getCombatStatus(), CombatStatus::RoundOver);
    }
}

TEST_F(CombatFlowTest, EnemyThatDrawsNoSkillAndPetWithoutLogicPass) {
    loadGame(heroGame(10, 219, "", R"({"id": 11, "attributes": {"Level": 1}, "inWar": 1})"));
    Ptr<Combat> combat = battle({{5003, 0}}, presenter);
    Ptr<CombatItem> idler = combat->getEnemies()[0];
    const int frontAT = combat->getQueue().front()->getAT();
    combat->begin();
    combat->roundSchedule();
    combat->roundSchedule();  // outcome check
    ASSERT_EQ(presenter->passed.size(), 1u);
    EXPECT_EQ(presenter->passed[0], idler.get());
    for (const Ptr<QueueItem>& e : combat->getQueue().entries()) {
        if (e->getFighter() == idler) {
            // Passing costs the full 2000, the same as a skill that names no stall time.
            EXPECT_EQ(e->getAT(), frontAT + 2000);
        }
    }
    // Play on until the pet has had a turn: it has no logic and passes every time.
    presenter->onCommand = [](Combat& c, const Ptr<CombatItem>& actor) {
        c.setCommand({CombatOperation::Magic, nullptr, nullptr});  // no skill chosen: the turn passes
        c.processRound(actor, {});
    };
    ASSERT_EQ(combat->getPets().size(), 1u);
    // At speed 1000 the idler spends 1020 AT a tick, so 2000 more AT last it about two ticks,
    // while a fighter of speed 20 needs 50. The limit must leave room for all those turns.
    play(*combat, 300);  // the quick idler has many turns before the pet
    bool petPassed = false;
    for (const CombatItem* f : presenter->passed)
        petPassed |= f == combat->getPets()[0].get();
    EXPECT_TRUE(petPassed);
    // Idler, pet and hero have all passed, so no action may have been shown.
    EXPECT_TRUE(presenter->actions.empty());
}

TEST_F(CombatFlowTest, PeriodicDamageKillsAtTurnStart) {
    loadGame(heroGame());
    Ptr<Combat> combat = battle({{5003, 0}}, presenter);
    Ptr<CombatItem> idler = combat->getEnemies()[0];
    // The poison must take at least this much for the idler to fall at the start of its turn,
    // before it could pass.
    idler->setAttribute(CharacterAttr::HP, 20);
    give(*idler, 2003);
    const size_t entries = combat->getQueue().entries().size();
    combat->begin();
    combat->roundSchedule();
    ASSERT_EQ(presenter->turnStarts.size(), 1u);
    EXPECT_TRUE(presenter->turnStarts[0]->isDead());
    EXPECT_EQ(combat->getDeadEnemies().size(), 1u);
    EXPECT_EQ(combat->getQueue().entries().size(), entries - 1);  // only the dead one's entry went
    // The death only empties the enemy side. The outcome is settled by the next step.
    combat->roundSchedule();
    EXPECT_EQ(combat->getOutcome(), CombatOutcome::Victory);
}

TEST_F(CombatFlowTest, ReviveBringsAFallenHeroBack) {
    loadGame(heroGame(10, 219, R"(, {"id": 2, "attributes": {"Level": 5, "HP": 30}, "inTeam": 1})"));
    Ptr<Combat> combat = battle({{5002, 0}}, presenter);
    Ptr<CombatItem> healer = combat->getParty()[0], fallen = combat->getParty()[1];
    // Fells the hero by hand: HP to 0, dead() on a unit of his, then combatantDead() to move him
    // to the dead list and out of the queue. The revival below has to undo all of this.
    fallen->setAttribute(CharacterAttr::HP, 0);
    Ptr<CombatUnit> death = CombatUnit::create(fallen);
    death->dead();
    combat->combatantDead(*fallen);
    ASSERT_EQ(combat->getDeadParty().size(), 1u);
    EXPECT_FALSE(combat->getQueue().contains(fallen.get()));
    // This list counts the fallen as well as the standing.
    EXPECT_EQ(combat->getAllCharacterList().size(), 2u);

    Ptr<CombatUnit> target = CombatUnit::create(fallen);
    // Skill 102 can reach the fallen, unlike the plain heals in the resolution tests, which pass
    // them by.
    combat->skill(CombatUnit::create(healer), {target}, *hero(1)->getSkill(102));
    EXPECT_TRUE(combat->getDeadParty().empty());
    // He comes back at the end of the party, not in his old place.
    EXPECT_EQ(combat->getParty().back(), fallen);
    EXPECT_TRUE(combat->getQueue().contains(fallen.get()));
    EXPECT_FALSE(fallen->containsBuff(7));
    // The keys of removed buffs are reported too, not just those of added ones.
    EXPECT_EQ(target->getChangedBuffKeys().count(7), 1u);
    EXPECT_GT(fallen->getAttribute(CharacterAttr::HP), 0);
    EXPECT_TRUE(fallen->containsBuff(0));  // the heal's add list
}

TEST_F(CombatFlowTest, ItemsHealFromTheirEffectsAndLeaveThePackage) {
    loadGame(heroGame(10, 100, R"(, {"id": 2, "attributes": {"Level": 5, "HP": 30}, "inTeam": 1})"));
    Ptr<Combat> combat = battle({{5002, 0}}, presenter);
    Ptr<CombatItem> user = combat->getParty()[0], fallen = combat->getParty()[1];
    Archive* game = Archive::getInstance();
    Ptr<UserCanUseItem> salve(game->getCanUseItems().at(30001).get());
    user->setAttribute(CharacterAttr::MP, 10);
    combat->item(CombatUnit::create(user), {CombatUnit::create(user)}, salve);
    // The salve gives 50 HP: 100 + 50 = 150.
    EXPECT_EQ(user->getAttribute(CharacterAttr::HP), 150);
    EXPECT_EQ(user->getAttribute(CharacterAttr::MP), 17);  // the later MP effect replaces the earlier
    // The package starts with three salves, and one use takes one.
    EXPECT_EQ(game->getItemCount(30001), 2);
    ASSERT_EQ(presenter->actions.size(), 1u);
    EXPECT_EQ(presenter->actions[0].script, "8001.dat");
    EXPECT_EQ(presenter->actions[0].externScript, "9001.dat");

    fallen->setAttribute(CharacterAttr::HP, 0);
    CombatUnit::create(fallen)->dead();
    combat->combatantDead(*fallen);
    Ptr<UserCanUseItem> phoenix(game->getCanUseItems().at(30002).get());
    // The same call that heals a standing hero brings a fallen one back, here from 0 to 10 HP, and
    // returns him to the party list.
    combat->item(CombatUnit::create(user), {CombatUnit::create(fallen)}, phoenix);
    EXPECT_EQ(fallen->getAttribute(CharacterAttr::HP), 10);
    EXPECT_EQ(combat->getParty().size(), 2u);
    EXPECT_EQ(game->getItemCount(30002), 0);
    EXPECT_EQ(presenter->actions[1].externScript, "phoenix.dat");
    EXPECT_EQ(presenter->actions[1].targets.size(), 1u);
}

TEST_F(CombatFlowTest, EnemyWhoseSkillNamesNoStallTimeStillLetsOthersAct) {
    loadGame(heroGame());
    // Its only skill costs no time by the data; the battle must still be fought to its end.
    SimulatedBattle result =
        BattleSimulator(PartyPolicy::Attack, nullptr).run(FixedBattleStarter::create({{5007, 0}}), 3);
    EXPECT_EQ(result.outcome, CombatOutcome::Victory);
    EXPECT_LT(result.turns, 100);
}

TEST_F(CombatFlowTest, SimulatedBattleReplaysIdentically) {
    loadGame(heroGame());
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{5001, 0}, {5002, 1}, {5002, 2}});
    std::ostringstream first, second, third;
    BattleSimulator(PartyPolicy::StrongestSkill, &first).run(starter, 11);
    // The game is loaded anew before each run, so nothing the last battle changed carries over and
    // the seed is the only difference that counts.
    loadGame(heroGame());
    BattleSimulator(PartyPolicy::StrongestSkill, &second).run(starter, 11);
    loadGame(heroGame());
    BattleSimulator(PartyPolicy::StrongestSkill, &third).run(starter, 12);
    EXPECT_FALSE(first.str().empty());
    EXPECT_EQ(first.str(), second.str());
    EXPECT_NE(first.str(), third.str());
    EXPECT_NE(first.str().find("magic 101 Fire"), std::string::npos);  // the strongest skill was chosen
}

TEST_F(CombatFlowTest, AnItemThePackageCannotGiveUpDoesNothing) {
    loadGame(heroGame(10, 100));
    Ptr<Combat> combat = battle({{5002, 0}}, presenter);
    Ptr<CombatItem> user = combat->getParty()[0];
    Archive* game = Archive::getInstance();
    // A stack held by the screen after the package has let its last unit go.
    Ptr<UserCanUseItem> salve(game->getCanUseItems().at(30001).get());
    // Three is the whole stack. The test's own Ptr keeps the object usable after the package has
    // emptied it.
    ASSERT_TRUE(game->loseItem(salve.get(), 3));
    combat->item(CombatUnit::create(user), {CombatUnit::create(user)}, salve);
    EXPECT_EQ(user->getAttribute(CharacterAttr::HP), 100);
    EXPECT_TRUE(presenter->actions.empty());
}

}  // namespace
}  // namespace lodestar::test
