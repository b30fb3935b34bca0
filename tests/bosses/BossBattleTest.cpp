/*
 * Runs whole battles through Combat with a presenter that answers immediately, to show that the
 * boss and pet logic is reached from the real turn loop. A game is loaded first, then the Combat
 * is created from a fixed list of enemies, the random source is seeded, and the loop runs until
 * the battle is over or the action limit is reached. The presenter logs the actions, and the tests
 * judge the battle from that log. One test looks only at the enemies' attributes right after
 * creation.
 */
#include <string>
#include <vector>

#include "BossTestSupport.h"
#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "combat/CombatPresenter.h"
#include "models/BuffModel.h"
#include "platform/Entropy.h"
#include "state/UserSkill.h"

namespace lodestar::test {
namespace {

// Plays the party's turns as plain attacks on the first enemy and records every action.
class AttackingPresenter : public CombatPresenter {
  public:
    std::vector<std::pair<int, int>> actions;  // actor role id, skill id
    // The command has to be set before processRound, which carries out the round for this actor.
    // Taking the front enemy requires that at least one is left.
    void commandNeeded(Combat& combat, const Ptr<CombatItem>& actor) override {
        combat.setCommand({CombatOperation::Attack, nullptr, nullptr});
        combat.processRound(actor, {combat.getEnemies().front()});
    }
    void playAction(const CombatAction& action, std::function<void()> then) override {
        // Logged before going on, so actions reached from inside the continuation come later in
        // the list. An action without a skill is logged as 0.
        actions.emplace_back(action.actor->getFighter().getRoleId(),
                             action.command.skill ? action.command.skill->getId() : 0);
        // Continues at once instead of waiting for an animation; without this call the battle
        // would stop here.
        then();
    }
};

class BossBattleTest : public BossTest {
  protected:
    // Builds a save with one level 30 hero. The pets text is placed inside the array brackets, so
    // it must be a comma-separated list of objects or empty.
    static std::string game(int mode, const std::string& pets = "") {
        return R"({"roles": [{"id": 1, "attributes": {"Level": 30, "HP": 600, "MP": 100},
                   "equipments": [{}, {}, {}, {}, {}], "inTeam": 1}],
                   "pets": [)" +
               pets + R"(], "package": [], "money": 0, "mode": )" + std::to_string(mode) + "}";
    }
    // The action limit ends the loop even when neither side wins, so a long fight cannot hang the
    // test.
    static void play(Combat& combat, int turns) {
        combat.begin();
        while (combat.getCombatStatus() != CombatStatus::Over && combat.getActionCount() < turns)
            combat.roundSchedule();
    }
};

TEST_F(BossBattleTest, BattlesUseTheBossAndPetLogic) {
    loadGame(game(0, R"({"id": 11, "inWar": 1, "skills": [{"id": 4101}, {"id": 4104}]})"));
    Ptr<AttackingPresenter> presenter = make<AttackingPresenter>();
    Ptr<Combat> combat = Combat::create(FixedBattleStarter::create({{691001, 0}, {8100, 1}}), presenter);
    // Seeded after creation and before begin, so the course of the battle depends on this number
    // alone.
    setDeterministicEntropy(11);
    play(*combat, 200);
    bool sealed = false, petActed = false;
    for (const auto& [actor, skill] : presenter->actions) {
        // Collects over the whole log: it is enough that the boss puts on its seal once.
        sealed |= actor == 691001 && skill == 691004;
        petActed |= actor == 11 && skill == 4104;  // nobody is hasted: the pet hastes
    }
    EXPECT_TRUE(sealed);
    EXPECT_TRUE(petActed);
}

TEST_F(BossBattleTest, HellModeStrengthensEveryEnemyOfTheBattle) {
    // The mode must be loaded before the Combat is created, because the enemies are checked
    // without the battle ever beginning.
    loadGame(game(1));
    Ptr<Combat> combat = Combat::create(FixedBattleStarter::create({{8100, 0}, {5001, 1}}));
    for (const Ptr<CombatItem>& e : combat->getEnemies()) {
        EXPECT_EQ(e->getAttribute(CharacterAttr::MaxHP), 1500);
        EXPECT_EQ(e->getAttribute(CharacterAttr::DamageTakenPercent), -20);
    }
}

TEST_F(BossBattleTest, ChargedBossFiresWhenItsMeterIsFullAndStartsAgain) {
    loadGame(game(0));
    Ptr<AttackingPresenter> presenter = make<AttackingPresenter>();
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{390001, 0}, {8100, 1}});
    Ptr<Combat> combat = Combat::create(starter, presenter);
    setDeterministicEntropy(4);
    play(*combat, 400);
    // The second counter holds the boss's own actions since its last shot; those of others are
    // skipped.
    int fired = 0, before = 0;
    for (const auto& [actor, skill] : presenter->actions) {
        if (actor != 390001) continue;
        if (skill == 390004) {
            ++fired;
            // At least four turns charge the meter (25 at most each) before it fires.
            EXPECT_GE(before, 4);
            // Counting starts over, so a second shot needs four turns of its own. This would fail
            // if firing left the meter full.
            before = 0;
        } else {
            ++before;
        }
    }
    // Without a shot the check inside the loop would never run and the test would prove nothing.
    EXPECT_GE(fired, 1);
}

}  // namespace
}  // namespace lodestar::test
