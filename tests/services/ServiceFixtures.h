#pragma once

#include <string>

namespace lodestar::test {

// A short mono Ogg Vorbis tone made on the spot, so audio tests need no shipped sound.
std::string makeOggTone(float seconds, float frequency = 440);

// Points the asset root at `dir` for the life of the object and restores the previous root after.
class AssetRootScope {
  public:
    explicit AssetRootScope(const std::string& dir);
    ~AssetRootScope();
    AssetRootScope(const AssetRootScope&) = delete;
    AssetRootScope& operator=(const AssetRootScope&) = delete;

  private:
    std::string previous_;
};

}  // namespace lodestar::test
