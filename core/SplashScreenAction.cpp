/*
 * Builds the curtain's steps as one sequence and forwards start, update and stop to it, so the
 * whole acts as a single interval action.
 */
#include "core/SplashScreenAction.h"

#include "core/GameGlobals.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"

namespace lodestar {

Ptr<SplashScreenAction> SplashScreenAction::create(Ptr<FiniteTimeAction> inner, float d) {
    return createWithInit<SplashScreenAction>(std::move(inner), d);
}

bool SplashScreenAction::init(Ptr<FiniteTimeAction> inner, float d) {
    if (d < 0) d = 0;
    Size win = Director::getInstance()->getWinSize();
    curtain_ = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);
    if (!curtain_) return false;
    curtain_->setTag(BlackCurtainTAG);
    // The steps capture this copy rather than `this`, so the curtain lives as long as they do.
    Ptr<LayerColor> curtain = curtain_;
    std::vector<Ptr<Action>> steps;
    steps.push_back(CallFunc::create([curtain] {
        // The scene is looked up when the step runs, not at creation, so the curtain lands on the
        // scene shown then.
        if (Scene* scene = Director::getInstance()->getRunningScene())
            if (!curtain->getParent()) scene->addChild(curtain, TopZOrder, BlackCurtainTAG);
    }));
    // Without TargetedAction the fade would act on the node that runs this action.
    steps.push_back(TargetedAction::create(curtain, FadeTo::create(d, 255)));
    if (inner) steps.push_back(std::move(inner));
    steps.push_back(TargetedAction::create(curtain, FadeTo::create(d, 0)));
    steps.push_back(CallFunc::create([curtain] { curtain->removeFromParent(); }));
    sequence_ = Sequence::create(std::move(steps));
    if (!sequence_) return false;
    // With d = 0.5 and an inner of 0.2 s the whole lasts 1.2 s.
    return initWithDuration(sequence_->getDuration());
}

void SplashScreenAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sequence_->startWithTarget(target);
}

void SplashScreenAction::stop() {
    sequence_->stop();
    ActionInterval::stop();
}

void SplashScreenAction::update(float t) {
    sequence_->update(t);
}

}  // namespace lodestar
