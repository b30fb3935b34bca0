/*
 * Runs a single story step from a file on an empty scene of its own. The step is parsed before
 * anything else is set up, so a bad file returns false with the director untouched. It then
 * becomes the child of a PreviewRoot, whose execPost ends the program once the step reports back.
 */
#include "script/ScriptPreview.h"

#include <cstdio>

#include "core/LoadManager.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Scene.h"
#include "script/CompositeEntity.h"
#include "script/SceneUtils.h"
#include "state/Archive.h"

namespace lodestar {

namespace {

// Holds the previewed step and ends the program when it reports.
class PreviewRoot : public CompositeEntity {
  public:
    void execPost(Scene*) override {
        std::printf("lodestar: the script has finished\n");
        Director::getInstance()->end();
    }
};

}  // namespace

bool ScriptPreview::start(const std::string& path) {
    std::string error;
    std::optional<std::string> text = FileUtils::readFile(path, &error);
    if (!text) {
        std::fprintf(stderr, "lodestar: --script: cannot read %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    Ptr<JsonDocument> doc = JsonDocument::parse(*text, path);
    Ptr<ExecutableEntity> step = doc->ok() ? SceneUtils::parseEntity(doc->root(), path) : nullptr;
    if (!step) {
        std::fprintf(stderr, "lodestar: --script: %s holds no story step this game can run\n", path.c_str());
        return false;
    }
    // Conditions and missions need a game: a new one, never stored.
    if (!Archive::getInstance() && !Archive::init(0, GameMode::Normal))
        std::fprintf(stderr, "lodestar: --script: no new game could be made; missions are not kept\n");
    LoadManager::getInstance()->loadImage(Atlas);

    Ptr<PreviewRoot> root = make<PreviewRoot>();
    // This parent link is what brings the step's final report to PreviewRoot::execPost.
    root->setChild(step);
    Ptr<Scene> scene = Scene::create();
    scene->setUserObject(root);  // the step lives as long as its scene
    // Waits for the scene's scheduler, so the scene is already running when a step such as a
    // choice adds its box to the running scene. The raw pointers avoid a reference cycle, since
    // the scene holds both the callback and the root.
    scene->scheduleOnce(
        [root = root.get(), scene = scene.get()](float) {
            // A step whose conditions fail ends the preview at once.
            if (root->getChild()->canExec())
                root->getChild()->exec(scene);
            else
                root->execPost(scene);
        },
        0, "runScript");
    Director* director = Director::getInstance();
    // replaceScene needs a scene to replace; the first one is started with runWithScene.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    return true;
}

}  // namespace lodestar
