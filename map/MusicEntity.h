#pragma once

#include <string>

#include "script/ExecutableEntity.h"

namespace lodestar {

// Changes the map's music; as an entry of a scene's "musics", the music played while its
// condition holds.
class MusicEntity : public ExecutableEntity {
  public:
    static Ptr<MusicEntity> parse(const JsonValue& json);
    bool init(const JsonValue& json) override;
    void exec(Scene* scene) override;
    const std::string& getPath() const { return path_; }

  private:
    std::string path_;
};

}  // namespace lodestar
