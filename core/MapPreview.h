#pragma once

#include <string>

#include "platform/Application.h"
#include "platform/Node.h"

namespace lodestar {

// A designer's look at a whole tile map (the launch option --map): the tile layers, the objects of
// the decorative groups in the depth order exploration gives them, the fire spots, and, when
// asked, the "collision" group drawn over it (walls grey, trigger areas gold, entry points red).
// It builds on the engine's map node; exploration's own map node will take its place here.
class MapPreview : public Application {
  public:
    MapPreview(std::string mapPath, float scale, bool showCollision)
        : mapPath_(std::move(mapPath)), scale_(scale), showCollision_(showCollision) {}

    // The frame a whole map needs at `scale`; false with the reader's message when it cannot be read.
    static bool frameSize(const std::string& mapPath, float scale, int& width, int& height,
                          std::string& error);
    // The map node at scale 1 with its origin at the map's bottom-left corner; null (error set) when
    // the map or one of its pictures cannot be read.
    static Ptr<Node> createMapNode(const std::string& mapPath, bool showCollision, std::string* error);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

  private:
    std::string mapPath_;
    float scale_;
    bool showCollision_;
};

}  // namespace lodestar
