#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/AppDelegate.h"
#include "core/EngineDemo.h"
#include "core/ProgramOptions.h"
#include "core/SceneLayers.h"
#include "menus/MenuCatalog.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/RenderView.h"

namespace {

constexpr const char* Program = "lodestar";
constexpr const char* Usage =
    "usage: lodestar [--data DIR] [--home DIR] [--size WxH] [--engine-demo]\n"
    "       lodestar --menu NAME [--slot N] ...\n"
    "       lodestar --headless [--frames N] [--screenshot FILE] [--size WxH] ...\n"
    "Plays Lodestar in a window (mouse, keys or a gamepad).\n"
    "  --data DIR        the folder that holds data/ (or data/ itself); default beside the program\n"
    "  --home DIR        where the saved games and settings live; default $XDG_DATA_HOME/lodestar\n"
    "  --size WxH        the window's size (for example 1136x640)\n"
    "  --engine-demo     shows the engine at work instead of the game (F11: full screen)\n"
    "  --headless        runs without a window: N frames of 1/60 s (default 1), the last one\n"
    "                    written to FILE as PNG\n"
    "  --menu NAME       opens a menu screen (market, shop) over the new game's scene\n"
    "  --slot N          ... over the scene of save slot N instead\n"
    "  --help, --version\n";

struct CommandLine {
    bool headless = false;
    bool demo = false;
    long frames = -1;
    std::string screenshot;
    int width = lodestar::RenderView::DEFAULT_WIDTH;
    int height = lodestar::RenderView::DEFAULT_HEIGHT;
    bool sizeGiven = false;
    std::string menu;
    long slot = -1;
};

bool parseSize(const char* text, int& w, int& h) {
    char* end = nullptr;
    long a = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    long b = std::strtol(second, &end, 10);
    if (end == second || *end != '\0' || a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = int(a);
    h = int(b);
    return true;
}

bool parse(int argc, char** argv, CommandLine& cl) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (std::strcmp(arg, "--headless") == 0) {
            cl.headless = true;
        } else if (std::strcmp(arg, "--engine-demo") == 0) {
            cl.demo = true;
        } else if (std::strcmp(arg, "--frames") == 0) {
            const char* v = value();
            char* end = nullptr;
            cl.frames = v ? std::strtol(v, &end, 10) : -1;
            if (!v || *end != '\0' || cl.frames < 1) {
                std::fprintf(stderr, "lodestar: --frames needs a positive number\n");
                return false;
            }
        } else if (std::strcmp(arg, "--screenshot") == 0) {
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr, "lodestar: --screenshot needs a file name\n");
                return false;
            }
            cl.screenshot = v;
        } else if (std::strcmp(arg, "--size") == 0) {
            const char* v = value();
            if (!v || !parseSize(v, cl.width, cl.height)) {
                std::fprintf(stderr, "lodestar: --size needs WIDTHxHEIGHT, for example 1136x640\n");
                return false;
            }
            cl.sizeGiven = true;
        } else if (std::strcmp(arg, "--menu") == 0) {
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr, "lodestar: --menu needs a screen's name (%s)\n",
                             lodestar::MenuCatalog::names().c_str());
                return false;
            }
            cl.menu = v;
        } else if (std::strcmp(arg, "--slot") == 0) {
            const char* v = value();
            char* end = nullptr;
            cl.slot = v ? std::strtol(v, &end, 10) : -1;
            if (!v || end == v || *end != '\0' || cl.slot < 0 || cl.slot > 1000) {
                std::fprintf(stderr, "lodestar: --slot needs a save slot number\n");
                return false;
            }
        } else {
            lodestar::ProgramOptions::refuse(Program, Usage, (std::string("unknown option ") + arg).c_str());
            return false;
        }
    }
    if (cl.slot >= 0 && cl.menu.empty()) {
        std::fprintf(stderr, "lodestar: --slot goes with --menu\n");
        return false;
    }
    if (cl.headless && cl.frames < 0) cl.frames = 1;  // a headless run always ends
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> answered = lodestar::ProgramOptions::answerStandard(argc, argv, Program, Usage))
        return *answered;
    lodestar::FileUtils::getInstance().configure(argc, argv);
    CommandLine cl;
    if (!parse(argc, argv, cl)) return 2;
    // A headless run (tests, CI, screenshots) has no speakers either: play into the silent device
    // unless the caller chose a driver.
    if (cl.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The platform makes the application object first; its construction hands the storage codec
    // the first key pieces.
    lodestar::AppDelegate game;
    // The platform side: a headless run installs its offscreen view before the launch step, a
    // windowed run with --size its window; otherwise the launch step makes the default window.
    auto* director = lodestar::Director::getInstance();
    if (cl.headless || cl.sizeGiven) {
        auto view = cl.headless ? lodestar::RenderView::createHeadless(cl.width, cl.height)
                                : lodestar::RenderView::createWithSize("Lodestar", cl.width, cl.height);
        if (!view) {
            std::fprintf(stderr, "lodestar: cannot create the %s view\n",
                         cl.headless ? "headless" : "window");
            return 1;
        }
        director->setRenderView(view);
    }
    lodestar::Application::RunOptions options;
    options.frames = cl.frames;
    options.screenshot = cl.screenshot;
    int code;
    if (cl.demo) {
        lodestar::EngineDemo demo;
        code = demo.run(options);
    } else {
        // Until the title screen exists the title scene is empty: say so rather than leave a
        // player looking at a black window.
        if (!cl.menu.empty()) {
            lodestar::AppDelegate::StartMenu start{cl.menu, std::nullopt};
            if (cl.slot >= 0) start.slot = int(cl.slot);
            game.setStartMenu(std::move(start));
        } else if (!lodestar::SceneFactories::get().mainLayer)
            std::printf(
                "Lodestar: the title screen is not built yet, so the window stays dark; "
                "close it, or run with --engine-demo to see the engine at work.\n");
        code = game.run(options);
    }
    director->reset();
    return code;
}
