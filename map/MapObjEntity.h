#pragma once

#include <string>

#include "script/ExecutableEntity.h"

namespace lodestar {

// Shows or hides a map object by tag; a shown one may change its picture to a frame of an atlas.
class MapObjEntity : public ExecutableEntity {
  public:
    bool init(const JsonValue& json) override;
    void exec(Scene* scene) override;

  private:
    int tag_ = 0;
    bool visible_ = true;
    std::string path_;
    std::string frame_;
};

}  // namespace lodestar
