/*
 * Carries a story battle from its JSON settings to its report. exec builds the combat and hands it
 * to the sweep layer or the game scene, then returns; the outcome comes back later through execEnd
 * or execFail, which apply the mission units and run the child. execPost is a separate call that
 * reports to the parent. The value in each of pairs_ is a field place or a weight, depending on
 * random_.
 */
#include "script/CombatEntity.h"

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat_ui/AutoCombatLayer.h"
#include "combat_ui/ScreenPresenter.h"
#include "core/GameRand.h"
#include "core/GameScene.h"
#include "script/ChainWatch.h"
#include "script/GuideLayer.h"
#include "script/SceneUtils.h"
#include "state/Archive.h"

namespace lodestar {

namespace {

// The mean Level of the fighters of one side still standing; a side with nobody standing counts
// as level 1, so a battle without enemies compares like one against the weakest.
float meanLevel(const std::vector<Ptr<CombatItem>>& side) {
    double sum = 0;
    int standing = 0;
    for (const Ptr<CombatItem>& fighter : side)
        if (fighter->getAttribute(CharacterAttr::HP) > 0) {
            sum += fighter->getAttribute(CharacterAttr::Level);
            ++standing;
        }
    return standing ? float(sum / standing) : 1.f;
}

}  // namespace

bool CombatEntity::offersAutoBattle(const Combat& combat) const {
    // A tower floor or a battle that cannot be fled is always fought; one without enemies is won
    // at once, with nothing to sweep.
    if (towerFloor_ != 0 || !canEscape_ || !combat.hasEnemiesAtStart()) return false;
    // Equal means are enough: a party at levels 10 and 12 averages 11 and may sweep enemies
    // averaging 11.
    return meanLevel(combat.getParty()) >= meanLevel(combat.getEnemies());
}

Ptr<CombatEntityInnerPair> CombatEntityInnerPair::create(int enemyId, int value) {
    Ptr<CombatEntityInnerPair> pair = make<CombatEntityInnerPair>();
    pair->enemyId_ = enemyId;
    pair->value_ = value;
    return pair;
}

Ptr<CombatEntity> CombatEntity::parse(const JsonValue& json, const std::string& path) {
    Ptr<CombatEntity> entity = make<CombatEntity>();
    // Read before the enemy list, because it decides whether an entry's value comes from
    // "probability" or from "position".
    entity->random_ = json.getBool("random", false);
    entity->canEscape_ = json.getBool("canEscape", true);
    entity->canLose_ = json.getBool("canLose", false);
    entity->bossIndex_ = json.getInt("bossIndex", 0);
    entity->music_ = json.getString("music", "bgm02");
    JsonValue enemies = json.member("enemy");
    if (enemies.isArray())
        for (JsonValue pair : enemies)
            entity->pairs_.push_back(CombatEntityInnerPair::create(
                pair.getInt("id", 0),
                entity->random_ ? pair.getInt("probability", 100) : pair.getInt("position", 0)));
    JsonValue child = json.member("child");
    // Stored without setParent, so the child's completion does not call this step's execPost.
    if (!child.isNull()) entity->child_ = SceneUtils::parseEntity(child, path + "/child");
    return entity;
}

Ptr<Combat> CombatEntity::createCombat() {
    return ScreenPresenter::createCombat(Ptr<CombatEntity>(this));
}

void CombatEntity::exec(Scene* scene) {
    if (!getParent()) ChainWatch::started(this, scene);
    auto* game = dynamic_cast<GameScene*>(scene);
    Ptr<Combat> combat = game ? createCombat() : nullptr;
    // A battle needs the game scene; anywhere else the story goes on without it.
    if (!combat) return reportToParent(scene);
    if (offersAutoBattle(*combat))
        AutoCombatLayer::show(combat);
    else
        game->startCombat(combat);
}

void CombatEntity::execEnd(Scene* scene) {
    success();
    execChild(scene);
}

void CombatEntity::execFail(Scene* scene) {
    failure();
    execChild(scene);
}

void CombatEntity::execChild(Scene* scene) {
    if (child_ && child_->canExec()) child_->exec(scene);
}

void CombatEntity::execPost(Scene* scene) {
    // The status is written before the layer is built, so it does not depend on whether the guide
    // could be shown. Without an archive there is no guide, but the step still reports.
    if (Archive* archive = Archive::getInstance();
        archive && archive->getMissionStatus(SaveGuideMission) != 3) {
        archive->addMissionStatus(SaveGuideMission, 3);
        Ptr<GuideLayer> guide = GuideLayer::create();
        if (guide && guide->showSaveGuide()) guide->addTo(scene);
    }
    reportToParent(scene);
}

void CombatEntity::execEnd(GameScene* scene) {
    execEnd(static_cast<Scene*>(scene));
}

void CombatEntity::execFail(GameScene* scene) {
    execFail(static_cast<Scene*>(scene));
}

void CombatEntity::execPost(GameScene* scene) {
    execPost(static_cast<Scene*>(scene));
}

int CombatEntity::drawCount(int partySize, int roll) {
    // Columns: rolls below 15, 20, 40, 50, 60, 80, 85, 100.
    static constexpr int Bounds[8] = {15, 20, 40, 50, 60, 80, 85, 100};
    static constexpr int Counts[3][8] = {
        {1, 1, 1, 2, 2, 2, 3, 3}, {2, 3, 3, 3, 4, 4, 4, 5}, {4, 4, 5, 5, 5, 6, 6, 6}};
    const int row = partySize == 1 ? 0 : partySize == 2 ? 1 : 2;
    int column = 0;
    // Stops at column 7, so a roll of 100 or more stays inside the table. A party of 2 with roll
    // 45 passes 15, 20 and 40 and stops in column 3, which gives 3 enemies.
    while (column < 7 && roll >= Bounds[column])
        ++column;
    return Counts[row][column];
}

std::vector<EnemyPair> CombatEntity::generateEnemyPairList() {
    std::vector<EnemyPair> enemies;
    if (!random_) {
        for (const Ptr<CombatEntityInnerPair>& pair : pairs_)
            enemies.push_back({pair->getEnemyId(), pair->getValue()});
        return enemies;
    }
    Archive* archive = Archive::getInstance();
    const int partySize = archive ? int(archive->getParty().size()) : 1;
    const int k = drawCount(partySize, gameRand(0, 99));
    int next = 0;
    // limit is the highest place this draw may take while leaving one for each later draw. With k
    // = 3 the limits are 3, 4 and 5, so even a first enemy on place 3 leaves 4 and 5 free. Places
    // rise and cannot repeat.
    for (int limit = MaxPosition + 1 - k; limit <= MaxPosition; ++limit) {
        int h = gameRand(0, 99);
        for (const Ptr<CombatEntityInnerPair>& pair : pairs_) {
            // With weights 30 and 70, h = 45 fails the first, drops to 15 and picks the second. If
            // the weights add up to less than 100, a high roll picks nobody and the list is
            // shorter than k.
            if (h < pair->getValue()) {
                const int position = next + gameRand(0, limit - next);
                enemies.push_back({pair->getEnemyId(), position});
                next = position + 1;
                break;
            }
            h -= pair->getValue();
        }
    }
    return enemies;
}

}  // namespace lodestar
