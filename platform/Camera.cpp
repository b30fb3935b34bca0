#include "platform/Camera.h"

#include "platform/Scene.h"

namespace lodestar {

Ptr<Camera> Camera::createOrthographic(float viewWidth, float viewHeight, float, float) {
    return createWithInit<Camera>(viewWidth, viewHeight);
}

bool Camera::init(float viewWidth, float viewHeight) {
    if (viewWidth <= 0 || viewHeight <= 0) return false;
    viewSize_ = Size(viewWidth, viewHeight);
    return true;
}

AffineTransform Camera::getViewProjection(const Size& designSize) const {
    if (isDefault_) return AffineTransform::IDENTITY;
    AffineTransform view = getNodeToWorldTransform();
    // The view's own scale is the parent's scale: undo it, then stretch the view over the frame.
    AffineTransform projection =
        AffineTransform::scaling(designSize.width / viewSize_.width, designSize.height / viewSize_.height);
    // The camera node's anchor and size play no part: its origin is the view's corner.
    Vec2 a = getAnchorPointInPoints();
    return projection * AffineTransform::translation(a.x, a.y) * view.inverse();
}

void Camera::onEnter() {
    Node::onEnter();
    if (Scene* scene = getScene()) {
        scene->addCamera(this);
        registeredIn_ = scene;
    }
}

void Camera::onExit() {
    if (registeredIn_) registeredIn_->removeCamera(this);
    registeredIn_ = nullptr;
    Node::onExit();
}

}  // namespace lodestar
