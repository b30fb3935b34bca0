#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Geometry.h"

namespace lodestar::test {

// Writes an RGBA PNG of w x h pixels whose pixel (x, y) (y from the top) is colour(x, y).
inline void writePng(const std::string& path, int w, int h, const std::function<Color4B(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = colour(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

}  // namespace lodestar::test
