#pragma once

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A frame-list animation: sprite-frame names from one atlas, shown one per interval. A fighter's
// stance ("fightPrepare") is one. The caller loads the atlas before the frames are looked up.
class AnimationConfig : public Ref {
  public:
    // Null for a null value. "list" is required (reported and empty when absent).
    static Ptr<AnimationConfig> parse(const JsonValue& json);
    // An animation without frames, for a record whose data lacks one.
    static Ptr<AnimationConfig> createEmpty() { return make<AnimationConfig>(); }

    float getInterval() const { return interval_; }       // seconds per frame
    const std::string& getPath() const { return path_; }  // the .plist atlas holding the frames
    const std::vector<std::string>& getFrames() const { return frames_; }
    // The frames looked up in the sprite-frame cache, one per interval, played once; the sprite
    // shows its own frame again at the end. Frames the loaded atlases lack are reported and left
    // out, so a missing picture shortens the animation instead of blanking the fighter.
    Ptr<Animate> getAnimation() const;

  private:
    float interval_ = 0.f;
    std::string path_;
    std::vector<std::string> frames_;
};

}  // namespace lodestar
