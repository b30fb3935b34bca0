// Texture-packer atlases (property lists) from any text: frames or an error, never a fault; every
// frame read is one a sprite can be made of (positive, finite).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/SpriteFrameCache.h"

using namespace lodestar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto atlas = SpriteFrameCache::parseAtlas("fuzz.plist",
                                              std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!atlas) return 0;
    for (const auto& frame : atlas->frames) {
        const Rect& r = frame.rect;
        if (!(r.size.width > 0 && r.size.height > 0 && r.origin.x >= 0 && r.origin.y >= 0 &&
              std::isfinite(r.size.width + r.size.height + r.origin.x + r.origin.y + frame.offset.x +
                            frame.offset.y + frame.original.width + frame.original.height)))
            std::abort();
    }
    return 0;
}
