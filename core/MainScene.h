#pragma once

#include "core/SceneLayers.h"
#include "platform/Scene.h"

namespace lodestar {

// The title scene: the title layer (tag 2), made afresh every time the scene enters the screen,
// and the picture story of a new game (tag 3).
class MainScene : public Scene {
  public:
    static constexpr int MainLayerTag = 2;
    static constexpr int CGLayerTag = 3;
    static constexpr float SceneFadeSeconds = 0.3f;

    static Ptr<MainScene> create();

    // Into the game scene of the current saved game, through black; false (nothing changes) when
    // there is no current game or its map cannot be made.
    bool startGame(bool saveOnEnter);

    void showMainLayer();
    void removeMainLayer();
    Layer* getMainLayer() const;

    void showCGLayer();
    void removeCGLayer();
    StoryPictureLayer* getCGLayer() const;

    void onEnter() override;
};

}  // namespace lodestar
