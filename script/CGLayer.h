#pragma once

#include <string>

#include "core/SceneLayers.h"
#include "platform/EventListener.h"
#include "script/SequenceEntity.h"

namespace lodestar {

// The picture story of a new game, read from "data/config/cg.dat" (its "list" of "CG" steps, one
// sequence). While it runs the title under it takes no touch; when the last picture has passed the
// new game starts.
class CGLayer : public StoryPictureLayer {
  public:
    static constexpr const char* StoryFile = "data/config/cg.dat";
    static constexpr const char* Atlas = "data/images/system_common.plist";

    // Null when the story file cannot be read or holds no picture.
    static Ptr<CGLayer> create(const std::string& path = StoryFile);
    bool init(const std::string& path);
    ~CGLayer() override;
    // The slot of the title scene.
    static void registerFactory();

    void show() override;
    SequenceEntity* getSequence() const { return sequence_.get(); }

    void onEnter() override;
    void onExit() override;

  private:
    void finished(Scene* scene);

    Ptr<SequenceEntity> sequence_;
    Ptr<CompositeEntity> root_;
    Ptr<EventListenerTouchOneByOne> listener_;
    bool atlasLoaded_ = false;
};

}  // namespace lodestar
