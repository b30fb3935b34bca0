/*
 * Common ground for the battle screen tests: it selects the fixture data, fixes the random
 * numbers, builds a saved game as JSON text and puts a battle on a scene. A test loads the text
 * from game() itself and then calls open(), which fills combat and layer. The waiting helpers use
 * layer without a null check, so they need an open() that succeeded. The end handler set in open()
 * records results in endings, and waitForEnd() watches that list.
 */
#include "combat_ui/CombatUiTestSupport.h"

#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/ScreenPresenter.h"
#include "combat_ui/WinLayer.h"
#include "core/Config.h"
#include "core/GameGlobals.h"
#include "platform/Button.h"
#include "platform/Entropy.h"
#include "platform/FileUtils.h"
#include "support/FixtureAssets.h"
#include "support/SavedGame.h"

namespace lodestar::test {

void CombatUiTest::SetUpTestSuite() {
    useFixtureAssets("combat_ui");
}

void CombatUiTest::SetUp() {
    ScreenTest::SetUp();
    setDeterministicEntropy(7);
}

void CombatUiTest::TearDown() {
    // Both references go before the base fixture is torn down, the screen ahead of the battle it
    // was created from.
    layer = nullptr;
    combat = nullptr;
    ScreenTest::TearDown();
    clearDeterministicEntropy();
}

std::string CombatUiTest::game(int heroes, int level, int hp, const std::string& shortcuts) {
    std::string roles;
    for (int id = 1; id <= heroes; ++id) {
        if (!roles.empty()) roles += ", ";
        // Full HP and MP by the heroes' level formulas, unless the test names the HP.
        const double l = level;
        const int maxHp = int(1.2 * l * l + 99), maxMp = int(1.1 * l * l + 79);
        // A negative hp means full: level 30 gives 1.2 * 900 + 99 = 1179 HP and 1.1 * 900 + 79 =
        // 1069 MP. An hp of 0 is written as 0.
        roles += R"({"id": )" + std::to_string(id) + R"(, "attributes": {"Level": )" + std::to_string(level) +
                 R"(, "HP": )" + std::to_string(hp >= 0 ? hp : maxHp) + R"(, "MP": )" +
                 std::to_string(maxMp) + R"(, "AP": 0},)";
        // The shortcuts land between two members of the role object, so a non-empty text must hold
        // whole JSON members and end with a comma.
        if (id == 1)
            roles +=
                R"( "skills": [{"id": 1101, "level": 1}, {"id": 1102, "level": 1}, {"id": 1103, "level": 0},
                                   {"id": 1201, "level": 1}, {"id": 1202, "level": 1}],)" +
                shortcuts;
        roles += R"( "equipments": [{}, {}, {}, {}, {}], "inTeam": 1})";
    }
    // The game has seen its first battle, so no tutorial overlay covers the buttons.
    return R"({"roles": [)" + roles + R"(], "pets": [],
              "package": [{"id": 20001, "amount": 3}, {"id": 20002, "amount": 0}, {"id": 20003, "amount": 1}],
              "money": 0, "mode": 0, "mission": {"89003": 3}})";
}

void CombatUiTest::writeScript(const std::string& name, const std::string& json) {
    FileUtils::writeFileAtomically(
        FileUtils::getInstance().getAssetRoot() + "/data/animations/combat/" + name, json);
}

CombatLayer* CombatUiTest::open(std::vector<EnemyPair> enemies, bool begin) {
    combat = ScreenPresenter::createCombat(FixedBattleStarter::create(std::move(enemies)));
    if (!combat) return nullptr;
    layer = CombatLayer::create(combat);
    if (!layer) return nullptr;
    layer->setEndHandler([this](bool won) { endings.push_back(won); });
    Ptr<Scene> s = Scene::create();
    s->addChild(layer);
    boot(s);
    if (begin) layer->gameBegin();
    return layer.get();
}

// Waiting steps in frames of 1/20 s: the animations end at the same moments, with fewer frames drawn.
bool CombatUiTest::stepInLongFrames(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step(1, LongFrameSeconds);
    }
    // The condition is tested before each frame and once more here, so a state reached by the last
    // frame still counts.
    return done();
}

bool CombatUiTest::waitForCommand(int maxFrames) {
    return stepInLongFrames(
        [this] {
            auto* group = layer->getButtons();
            return group && group->isAccepting();
        },
        maxFrames);
}

bool CombatUiTest::waitForEnd(int maxFrames) {
    // A won battle leaves through its victory screen's "continue".
    return stepInLongFrames(
        [this] {
            // This runs again on every poll, so the check on endings stops further calls once a
            // result has arrived.
            if (auto* win = dynamic_cast<WinLayer*>(layer->getResultLayer()); win && endings.empty())
                win->continueGame();
            return !endings.empty();
        },
        maxFrames);
}

}  // namespace lodestar::test
