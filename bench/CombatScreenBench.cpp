// A frame of the battle screen on the software renderer: three heroes against five enemies, four
// pets' worth of lasting effects playing their frames, and every HP, MP and AP bar and number
// moving all the time. The game's own data tree of the build (pictures, fonts, data) is used.
#include <benchmark/benchmark.h>

#include <string>

#include "combat/BattleFiles.h"
#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat_ui/CombatLayer.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/EffectActions.h"
#include "combat_ui/ScreenPresenter.h"
#include "core/Config.h"
#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "platform/Animation.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/RenderView.h"
#include "platform/Scene.h"
#include "state/Archive.h"

using namespace lodestar;

namespace {

constexpr int kWidth = 1136, kHeight = 640;

// The new game's three heroes, all in the party.
bool loadParty(BattleFiles::PrivateStore& store) {
    std::string error;
    if (!BattleFiles::makePrivateStore(store, error)) return false;
    std::optional<std::string> text = FileUtils::getInstance().readAsset("data/default.dat");
    if (!text) return false;
    std::string game = *text;
    for (size_t at = game.find("\"inTeam\": 0"); at != std::string::npos; at = game.find("\"inTeam\": 0"))
        game.replace(at, 11, "\"inTeam\": 1");
    const std::string file = (store.path / "party.json").string();
    return FileUtils::writeFileAtomically(file, game) && BattleFiles::loadPartyFile(file, error);
}

void BM_BattleScreenFrame(benchmark::State& state) {
    FileUtils::getInstance().setAssetRoot(FileUtils::executableDir() + "/..");
    SysFont = FileUtils::getInstance().getAssetRoot() + "/" + LoadManager::kSysFontAsset;
    BattleFiles::PrivateStore store;
    Director::getInstance()->reset();
    Director::getInstance()->setRenderView(RenderView::createHeadless(kWidth, kHeight));
    Config::getInstance();
    if (!loadParty(store)) {
        state.SkipWithError("the build's data tree has no new game");
        return;
    }
    std::vector<EnemyPair> enemies;
    for (int p = 0; p < 5; ++p)
        enemies.push_back({110001 + p, p});
    Ptr<Combat> combat = ScreenPresenter::createCombat(FixedBattleStarter::create(enemies));
    Ptr<CombatLayer> layer = combat ? CombatLayer::create(combat) : nullptr;
    if (!layer) {
        state.SkipWithError("the battle screen cannot be made");
        return;
    }
    Ptr<Scene> scene = Scene::create();
    scene->addChild(layer);
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);

    CombatRolesPanel* panel = layer->getRolesPanel();
    LoadManager::getInstance()->loadImage("data/images/combat_effect.plist");
    std::vector<CombatSprite*> fighters;
    for (const auto& f : combat->getAllCharacterList())
        fighters.push_back(panel->getCombatSprite(*f));
    for (const auto& f : combat->getEnemies())
        fighters.push_back(panel->getCombatSprite(*f));
    // Four lasting effects, as four pets' buffs would leave on the field.
    for (int i = 0; i < 4; ++i) {
        Ptr<Animation> frames = Animation::create();
        frames->setDelayPerUnit(0.08f);
        for (int k = 1; k <= 6; ++k)
            frames->addSpriteFrameWithName("effect_ring_" + std::to_string(k) + ".png");
        CombatSprite* s = fighters[size_t(i) % fighters.size()];
        s->runAction(AddForeverEffectAction::create(Ptr<CombatSprite>(s), Animate::create(frames)));
    }
    long frame = 0;
    for (auto _ : state) {
        // Every bar and number is always on its way somewhere.
        if (frame % 20 == 0) {
            const bool low = (frame / 20) % 2 == 0;
            for (CombatSprite* s : fighters) {
                const CombatItem& f = s->getFighter();
                for (auto [attr, max] : {std::pair{CharacterAttr::HP, CharacterAttr::MaxHP},
                                         std::pair{CharacterAttr::MP, CharacterAttr::MaxMP},
                                         std::pair{CharacterAttr::AP, CharacterAttr::MaxAP}})
                    s->refreshStatus(attr, low ? f.getAttribute(max) / 3 : f.getAttribute(max));
            }
        }
        ++frame;
        director->mainLoop(1.0f / 60);
    }
    state.counters["drawCalls"] = director->getRenderer()->getDrawCallCount();
    layer = nullptr;
    scene = nullptr;
    director->reset();
}
BENCHMARK(BM_BattleScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
