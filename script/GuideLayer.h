#pragma once

#include <string>

#include "platform/EventListener.h"
#include "platform/Geometry.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace lodestar {

class Scene;

// A tutorial overlay: the screen darkened except for a hole where the player must tap, a mark on
// the hole, an arrow and a note. It takes every touch but one that begins on the mark: that touch
// lets random encounters start again, removes the overlay and goes on to what lies under the hole.
class GuideLayer : public Node {
  public:
    enum Tag : int { ClipTag = 1, MarkTag, ArrowTag, WindowTag, TextTag };
    static constexpr const char* Atlas = "data/images/system_guide.plist";
    static constexpr uint8_t ShadeOpacity = 141;
    static constexpr float AlphaThreshold = 0.5f, FontSize = 24;

    static Ptr<GuideLayer> create();
    bool init() override;
    ~GuideLayer() override;

    // Each answers whether the overlay could be drawn: without its mark there would be no way
    // through it, so an overlay whose pictures are missing is not to be shown.
    bool showMissionGuide();
    bool showDialogGuide();
    bool showCombatGuide();
    // Also keeps random encounters from starting on the game scene until the hole is tapped.
    bool showSaveGuide();

    // Scales the overlay and puts it on top of `scene`.
    void addTo(Scene* scene);
    Sprite* getMark() const { return getChildByTag<Sprite>(MarkTag); }
    // Whether a touch at `point` (in the overlay's parent's space) begins on the mark.
    bool isOnMark(const Vec2& worldPoint) const;

    void onEnter() override;
    void onExit() override;

  private:
    struct Layout {
        Vec2 hole;
        Vec2 arrowOffset;
        float arrowRotation;
        Vec2 windowOffset;
        Size textBox;
        const char* texts[3];
    };
    bool show(const Layout& layout);
    void touchedHole();

    Ptr<EventListenerTouchOneByOne> listener_;
    bool atlasLoaded_ = false;
};

}  // namespace lodestar
