#include "core/EngineDemo.h"

#include "platform/ActionEase.h"
#include "platform/Director.h"
#include "platform/IntervalActions.h"
#include "platform/RenderView.h"
#include "platform/Scene.h"

namespace lodestar {

bool EngineDemo::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getRenderView()) {
        auto view = RenderView::create("Lodestar");
        if (!view) return false;
        director->setRenderView(view);
    }
    RenderView* view = director->getRenderView();
    Size frame = view->getFrameSize();
    view->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::NO_BORDER);
    director->setAnimationInterval(1.0f / 60);
    auto scene = Scene::create();
    auto bg = LayerColor::create(Color4B(30, 34, 52, 255));
    scene->addChild(bg);
    auto box = LayerColor::create(Color4B(220, 180, 60, 255), 80, 80);
    box->setPosition(100, 100);
    box->runAction(
        RepeatForever::create(Sequence::create(EaseBackOut::create(MoveBy::create(1, Vec2(300, 0))),
                                               EaseBackIn::create(MoveBy::create(1, Vec2(-300, 0))))));
    scene->addChild(box);
    director->runWithScene(scene);
    return true;
}

void EngineDemo::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void EngineDemo::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

}  // namespace lodestar
