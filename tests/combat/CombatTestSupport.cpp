/*
 * Prepares combat tests: points them at the fixture data, builds a saved game as JSON text,
 * creates a battle against a fixed enemy list and runs its turns. A Combat from battle goes to
 * play, which begins it if still needed and stops at the end, at the turn limit or when a command
 * is awaited.
 */
#include "combat/CombatTestSupport.h"

namespace lodestar::test {

void CombatTest::SetUpTestSuite() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    useFixtureData("combat/fixture");
}

// extraRoles follows hero 1's closing brace directly, so non-empty text must start with a comma;
// pets fills its own array and must not.
std::string CombatTest::heroGame(int level, int hp, const std::string& extraRoles, const std::string& pets,
                                 int mode) {
    return R"({"roles": [{"id": 1, "attributes": {"Level": )" + std::to_string(level) + R"(, "HP": )" +
           std::to_string(hp) +
           R"(, "MP": 100, "AP": 0},
                "skills": [{"id": 101, "level": 1}, {"id": 102, "level": 1}, {"id": 103, "level": 1}],
                "equipments": [{}, {}, {}, {}, {}], "inTeam": 1})" +
           extraRoles + R"(],
              "pets": [)" +
           pets + R"(],
              "package": [{"id": 30001, "amount": 3}, {"id": 30002, "amount": 1}],
              "money": 0, "mode": )" +
           std::to_string(mode) + "}";
}

Ptr<Combat> CombatTest::battle(std::vector<EnemyPair> enemies, Ptr<CombatPresenter> presenter) {
    return Combat::create(FixedBattleStarter::create(std::move(enemies)), std::move(presenter));
}

void CombatTest::play(Combat& combat, int turns) {
    if (combat.getCombatStatus() == CombatStatus::Created) combat.begin();
    while (combat.getCombatStatus() != CombatStatus::Over && combat.getActionCount() < turns) {
        combat.roundSchedule();
        if (combat.getCombatStatus() == CombatStatus::Acting) return;  // waits for a command
    }
}

}  // namespace lodestar::test
