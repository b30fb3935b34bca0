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

#include "core/ProgramOptions.h"
#include "tools/assetgen/AssetGenerator.h"

namespace {

// The text is printed by hand-kept wording: an option added to the loop in main() has to be added
// here too, or nobody learns of it.
constexpr const char* Usage =
    "usage: assetgen --manifest manifest.json [--data DIR] [--out DIR] [--sheet sheet.png [--sheet-filter "
    "TEXT]]\n"
    "                [--no-audio] [--sound-cache DIR] [--brush-font FILE] [--plain-font FILE]\n"
    "Draws, packs and synthesises every picture, atlas, number font, particle system, sound and tune\n"
    "of the game into DIR/data/ (deterministic: the same input gives the same bytes).\n"
    "  --data DIR        the game data whose named pictures and sounds are drawn too\n"
    "  --sheet FILE      a contact sheet of every picture (or of those whose name holds TEXT)\n"
    "  --no-audio        pictures only\n"
    "  --sound-cache DIR sounds this generator made from the same recipe before are taken from DIR\n"
    "  --brush-font, --plain-font  the fonts words and digits are drawn in\n"
    "  --help, --version\n";

}  // namespace

// Exit status is 0 when the run succeeds and 1 when fonts or generation fail; for refused or
// standard options ProgramOptions supplies it.
int main(int argc, char** argv) {
    using lodestar::ProgramOptions;
    // Runs before the loop, which has no branch for --help or --version and would refuse them as
    // unknown.
    if (std::optional<int> answered = ProgramOptions::answerStandard(argc, argv, "assetgen", Usage))
        return *answered;
    lodestar::assetgen::AssetGenerator::Options opt;
    opt.brushFont = "/usr/share/fonts/truetype/arphic/ukai.ttc";
    opt.plainFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i onto it, so the loop does not read "build" in "--out
        // build" as an option. At the end of the line it gives an empty string, so a trailing
        // --manifest is refused below.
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
        else
            return ProgramOptions::refuse("assetgen", Usage, ("unknown option " + a).c_str());
    }
    // A sheet alone is enough: either --out or --sheet gives the run something to write.
    if (opt.manifest.empty() || (opt.outRoot.empty() && opt.sheet.empty()))
        return ProgramOptions::refuse("assetgen", Usage, "give --manifest and --out or --sheet");
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: %s\n", TTF_GetError());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    std::string error;
    bool ok;
    {
        // The inner scope destroys the generator before TTF_Quit(), since fonts must be closed
        // while SDL_ttf is still running.
        lodestar::assetgen::AssetGenerator gen;
        ok = gen.run(opt, error);
    }
    TTF_Quit();
    if (!ok) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    // The steady clock keeps the time right even if the system clock is set during the run.
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: done in %.1f s\n", secs);
    return 0;
}
