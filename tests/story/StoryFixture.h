#pragma once

#include <string>

#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "script/CompositeEntity.h"
#include "support/ScreenTest.h"

namespace lodestar::test {

// The parent a test hangs a step under, to see when (and how often) the step reports.
class ReportCounter : public CompositeEntity {
  public:
    void execPost(Scene*) override { ++reports; }
    int reports = 0;
};

// Story tests at the design size with scale factor 1, over an asset tree of their own: the
// battle screen's small data set, the exploration tests' maps, the scene and story files of
// tests/story/fixture and the build's generated pictures, fonts and sounds.
class StoryTest : public ScreenTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A saved game with heroes 1 to 3 (level 30, full pools), those of `heroes` in the party, the others
    // away, with `extra` JSON members, on the game scene of `scene`, the map on screen.
    GameScene* enter(const std::string& heroes, const std::string& extra = "",
                     const std::string& scene = "data/scenes/yard.dat");
    // Parses a step, hangs it under `parent` and runs it on the running scene.
    Ptr<ExecutableEntity> run(const std::string& json, ReportCounter& parent);

    GameScene* game() const { return game_; }
    GameLayer* layer() const { return game_ ? dynamic_cast<GameLayer*>(game_->getGameLayer()) : nullptr; }

  private:
    GameScene* game_ = nullptr;
};

}  // namespace lodestar::test
