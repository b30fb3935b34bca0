#pragma once

#include <vector>

#include "platform/Camera.h"
#include "platform/InputMap.h"
#include "platform/Node.h"

namespace lodestar {

// The root of what is on screen. Covers the design size; draws itself once per camera.
class Scene : public Node {
  public:
    static Ptr<Scene> create();
    Scene();
    ~Scene() override;
    bool init() override;

    Camera* getDefaultCamera() const { return defaultCamera_.get(); }
    // The user cameras inside the scene, in drawing order.
    std::vector<Camera*> getCameras() const;
    // How this scene reads keys and controllers (the running scene's map turns key presses into
    // actions).
    InputMap* getInputMap() const { return inputMap_.get(); }

    // Draws the scene: every user camera, then the default one. `frame` maps design units to
    // target pixels (the window fit).
    virtual void render(Renderer& renderer, const AffineTransform& frame);

  private:
    friend class Camera;
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);
    Ptr<Camera> defaultCamera_;
    std::vector<Camera*> cameras_;
    Ptr<InputMap> inputMap_ = InputMap::create();
};

// A full-screen node whose origin is its position (anchor ignored).
class Layer : public Node {
  public:
    static Ptr<Layer> create();
    bool init() override;
};

// A layer filled with one colour; its opacity is the colour's alpha.
class LayerColor : public Layer {
  public:
    static Ptr<LayerColor> create(const Color4B& color);
    static Ptr<LayerColor> create(const Color4B& color, float width, float height);
    bool init(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

}  // namespace lodestar
