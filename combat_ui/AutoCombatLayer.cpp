/*
 * Builds a window with two choices and turns a press, an arrow or a confirm into one of two
 * follow-ups. The battle and its starter are stored by init, which drops the window in and lets
 * rebuild draw the ticket count; onEnter adds the keys later. Both sweep and fight test and clear
 * choosing_, so one choice is carried out per panel. Both leave through closeWindow, which runs
 * the follow-up once the panel has been removed.
 */
#include "combat_ui/AutoCombatLayer.h"

#include "combat/Combat.h"
#include "combat_ui/CombatRushLayer.h"
#include "combat_ui/DefeatLayer.h"
#include "combat_ui/SweepRules.h"
#include "commerce/MiniMarketLayer.h"
#include "core/GameScene.h"
#include "menus/MenuWidgets.h"
#include "platform/ActionEase.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"

namespace lodestar {

AutoCombatLayer* AutoCombatLayer::show(Ptr<Combat> combat, Starter fight) {
    Ptr<AutoCombatLayer> layer = createWithInit<AutoCombatLayer>(std::move(combat), std::move(fight));
    if (!layer) return nullptr;
    layer->showOn(nullptr);
    return layer.get();
}

bool AutoCombatLayer::init(Ptr<Combat> combat, Starter fight) {
    if (!combat || !PopupPanel::init(true) || !useImage(Atlas)) return false;
    combat_ = std::move(combat);
    fight_ = std::move(fight);
    Ptr<Node> window = Node::create();
    window->addChild(menu::sprite("autoBattle_title.png", Vec2(0, TitleY)));
    Ptr<Button> sweep = menu::button("autoBattle_type_auto.png", menu::PressSound, [this](Button*) {
        setHighlighted(Sweep);
        this->sweep();
    });
    Ptr<Button> fightChoice = menu::button("autoBattle_type_manual.png", menu::PressSound, [this](Button*) {
        setHighlighted(Fight);
        this->fight();
    });
    if (!sweep || !fightChoice) return false;
    sweep->setPosition(-ChoiceX, 0);
    fightChoice->setPosition(ChoiceX, 0);
    window->addChild(sweep, 1, SweepTag);
    window->addChild(fightChoice, 1, FightTag);
    window->addChild(menu::sprite("autoBattle_saodangBg.png", Vec2(-ChoiceX, TicketY)), 1);
    dropIn(window, WindowTag);
    rebuild();
    return true;
}

// Swaps just the ticket label, so it can run again whenever the count changes. It finds the window
// by WindowTag, which is why init calls it after dropIn.
void AutoCombatLayer::rebuild() {
    Node* window = getChildByTag(WindowTag);
    if (!window) return;
    window->removeChildByTag(TicketTag);
    window->addChild(menu::label(std::to_string(SweepRules::ticketCount()) + "/1", 20, Color4B::WHITE,
                                 Vec2(-ChoiceX + TicketLabelX, TicketY)),
                     2, TicketTag);
}

void AutoCombatLayer::onEnter() {
    PopupPanel::onEnter();
    input_ = EventListenerInput::addTo(this);
    input_->setSwallowActions(true);
    // The ticket market over the offer keeps the keys while it is open.
    input_->onMove = [this](Vec2, Event*) {
        // With two choices any direction means the other one, so the step itself is ignored.
        if (!isOpenOnScene(this)) setHighlighted(highlighted_ == Sweep ? Fight : Sweep);
    };
    input_->onConfirm = [this](Event*) {
        if (!isOpenOnScene(this)) highlighted_ == Sweep ? sweep() : fight();
    };
    // Draws the stored highlight on the buttons, which init leaves at their plain look.
    setHighlighted(highlighted_);
}

// Any value other than Fight falls back to Sweep, so highlighted_ holds one of the two.
void AutoCombatLayer::setHighlighted(int choice) {
    highlighted_ = choice == Fight ? Fight : Sweep;
    Node* window = getChildByTag(WindowTag);
    if (!window) return;
    for (int tag : {SweepTag, FightTag})
        if (Node* button = window->getChildByTag(tag)) {
            // The tags must keep the order of the choices: SweepTag 2 gives 2 - 2 = 0, Sweep, and
            // FightTag 3 gives 3 - 2 = 1, Fight.
            const bool lit = tag - SweepTag == highlighted_;
            button->setScale(lit ? HighlightScale : 1.f);
            button->setColor(lit ? Color3B::WHITE : DefeatLayer::DimColour);
        }
}

void AutoCombatLayer::closeWindow(PopupPanel& panel, int windowTag, std::function<void()> then) {
    panel.unregisterTouchListener();
    // This reference keeps the panel alive through the shrinking and its own removal, until the
    // closing action lets go of it.
    Ptr<Node> keep(&panel);
    Node* window = panel.getChildByTag(windowTag);
    auto done = CallFunc::create([keep, then = std::move(then)] {
        keep->removeFromParent();
        if (then) then();
    });
    // With no window to shrink, the closing step is run by hand at once.
    if (!window) return done->update(1);
    window->runAction(
        Sequence::create(EaseBackIn::create(ScaleTo::create(ShrinkSeconds, ShrinkScale)), std::move(done)));
}

void AutoCombatLayer::sweep() {
    if (!choosing_) return;
    // Having no ticket leaves choosing_ set, so the offer can still be answered after the market
    // closes.
    if (SweepRules::ticketCount() <= 0) {
        MiniMarketLayer::showTicket();
        return;
    }
    if (!SweepRules::takeTicket()) return;
    choosing_ = false;
    input_->setEnabled(false);
    Ptr<Combat> combat = combat_;
    closeWindow(*this, WindowTag, [combat] { CombatRushLayer::show(combat); });
}

void AutoCombatLayer::fight() {
    if (!choosing_) return;
    choosing_ = false;
    input_->setEnabled(false);
    Ptr<Combat> combat = combat_;
    Starter start = fight_;
    closeWindow(*this, WindowTag, [combat, start] {
        // A starter given to show replaces the scene's own startCombat; it is not called in
        // addition to it.
        if (start) return start(combat);
        if (auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene()))
            scene->startCombat(combat);
    });
}

}  // namespace lodestar
