#pragma once

#include <string>

#include "platform/Node.h"

namespace lodestar {

// A designer's look at a whole tile map (the launch option --map): exploration's own map node
// with its tile layers, objects in depth order and fire, its camera showing the whole map, and,
// when asked, the "collision" group drawn over it (walls blue, trigger areas gold, entry points
// red). No scene goes with it, so every collision body stays solid and nothing is triggered.
class MapPreview {
  public:
    // The frame a whole map needs at `scale`; false with the reader's message when it cannot be read.
    static bool frameSize(const std::string& mapPath, float scale, int& width, int& height,
                          std::string& error);
    // The map node whose camera shows the whole map in a frame of frameSize; null (error set)
    // when the map or one of its pictures cannot be read.
    static Ptr<Node> createMapNode(const std::string& mapPath, float scale, bool showCollision,
                                   std::string* error);

    // After the game's launch: shows the map in place of the title scene; false (said on the
    // error stream) when it cannot be read.
    static bool start(const std::string& mapPath, float scale, bool showCollision);
};

}  // namespace lodestar
