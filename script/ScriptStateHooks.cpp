#include "script/ScriptStateHooks.h"

#include "core/GameScene.h"
#include "platform/Director.h"
#include "script/CallFuncEntity.h"
#include "script/CompositeEntity.h"
#include "script/MessageResponseEntity.h"
#include "script/MyMessageBox.h"
#include "script/SequenceEntity.h"
#include "state/Archive.h"

namespace lodestar {

namespace {

// Shows one hand-in step in its box.
void showStep(MyMessageBox& box, const MissionStep& step) {
    switch (step.kind) {
        case MissionStep::Kind::LoseItems:
            return box.showItems(step.items, false);
        case MissionStep::Kind::GainExp:
            return box.showGainExp(*step.hero, step.amount);
        case MissionStep::Kind::LevelUp:
            return box.showLevelUp(*step.hero);
        case MissionStep::Kind::GainEnergy:
            return box.showGainEnergy(*step.hero, step.amount);
        case MissionStep::Kind::GainMoney:
            return box.showGainMoney(step.amount);
        case MissionStep::Kind::GetItems:
            return box.showItems(step.items, true);
    }
}

}  // namespace

void ScriptStateHooks::install() {
    static ScriptStateHooks hooks;
    StateHooks::install(&hooks);
}

void ScriptStateHooks::showCharacterSkill(Character& hero, UserSkill& skill) {
    MyMessageBox::create()->showCharaterSkill(hero, skill);
}

void ScriptStateHooks::showPetSkill(Pet& pet, PetSkill& skill) {
    MyMessageBox::create()->showPetSkill(pet, skill);
}

void ScriptStateHooks::runMissionSteps(Archive& archive, std::vector<MissionStep> steps) {
    Ptr<SequenceEntity> chain = SequenceEntity::create();
    auto* game = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    // The boxes live on the game scene: the chain goes on only while that scene does.
    if (game) chain->addEntity(CallFuncEntity::create([game] { game->setCanPlay(false); }));
    Ptr<Archive> saved(&archive);
    for (MissionStep& step : steps) {
        // The box is built first: a lost item's count is shown before the package gives it up.
        chain->addEntity(MessageResponseEntity::create([saved, step = std::move(step)](MyMessageBox& box) {
            showStep(box, step);
            saved->applyMissionStep(step);
        }));
    }
    if (game) chain->addEntity(CallFuncEntity::create([game] { game->setCanPlay(true); }));
    AutoReleaseEntity::create(chain)->exec(game);
}

}  // namespace lodestar
