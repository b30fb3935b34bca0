/*
 * Steps that do their work inside exec and end in the same call. The two checks turn game state
 * into success() or failure() and then report to the parent from their own execEnd; the other
 * steps leave execEnd to the base class.
 */
#include "script/StoryFlowEntities.h"

#include "core/GameScene.h"
#include "script/CompositeEntity.h"
#include "script/GuideLayer.h"
#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar {

void GameEndEntity::exec(Scene* scene) {
    // On a scene that is not a GameScene nothing is left, yet the step still ends.
    if (auto* game = dynamic_cast<GameScene*>(scene)) game->backToMainScene();
    execEnd(scene);
}

void GameModeCheckEntity::exec(Scene* scene) {
    Archive* archive = Archive::getInstance();
    // Without an archive the check counts as failed.
    if (archive && archive->getMode() == GameMode::Hell)
        success();
    else
        failure();
    execEnd(scene);
}

void GameModeCheckEntity::execEnd(Scene* scene) {
    // exec has already applied the outcome, so only the parent remains to be told.
    reportToParent(scene);
}

Ptr<AcupointCheckEntity> AcupointCheckEntity::parse(const JsonValue& json) {
    Ptr<AcupointCheckEntity> entity = make<AcupointCheckEntity>();
    entity->characterId_ = json.getInt("characterId", 0);
    entity->acupointId_ = json.getInt("acupointId", 0);
    entity->level_ = json.getInt("level", 0);
    return entity;
}

void AcupointCheckEntity::exec(Scene* scene) {
    Archive* archive = Archive::getInstance();
    Character* member = archive ? archive->getPartyMember(characterId_) : nullptr;
    int reached = -1;
    if (member) {
        // Asked without adding an entry: an acupoint never practised is at level 0.
        const auto& levels = member->getAcupointLevels();
        auto it = levels.find(acupointId_);
        reached = it == levels.end() ? 0 : it->second;
    }
    // An acupoint at 3 passes for level 3; one never practised passes for level 0 and fails for 1.
    // The member is tested too, since the -1 of an absent hero would satisfy a negative level.
    if (member && reached >= level_)
        success();
    else
        failure();
    execEnd(scene);
}

void AcupointCheckEntity::execEnd(Scene* scene) {
    reportToParent(scene);
}

Ptr<GuideEntity> GuideEntity::parse(const JsonValue& json) {
    Ptr<GuideEntity> entity = make<GuideEntity>();
    entity->guideId_ = json.getInt("guideId", 0);
    return entity;
}

void GuideEntity::exec(Scene* scene) {
    if (guideId_ == MissionGuide || guideId_ == DialogGuide) {
        Ptr<GuideLayer> guide = GuideLayer::create();
        // The layer joins the scene only when its show call returned true.
        const bool shown =
            guide && (guideId_ == MissionGuide ? guide->showMissionGuide() : guide->showDialogGuide());
        if (shown) guide->addTo(scene);
    }
    execEnd(scene);
}

}  // namespace lodestar
