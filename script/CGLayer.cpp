/*
 * Reads the story file, builds one sequence from its pictures and runs it above the title. init
 * wraps the sequence in a StoryRoot, show starts that root, and the root's execPost leads through
 * finished to the start of the game. show needs an init that succeeded, since the root is made
 * there. The touch listener is also made in init but registered only from onEnter to onExit.
 */
#include "script/CGLayer.h"

#include <cstdio>

#include "core/LoadManager.h"
#include "core/MainScene.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "script/CGEntity.h"
#include "script/SceneUtils.h"

namespace lodestar {

namespace {

// Holds the story and starts the game when it has come to its end.
class StoryRoot : public CompositeEntity {
  public:
    explicit StoryRoot(std::function<void(Scene*)> done) : done_(std::move(done)) {}
    void execPost(Scene* scene) override {
        if (done_) done_(scene);
    }

  private:
    std::function<void(Scene*)> done_;
};

}  // namespace

Ptr<CGLayer> CGLayer::create(const std::string& path) {
    return createWithInit<CGLayer>(path);
}

bool CGLayer::init(const std::string& path) {
    if (!Layer::init()) return false;
    std::string error;
    std::optional<std::string> text = FileUtils::getInstance().readAsset(path, &error);
    // A failed read leaves doc null and a failed parse leaves ok() false; both end in the same
    // message.
    Ptr<JsonDocument> doc = text ? JsonDocument::parse(*text, path) : nullptr;
    if (!doc || !doc->ok()) {
        std::fprintf(stderr, "lodestar: %s: the picture story cannot be read%s%s\n", path.c_str(),
                     error.empty() ? "" : ": ", error.c_str());
        return false;
    }
    std::vector<Ptr<WrapperEntity>> pictures;
    JsonValue list = doc->root().member("list");
    size_t index = 0;
    if (list.isArray())
        for (JsonValue element : list) {
            // The index also counts elements that are left out, so the path gives the place in the
            // file: the third element is always /list/2. It has already advanced when the message
            // below is written, hence index - 1 there.
            Ptr<ExecutableEntity> step =
                SceneUtils::parseEntity(element, path + "/list/" + std::to_string(index++));
            // The cast gives null both for a step that could not be parsed and for one of another
            // type.
            Ptr<CGEntity> picture(dynamic_cast<CGEntity*>(step.get()));
            if (!picture) {
                std::fprintf(stderr,
                             "lodestar: %s: element %zu of \"list\" is not a \"CG\" picture; left out\n",
                             path.c_str(), index - 1);
                continue;
            }
            picture->setLayer(this);
            pictures.push_back(picture);
        }
    if (pictures.empty()) {
        std::fprintf(stderr, "lodestar: %s: the picture story has no picture\n", path.c_str());
        return false;
    }
    sequence_ = SequenceEntity::createWithWrapperEntity(pictures);
    // The callback holds a plain pointer: the layer owns the root, and a counted reference back
    // would keep both alive for good.
    root_ = make<StoryRoot>([this](Scene* scene) { finished(scene); });
    root_->setChild(sequence_);
    // The result is remembered so that the destructor unloads the atlas only if this load
    // succeeded.
    atlasLoaded_ = LoadManager::getInstance()->loadImage(Atlas);
    // The title under the story takes no touch while it runs.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // Claiming each touch is what lets the listener swallow it.
    listener_->onTouchBegan = [](Touch*, Event*) { return true; };
    return true;
}

CGLayer::~CGLayer() {
    if (atlasLoaded_) LoadManager::getInstance()->unloadImage(Atlas);
    // Members are destroyed in reverse order, root_ before sequence_, and others may still hold
    // the sequence. Its parent link is cleared while the root is alive, so it never points to a
    // freed one.
    if (sequence_) sequence_->setParent(nullptr);
}

void CGLayer::registerFactory() {
    SceneFactories::get().cgLayer = []() -> Ptr<StoryPictureLayer> { return create(); };
}

void CGLayer::onEnter() {
    Layer::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void CGLayer::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    Layer::onExit();
}

void CGLayer::show() {
    Scene* scene = getScene();
    // A layer that is not in a scene yet uses the running one.
    if (!scene) scene = Director::getInstance()->getRunningScene();
    root_->exec(scene);
}

void CGLayer::finished(Scene* scene) {
    // Under any scene but the title, the end of the story starts nothing.
    if (auto* title = dynamic_cast<MainScene*>(scene)) title->startGame(true);
}

}  // namespace lodestar
