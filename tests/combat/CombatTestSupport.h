#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatPresenter.h"
#include "combat/CombatUnit.h"
#include "combat/Enemy.h"
#include "support/FixtureDataTest.h"

namespace lodestar::test {

// A presenter that completes every step at once, records what the battle showed and lets each
// test choose the party's commands.
class RecordingPresenter : public CombatPresenter {
  public:
    std::function<void(Combat&, const Ptr<CombatItem>&)> onCommand;
    std::vector<const CombatItem*> passed;
    std::vector<Ptr<CombatUnit>> turnStarts;
    std::vector<CombatAction> actions;
    std::vector<std::string> messages;
    std::vector<std::string> lines;
    std::vector<CombatOutcome> outcomes;

    void commandNeeded(Combat& combat, const Ptr<CombatItem>& actor) override {
        if (onCommand) onCommand(combat, actor);
    }
    void turnPassed(const CombatItem& fighter) override { passed.push_back(&fighter); }
    void playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then) override {
        turnStarts.push_back(unit);
        then();
    }
    void playAction(const CombatAction& action, std::function<void()> then) override {
        actions.push_back(action);
        then();
    }
    void showMessage(const std::string& text, std::function<void()> then) override {
        messages.push_back(text);
        then();
    }
    void speak(const CombatItem& speaker, const std::string& line, std::function<void()> then) override {
        lines.push_back(speaker.getName() + ": " + line);
        then();
    }
    void battleEnded(Combat& combat, CombatOutcome outcome) override { outcomes.push_back(outcome); }
};

// The small data set under tests/combat/fixture is the registry of this test program.
class CombatTest : public FixtureDataTest {
  protected:
    static void SetUpTestSuite();

    // A game with hero 1 at `level` and `hp` and three Salves, with `extra` roles appended.
    static std::string heroGame(int level = 10, int hp = 219, const std::string& extraRoles = "",
                                const std::string& pets = "", int mode = 0);

    Ptr<Combat> battle(std::vector<EnemyPair> enemies, Ptr<CombatPresenter> presenter = nullptr);

    // Runs the turn loop until the battle is over or `turns` turns have been played.
    static void play(Combat& combat, int turns = 1000);
};

}  // namespace lodestar::test
