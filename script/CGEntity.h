#pragma once

#include <string>

#include "script/WrapperEntity.h"

namespace lodestar {

class CGLayer;

// One picture of the story shown when a new game starts: it scrolls up past the screen, from its
// top edge to its bottom edge, then its child runs (a dialogue over the picture); its next link is
// the following picture, shown behind a black curtain.
class CGEntity : public SequenceWrapperEntity {
  public:
    static constexpr float ScrollSeconds = 8, CurtainSeconds = 0.6f;
    static constexpr int PictureTag = 1;

    static Ptr<CGEntity> parse(const JsonValue& json, const std::string& path);

    // The picture's own condition, not its child's.
    bool canExec() override;
    void exec(Scene* scene) override;
    void execPost(Scene* scene) override;

    const std::string& getPicture() const { return picture_; }
    void setLayer(CGLayer* layer) { layer_ = layer; }

  private:
    std::string picture_;
    CGLayer* layer_ = nullptr;  // the layer that shows the story and holds its chain
};

}  // namespace lodestar
