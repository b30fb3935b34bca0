/*
 * Relays the battle's events to the attached screen. Plain notifications are dropped when there is
 * none, while steps that carry a continuation call it at once, so the battle runs on without a
 * display. With a screen attached the continuation is handed over to it and not called here, which
 * leaves the screen in charge of when the battle goes on.
 */
#include "combat_ui/ScreenPresenter.h"

#include "combat/Combat.h"
#include "combat_ui/CombatLayer.h"

namespace lodestar {

// Each battle gets a presenter of its own, with no screen attached yet.
Ptr<Combat> ScreenPresenter::createCombat(StarterHandle starter, Ptr<CombatAI> ai) {
    return Combat::create(std::move(starter), make<ScreenPresenter>(), std::move(ai));
}

void ScreenPresenter::commandNeeded(Combat& combat, const Ptr<CombatItem>& actor) {
    if (layer_) layer_->commandNeeded(actor);
}

void ScreenPresenter::actionChosen(const CombatItem& actor, const CombatCommand& command) {
    if (layer_) layer_->actionChosen(actor, command);
}

void ScreenPresenter::playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then) {
    // With no screen, then is called unchecked, so it must hold a function; refreshQueue alone
    // accepts an empty one.
    layer_ ? layer_->playTurnStart(unit, std::move(then)) : then();
}

void ScreenPresenter::playAction(const CombatAction& action, std::function<void()> then) {
    layer_ ? layer_->playAction(action, std::move(then)) : then();
}

void ScreenPresenter::statusChanged(const CombatItem& fighter, CharacterAttr attr, int value) {
    if (layer_) layer_->statusChanged(fighter, attr, value);
}

void ScreenPresenter::buffsChanged(const CombatItem& fighter, const std::set<int>& keys) {
    if (layer_) layer_->buffsChanged(fighter, keys);
}

void ScreenPresenter::enemyAdded(const Ptr<CombatItem>& fighter) {
    if (layer_) layer_->enemyAdded(fighter);
}

void ScreenPresenter::showMessage(const std::string& text, std::function<void()> then) {
    layer_ ? layer_->showMessage(text, std::move(then)) : then();
}

void ScreenPresenter::speak(const CombatItem& speaker, const std::string& line, std::function<void()> then) {
    layer_ ? layer_->speak(speaker, line, std::move(then)) : then();
}

void ScreenPresenter::showQueue(const std::vector<Ptr<QueueItem>>& entries) {
    if (layer_) layer_->showQueue(entries);
}

void ScreenPresenter::refreshQueue(const std::vector<Ptr<QueueItem>>& entries,
                                   const std::vector<Ptr<QueueItem>>& changes, std::function<void()> then) {
    if (layer_) {
        // The screen receives the full list of entries, not the changes.
        layer_->refreshQueue(entries, std::move(then));
    } else if (then) {
        then();
    }
}

void ScreenPresenter::battleEnded(Combat& combat, CombatOutcome outcome) {
    if (layer_) layer_->battleEnded(outcome);
}

}  // namespace lodestar
