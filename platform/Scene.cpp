/*
 * Draws a node tree once for each visible camera, and provides the full-window and single-colour
 * layers placed in it. User cameras are kept as plain pointers that the scene does not own, while
 * the default camera belongs to it and is made in the constructor. Rendering goes through the user
 * cameras by depth and ends with the default one, publishing each as the visiting camera while the
 * tree is walked.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Director.h"
#include "platform/Renderer.h"

namespace lodestar {

Ptr<Scene> Scene::create() {
    return createWithInit<Scene>();
}

Scene::Scene() {
    defaultCamera_ = make<Camera>();
    defaultCamera_->isDefault_ = true;
    defaultCamera_->flag_ = CameraFlag::DEFAULT;
}

// Cameras can outlive the scene, so their back pointers are cleared here rather than left
// dangling.
Scene::~Scene() {
    for (Camera* c : cameras_)
        c->registeredIn_ = nullptr;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    defaultCamera_->setViewSize(getContentSize());
    return true;
}

// Sorts a copy; cameras of equal depth keep the order in which they were added.
std::vector<Camera*> Scene::getCameras() const {
    std::vector<Camera*> sorted = cameras_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
    return sorted;
}

void Scene::addCamera(Camera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void Scene::removeCamera(Camera* camera) {
    std::erase(cameras_, camera);
}

void Scene::render(Renderer& renderer, const AffineTransform& frame) {
    Size design = Director::getInstance()->getWinSize();
    // Holds references for the whole loop, so a camera taken out of the scene during a visit is
    // not freed before its turn ends.
    std::vector<Ptr<Camera>> order;
    for (Camera* c : getCameras())
        order.emplace_back(c);
    order.push_back(defaultCamera_);
    for (auto& cam : order) {
        if (!cam->isVisible()) continue;
        Camera::setVisitingCamera(cam.get());
        visit(renderer, frame * cam->getViewProjection(design), 255, Color3B::WHITE);
        // Sends this camera's last batch before the next camera starts drawing.
        renderer.flush();
    }
    Camera::setVisitingCamera(nullptr);
}

Ptr<Layer> Layer::create() {
    return createWithInit<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Ptr<LayerColor> LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

Ptr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    return createWithInit<LayerColor>(color, width, height);
}

// Layer::init has to run first: it sets the window size, which the given size then replaces.
bool LayerColor::init(const Color4B& color, float width, float height) {
    Layer::init();
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

// The colour and opacity come from the node's draw values, not the create arguments, so later
// changes and inherited fading show. All texture coordinates are 0 because there is no texture.
void LayerColor::draw(Renderer& renderer, const AffineTransform& t) {
    uint8_t a = getDrawOpacity();
    if (a == 0) return;
    Size s = getContentSize();
    Color3B c = getDrawColor();
    SDL_Color col{c.r, c.g, c.b, a};
    SDL_Vertex q[4] = {makeVertex(t.apply({0, 0}), col, 0, 0), makeVertex(t.apply({s.width, 0}), col, 0, 0),
                       makeVertex(t.apply({0, s.height}), col, 0, 0),
                       makeVertex(t.apply({s.width, s.height}), col, 0, 0)};
    renderer.drawQuad(nullptr, q, BlendMode::Normal);
}

}  // namespace lodestar
