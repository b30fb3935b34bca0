#include "script/ChainWatch.h"

#include <algorithm>
#include <cstdio>

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "platform/ActionManager.h"
#include "platform/Director.h"

namespace lodestar {

namespace {

Scene* sceneOrRunning(Scene* scene) {
    return scene ? scene : Director::getInstance()->getRunningScene();
}

}  // namespace

Ptr<ChainWatch> ChainWatch::create() {
    return createWithInit<ChainWatch>();
}

bool ChainWatch::init() {
    scheduleUpdate();
    return true;
}

ChainWatch* ChainWatch::find(Scene* scene) {
    scene = sceneOrRunning(scene);
    return scene ? dynamic_cast<ChainWatch*>(scene->getChildByName(NodeName)) : nullptr;
}

void ChainWatch::started(ExecutableEntity* root, Scene* scene) {
#ifndef NDEBUG
    scene = sceneOrRunning(scene);
    if (!root || !scene) return;
    ChainWatch* watch = find(scene);
    if (!watch) {
        Ptr<ChainWatch> made = create();
        watch = made.get();
        scene->addChild(std::move(made), 0, std::string(NodeName));
    }
    auto& roots = watch->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [root](const Watched& w) { return w.root == root; });
    if (it == roots.end())
        roots.push_back({Ptr<ExecutableEntity>(root)});
    else
        *it = Watched{it->root};
#else
    (void)root;
    (void)scene;
#endif
}

void ChainWatch::finished(ExecutableEntity* root, Scene* scene) {
#ifndef NDEBUG
    ChainWatch* watch = find(scene);
    if (!watch) return;
    // The root may be freed by letting go of it here; keep it until the list is consistent.
    Ptr<ExecutableEntity> keep(root);
    std::erase_if(watch->roots_, [root](const Watched& w) { return w.root == root; });
#else
    (void)root;
    (void)scene;
#endif
}

bool ChainWatch::nothingShows() const {
    Node* scene = getParent();
    if (!scene) return false;
    for (const auto& child : scene->getChildren())
        if (child->getLocalZOrder() == TopZOrder && child->isVisible()) return false;
    if (Director::getInstance()->getActionManager()->getNumberOfRunningActions() > 0) return false;
    // On the game scene the script holds the controls while the play counter is down; a chain
    // that has given them back is not holding the player up.
    auto* game = dynamic_cast<GameScene*>(scene);
    return !game || !game->canPlay();
}

void ChainWatch::update(float dt) {
    // A root that only the watch still holds was let go by its owner: it can never report.
    std::erase_if(roots_, [](const Watched& w) { return w.root->getReferenceCount() == 1; });
    if (roots_.empty() || !nothingShows()) return;
    for (Watched& w : roots_) {
        w.idleSeconds += dt;
        if (w.reported || w.idleSeconds < ReportSeconds) continue;
        w.reported = true;
        const std::string& path = w.root->getPath();
        std::fprintf(stderr,
                     "lodestar: the story chain %s at %s has not finished after %.0f s with nothing on "
                     "screen; it waits for a step that never reports\n",
                     w.root->getType().c_str(), path.empty() ? "(built by code)" : path.c_str(),
                     double(ReportSeconds));
    }
}

}  // namespace lodestar
