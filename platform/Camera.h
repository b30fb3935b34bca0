#pragma once

#include "platform/Node.h"

namespace lodestar {

// An orthographic camera. It is a node: put it inside the world it films (a scaled map), place it
// by its position (the bottom-left corner of its view, in its parent's space), run actions on it
// and hang children on it that move with it. Its view covers viewSize units of its parent's space
// and fills the whole frame. Nodes whose camera mask contains the camera's flag are drawn through
// it; user cameras draw before the scene's default camera.
class Camera : public Node {
  public:
    static Ptr<Camera> createOrthographic(float viewWidth, float viewHeight, float nearPlane, float farPlane);
    bool init(float viewWidth, float viewHeight);

    void setCameraFlag(CameraFlag flag) { flag_ = flag; }
    CameraFlag getCameraFlag() const { return flag_; }
    // Among user cameras, lower depth draws first.
    void setDepth(int depth) { depth_ = depth; }
    int getDepth() const { return depth_; }
    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size) { viewSize_ = size; }
    bool isDefaultCamera() const { return isDefault_; }

    // Maps world space (design units) to design units of the frame as this camera sees it.
    AffineTransform getViewProjection(const Size& designSize) const;

    // The camera drawing right now (null outside drawing).
    static const Camera* getVisitingCamera() { return visiting_; }
    static void setVisitingCamera(const Camera* camera) { visiting_ = camera; }

    void onEnter() override;
    void onExit() override;

  private:
    friend class Scene;
    Size viewSize_;
    CameraFlag flag_ = CameraFlag::USER1;
    int depth_ = 0;
    bool isDefault_ = false;
    Scene* registeredIn_ = nullptr;
    static inline const Camera* visiting_ = nullptr;
};

}  // namespace lodestar
