// assetgen: draws, packs and synthesises every picture, atlas, number font, particle system,
// sound and tune the game loads, from manifest.json, into <out>/data/.
//
//   assetgen --manifest tools/assetgen/manifest.json [--data data] [--out build] [--sheet sheet.png
//   [--sheet-filter text]]
//   [--no-audio] [--sound-cache dir]
//            [--brush-font ukai.ttc] [--plain-font wqy-zenhei.ttc]

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tools/assetgen/AssetGenerator.h"

int main(int argc, char** argv) {
    lodestar::assetgen::AssetGenerator::Options opt;
    opt.brushFont = "/usr/share/fonts/truetype/arphic/ukai.ttc";
    opt.plainFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--manifest")
            opt.manifest = value();
        else if (a == "--data")
            opt.dataDir = value();
        else if (a == "--out")
            opt.outRoot = value();
        else if (a == "--sheet")
            opt.sheet = value();
        else if (a == "--sheet-filter")
            opt.sheetFilter = value();
        else if (a == "--brush-font")
            opt.brushFont = value();
        else if (a == "--plain-font")
            opt.plainFont = value();
        else if (a == "--no-audio")
            opt.audio = false;
        else if (a == "--sound-cache")
            opt.soundCache = value();
        else {
            std::fprintf(stderr, "assetgen: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (opt.manifest.empty() || (opt.outRoot.empty() && opt.sheet.empty())) {
        std::fprintf(stderr,
                     "usage: assetgen --manifest manifest.json [--data dir] [--out dir] [--sheet sheet.png] "
                     "[--no-audio] [--sound-cache dir]\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: %s\n", TTF_GetError());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    std::string error;
    bool ok;
    {
        lodestar::assetgen::AssetGenerator gen;
        ok = gen.run(opt, error);
    }
    TTF_Quit();
    if (!ok) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: done in %.1f s\n", secs);
    return 0;
}
