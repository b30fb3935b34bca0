#pragma once

// Frames as pixels, and the one comparison of a frame with a stored reference picture.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// Every pixel of a picture, rows from the top.
struct Frame {
    int width = 0, height = 0;
    std::vector<Color4B> pixels;
    Color4B at(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

// The picture in a PNG file; an empty frame when it cannot be read.
inline Frame loadPng(const std::string& path) {
    Frame f;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return f;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return f;
    f.width = s->w;
    f.height = s->h;
    f.pixels.resize(size_t(f.width * f.height));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            f.pixels[size_t(y * f.width + x)] = Color4B(p[0], p[1], p[2], p[3]);
        }
    SDL_FreeSurface(s);
    return f;
}

inline void savePng(const Frame& f, const std::string& path) {
    writePng(path, f.width, f.height, [&](int x, int y) { return f.at(x, y); });
}

// Whether `frame` matches the reference PNG: no more than `maxDifferingShare` of the pixels may
// have a channel more than `tolerance` away (anti-aliased edges vary a little between renderer
// versions; shapes may not). On a mismatch the frame and a difference picture (differing pixels
// red over the frame in grey) are written to <build>/screenshots/<reference name>.actual.png and
// .diff.png. With LODESTAR_UPDATE_REFERENCES=1 the frame becomes the reference instead.
inline ::testing::AssertionResult matchesReference(const Frame& frame, const std::string& referencePath,
                                                   int tolerance = 8, double maxDifferingShare = 0.01) {
    if (const char* update = std::getenv("LODESTAR_UPDATE_REFERENCES"); update && *update == '1') {
        savePng(frame, referencePath);
        return ::testing::AssertionSuccess() << "reference written: " << referencePath;
    }
    Frame ref = loadPng(referencePath);
    std::string problem;
    long differing = 0;
    Frame diff = frame;
    if (ref.pixels.empty()) {
        problem = "missing or unreadable reference " + referencePath;
    } else if (ref.width != frame.width || ref.height != frame.height) {
        problem = "the frame is " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                  ", the reference " + std::to_string(ref.width) + "x" + std::to_string(ref.height);
    } else {
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            Color4B a = frame.pixels[i], b = ref.pixels[i];
            bool off = std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
                       std::abs(a.b - b.b) > tolerance || std::abs(a.a - b.a) > tolerance;
            auto grey = uint8_t((a.r * 299 + a.g * 587 + a.b * 114) / 4000);  // dimmed
            diff.pixels[i] = off ? Color4B(255, 0, 0, 255) : Color4B(grey, grey, grey, 255);
            differing += off;
        }
        if (double(differing) > maxDifferingShare * double(frame.pixels.size()))
            problem = std::to_string(differing) + " of " + std::to_string(frame.pixels.size()) +
                      " pixels differ by more than " + std::to_string(tolerance) + " from " + referencePath;
    }
    if (problem.empty()) return ::testing::AssertionSuccess();
    std::filesystem::path dir = std::filesystem::path(buildDir()) / "screenshots";
    std::filesystem::create_directories(dir);
    std::string stem = (dir / std::filesystem::path(referencePath).stem()).string();
    savePng(frame, stem + ".actual.png");
    if (!ref.pixels.empty() && differing > 0) savePng(diff, stem + ".diff.png");
    return ::testing::AssertionFailure()
           << problem << "; the frame is in " << stem << ".actual.png"
           << (differing > 0 ? " and the difference in " + stem + ".diff.png" : "");
}

}  // namespace lodestar::test
