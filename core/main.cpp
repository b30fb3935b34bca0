/*
 * Turns the command line into a run of the game, a designer's preview, a single battle or the
 * engine demo. main answers help and version first, parses the rest into a CommandLine, then sets
 * up what the run will need: factories, the battle's store, the start scene and the view.
 * GameLauncher reads the same CommandLine during the launch step and chooses between script, map,
 * battle and the normal start. Apart from help and version, the exit code is 2 for a refused
 * command line, 1 for a setup that failed before the run, and otherwise what the run returned.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "combat/BattleFiles.h"
#include "combat/Combat.h"
#include "combat_ui/CombatLayer.h"
#include "combat_ui/ScreenPresenter.h"
#include "core/AppDelegate.h"
#include "core/EngineDemo.h"
#include "core/InstallationSettings.h"
#include "core/MapPreview.h"
#include "core/ProgramOptions.h"
#include "core/SceneLayers.h"
#include "menus/MenuCatalog.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/InstantActions.h"
#include "platform/RenderView.h"
#include "platform/Scene.h"
#include "script/NoticeWidget.h"
#include "script/ScriptPreview.h"
#include "script/ScriptStateHooks.h"
#include "title/MainLayer.h"

namespace {

constexpr const char* Program = "lodestar";
// Printed whole for --help and for an unknown option; a bad value or a wrong combination gets a
// single line from parse instead.
constexpr const char* Usage =
    "usage: lodestar [--data DIR] [--home DIR] [--size WxH] [--engine-demo | --script FILE]\n"
    "       lodestar --scene FILE [--entry N] [--slot N] ...\n"
    "       lodestar --map FILE [--scale S] [--collision] ...\n"
    "       lodestar --menu NAME [--scene FILE] [--slot N] ...\n"
    "       lodestar --headless [--frames N] [--screenshot FILE] [--size WxH] ...\n"
    "Plays Lodestar in a window (mouse, keys or a gamepad).\n"
    "  --data DIR        the folder that holds data/ (or data/ itself); default beside the program\n"
    "  --home DIR        where the saved games and settings live; default $XDG_DATA_HOME/lodestar\n"
    "  --size WxH        the window's size (for example 1136x640); default the size chosen on\n"
    "                    the settings screen, kept in settings.json in the --home folder\n"
    "  --engine-demo     shows the engine at work instead of the game (F11: full screen)\n"
    "  --script FILE     runs the story step of a JSON file (a dialogue, a choice...) over an\n"
    "                    empty scene, on a new game; ends when the step has finished\n"
    "  --battle BATTLE.json (--party GAME.json | --slot N)\n"
    "                    fights one battle (the files lodestar-sim reads) and ends with it\n"
    "  --headless        runs without a window: N frames of 1/60 s (default 1), the last one\n"
    "                    written to FILE as PNG\n"
    "  --scene FILE      starts on a scene file (data/scenes/X.dat) with the new game's party\n"
    "  --entry N         ... at the map's entry point N (default: the first one)\n"
    "  --slot N          ... with the party of save slot N instead\n"
    "  --map FILE        shows a whole tile map (data/maps/X.tmx) with its objects, the view\n"
    "                    as large as the map at scale S (default 1); --collision draws its\n"
    "                    walls, trigger areas and entry points over it\n"
    "  --menu NAME       opens a menu screen (acupoint, daily, exchange, forge, item, load, market,\n"
    "                    mission, pet, recharge, save, settings, shop, status, talent, tower) over\n"
    "                    the game scene (of the new game, or of --slot N, or on --scene FILE)\n"
    "  --help, --version\n";

// The options as parse read them; empty strings and -1 mean "not given". main later overwrites the
// size for a map preview or a headless run, so width and height end up as the size of the view and
// not only as what was typed.
struct CommandLine {
    bool headless = false;
    bool demo = false;
    long frames = -1;
    std::string screenshot;
    std::string script;
    int width = lodestar::RenderView::DEFAULT_WIDTH;
    int height = lodestar::RenderView::DEFAULT_HEIGHT;
    bool sizeGiven = false;
    std::string scene;
    // Entry id 0 is also the default, so it needs no mark of its own for "not given".
    long entry = 0;
    // The designer's battle test: a battle step and the party that fights it.
    std::string battle;
    std::string party;
    std::string menu;
    // Slot 0 is a real slot, so -1 stands for "no slot".
    long slot = -1;
    std::string map;  // a designer's preview of a whole tile map
    float mapScale = 1;
    bool mapCollision = false;
};

// Reads a decimal number from `low` to 1000000 and writes `out` only on success, so a refused text
// leaves the old value. The whole text must be used up: "12" passes, "12a" and "" do not. A number
// too long for a long comes back from strtol as the largest long and fails the upper limit. Null,
// which value() gives at the end of the command line, is refused too.
bool parseNumber(const char* text, long low, long& out) {
    if (!text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > 1000000) return false;
    out = v;
    return true;
}

// Splits "1136x640" into 1136 and 640: the first strtol must stop on the x, the second on the end
// of the text, so "1136x640x2" is refused. Both sides must lie from 16 to 8192, and `w` and `h`
// change only when both are good. `text` must not be null; the caller checks that.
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

// Fills `cl` from left to right, so a repeated option keeps its last value. Which options go
// together is checked after the loop, when all are known, so their order on the command line does
// not matter. False means the reason is already on standard error.
bool parse(int argc, char** argv, CommandLine& cl) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Moves `i` on to the value it returns, so it may be called only once per option; a second
        // call would swallow the next argument. Null means the command line ended.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (std::strcmp(arg, "--headless") == 0) {
            cl.headless = true;
        } else if (std::strcmp(arg, "--engine-demo") == 0) {
            cl.demo = true;
        } else if (std::strcmp(arg, "--frames") == 0) {
            const char* v = value();
            char* end = nullptr;
            cl.frames = v ? std::strtol(v, &end, 10) : -1;
            // `v` is tested first because `end` stays null when there is no value to read. An
            // empty text parses as 0 and falls to the lower limit.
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
        } else if (std::strcmp(arg, "--script") == 0) {
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr, "lodestar: --script needs a JSON file\n");
                return false;
            }
            cl.script = v;
        } else if (std::strcmp(arg, "--size") == 0) {
            const char* v = value();
            if (!v || !parseSize(v, cl.width, cl.height)) {
                std::fprintf(stderr, "lodestar: --size needs WIDTHxHEIGHT, for example 1136x640\n");
                return false;
            }
            cl.sizeGiven = true;
        } else if (std::strcmp(arg, "--map") == 0) {
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr,
                             "lodestar: --map needs a map file, for example data/maps/qingshi_town.tmx\n");
                return false;
            }
            cl.map = v;
        } else if (std::strcmp(arg, "--scale") == 0) {
            const char* v = value();
            char* end = nullptr;
            cl.mapScale = v ? std::strtof(v, &end) : 0;
            // The range test is written as a negated "inside" so that NaN, which strtof reads from
            // "nan", is refused as well; comparing for "too small or too large" would let it
            // through.
            if (!v || *end != '\0' || !(cl.mapScale >= 0.05f && cl.mapScale <= 4)) {
                std::fprintf(stderr, "lodestar: --scale needs a number from 0.05 to 4\n");
                return false;
            }
        } else if (std::strcmp(arg, "--collision") == 0) {
            cl.mapCollision = true;
        } else if (std::strcmp(arg, "--menu") == 0) {
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr, "lodestar: --menu needs a screen's name (%s)\n",
                             lodestar::MenuCatalog::names().c_str());
                return false;
            }
            cl.menu = v;
        } else if (std::strcmp(arg, "--scene") == 0) {
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr,
                             "lodestar: --scene needs a scene file, for example data/scenes/town.dat\n");
                return false;
            }
            cl.scene = v;
        } else if (std::strcmp(arg, "--entry") == 0) {
            if (!parseNumber(value(), 0, cl.entry)) {
                std::fprintf(stderr, "lodestar: --entry needs an entry point id (0 or more)\n");
                return false;
            }
        } else if (std::strcmp(arg, "--battle") == 0 || std::strcmp(arg, "--party") == 0) {
            // Both options share this branch; the letter after the two dashes, b or p, picks the
            // field to fill.
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr, "lodestar: %s needs a file name\n", arg);
                return false;
            }
            (arg[2] == 'b' ? cl.battle : cl.party) = v;
        } else if (std::strcmp(arg, "--slot") == 0) {
            if (!parseNumber(value(), 0, cl.slot)) {
                std::fprintf(stderr, "lodestar: --slot needs a save slot number (0 or more)\n");
                return false;
            }
        } else {
            // The code 2 that refuse answers is not needed here, as main returns 2 itself whenever
            // parse fails.
            lodestar::ProgramOptions::refuse(Program, Usage, (std::string("unknown option ") + arg).c_str());
            return false;
        }
    }
    if (cl.scene.empty() && cl.entry != 0) {
        std::fprintf(stderr, "lodestar: --entry goes with --scene\n");
        return false;
    }
    if (cl.scene.empty() && cl.battle.empty() && cl.menu.empty() && cl.slot >= 0) {
        std::fprintf(stderr, "lodestar: --slot goes with --scene, --menu or --battle\n");
        return false;
    }
    if (!cl.party.empty() && cl.battle.empty()) {
        std::fprintf(stderr, "lodestar: --party goes with --battle\n");
        return false;
    }
    // Exactly one source for the party is allowed. With neither given both sides are true, with
    // both given both are false, and equal sides are refused; only --party alone or --slot alone
    // makes them differ.
    if (!cl.battle.empty() && cl.party.empty() == (cl.slot < 0)) {
        std::fprintf(stderr, "lodestar: --battle needs either --party GAME.json or --slot N\n");
        return false;
    }
    if (cl.headless && cl.frames < 0) cl.frames = 1;  // a headless run always ends
    if (cl.map.empty() && (cl.mapScale != 1 || cl.mapCollision)) {
        std::fprintf(stderr, "lodestar: --scale and --collision go with --map\n");
        return false;
    }
    return true;
}

// The game; a designer's option starts it somewhere else than the title: the story step of a
// file (--script), or one battle that ends the program with it (--battle).
class GameLauncher : public lodestar::AppDelegate {
  public:
    explicit GameLauncher(const CommandLine& cl) : cl_(cl) {}

    // The base class launches first, and its failure ends the launch. When several of the options
    // are given, script comes before map and map before battle; with none of them the base class's
    // start stands.
    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        if (!cl_.script.empty()) return lodestar::ScriptPreview::start(cl_.script);
        if (!cl_.map.empty()) return lodestar::MapPreview::start(cl_.map, cl_.mapScale, cl_.mapCollision);
        if (!cl_.battle.empty()) return openBattle();
        return true;
    }

  private:
    bool openBattle() {
        using namespace lodestar;
        std::string error;
        // Kept in a field and not a local, because each rematch builds its combat from it again.
        starter_ = BattleFiles::readStarter(cl_.battle, error);
        // The short circuit keeps the party unread when the battle file failed, so `error` still
        // tells about the battle file. The slot is used only without a party file; parse has made
        // sure one of the two is there.
        const bool loaded = starter_ && (cl_.party.empty() ? BattleFiles::loadSlot(int(cl_.slot), error)
                                                           : BattleFiles::loadPartyFile(cl_.party, error));
        Ptr<CombatLayer> layer = loaded ? battleLayer() : nullptr;
        // One check covers all failures. When the files were read but no screen came out, `error`
        // is still empty and the general message is printed.
        if (!layer) {
            std::fprintf(stderr, "lodestar: cannot open the battle: %s\n",
                         error.empty() ? "the battle screen cannot be made" : error.c_str());
            return false;
        }
        Ptr<Scene> scene = Scene::create();
        scene->addChild(layer);
        layer->gameBegin();
        Director::getInstance()->replaceScene(scene);
        return true;
    }

    // The battle's screen. It ends the program when the battle is over (after the victory
    // screen's "continue", or leaving a defeat); fighting again puts a fresh battle in its place.
    lodestar::Ptr<lodestar::CombatLayer> battleLayer() {
        using namespace lodestar;
        // Every call makes a new Combat, so a rematch carries nothing over from the Combat object
        // that just ended.
        Ptr<Combat> combat = ScreenPresenter::createCombat(starter_);
        Ptr<CombatLayer> layer = combat ? CombatLayer::create(combat) : nullptr;
        if (!layer) return nullptr;
        // The argument is ignored: however the battle ended, the program ends with it. The title
        // handler does the same.
        layer->setEndHandler([](bool) { Director::getInstance()->end(); });
        layer->setTitleHandler([] { Director::getInstance()->end(); });
        // A raw pointer on purpose: the handler is stored in the layer, and a Ptr captured there
        // would make the layer hold itself alive. The handler also captures `this`, so the
        // launcher must outlive its layers.
        CombatLayer* old = layer.get();
        layer->setRefightHandler([this, old] {
            Ptr<Node> scene(old->getParent());
            // A layer without a parent is already off the screen, and there is nothing to swap.
            if (!scene) return;
            // The swap waits for the next frame: the pressed button belongs to the old screen.
            scene->runAction(CallFunc::create([this, scene, keep = Ptr<Node>(old)] {
                // The new screen is made before the old one goes, so a failure here leaves the old
                // one in place.
                Ptr<CombatLayer> fresh = battleLayer();
                if (!fresh) return;
                // `keep` holds the old layer through this call, even if the scene had the last
                // other reference to it.
                keep->removeFromParent();
                scene->addChild(fresh);
                fresh->gameBegin();
            }));
        });
        return layer;
    }

    // Null until openBattle has read the battle file.
    lodestar::Ptr<lodestar::FixedBattleStarter> starter_;
    // A reference, not a copy: the CommandLine must outlive the launcher, and changes main makes
    // after constructing it are seen here.
    const CommandLine& cl_;
};

}  // namespace

int main(int argc, char** argv) {
    // Asked first, so help and version work even next to options that parse would refuse.
    if (std::optional<int> answered = lodestar::ProgramOptions::answerStandard(argc, argv, Program, Usage))
        return *answered;
    // parse has no branch for --data and --home and refuses what it does not know, so they must be
    // dealt with before it runs.
    lodestar::FileUtils::getInstance().configure(argc, argv);
    CommandLine cl;
    if (!parse(argc, argv, cl)) return 2;
    // A headless run (tests, CI, screenshots) has no speakers either: play into the silent device
    // unless the caller chose a driver.
    if (cl.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The story's boxes answer the player state; the title screen opens the game, and the notice
    // board greets it.
    lodestar::ScriptStateHooks::install();
    lodestar::MainLayer::registerFactory();
    lodestar::SceneFactories::get().noticeWidget = [] { return lodestar::NoticeWidget::create(); };
    // A party file is fought from a store of its own, so the player's saves stay untouched.
    lodestar::BattleFiles::PrivateStore battleStore;
    // `battleStore` is declared outside this block so that it lasts through the run. With --slot
    // the block is skipped, as that party comes from a save slot.
    if (!cl.party.empty()) {
        std::string error;
        if (!lodestar::BattleFiles::makePrivateStore(battleStore, error)) {
            std::fprintf(stderr, "lodestar: %s\n", error.c_str());
            return 1;
        }
    }
    // The platform makes the application object first; its construction hands the storage codec
    // the first key pieces.
    GameLauncher game(cl);
    // With --menu alone the scene path stays empty and the entry 0. The slot is set only when one
    // was given: --slot 3 gives 3, otherwise it stays nullopt, and -1 is never passed on.
    if (!cl.scene.empty() || !cl.menu.empty()) {
        lodestar::AppDelegate::StartScene start{cl.scene, int(cl.entry), std::nullopt, cl.menu};
        if (cl.slot >= 0) start.slot = int(cl.slot);
        game.setStartScene(start);
    }
    // The platform side: a headless run installs its offscreen view before the launch step, a
    // windowed run with --size its window; otherwise the launch step makes the default window.
    auto* director = lodestar::Director::getInstance();
    // A map preview shows the whole map: the view takes the map's size at the chosen scale.
    if (!cl.map.empty()) {
        std::string error;
        if (!lodestar::MapPreview::frameSize(cl.map, cl.mapScale, cl.width, cl.height, error)) {
            std::fprintf(stderr, "lodestar: %s\n", error.c_str());
            return 1;
        }
        // The cap is the same 8192 that parseSize allows: a map that comes to 10000 by 3000 gets a
        // view of 8192 by 3000.
        cl.width = std::min(cl.width, 8192);
        cl.height = std::min(cl.height, 8192);
        // Marks the size as settled; otherwise the next block would replace it in a headless run,
        // and a windowed run would not build its view here.
        cl.sizeGiven = true;
    }
    // Without --size a headless run draws the frame of the window the player chose.
    if (cl.headless && !cl.sizeGiven) {
        std::string error;
        lodestar::InstallationSettings::Display display = lodestar::InstallationSettings::readDisplay(&error);
        // A settings error is only reported; the run goes on with the size that came back.
        if (!error.empty()) std::fprintf(stderr, "lodestar: %s\n", error.c_str());
        cl.width = display.width;
        cl.height = display.height;
    }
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
    // Still -1 in a windowed run without --frames.
    options.frames = cl.frames;
    options.screenshot = cl.screenshot;
    int code;
    // The demo takes precedence over the other modes: `game` has been constructed by now but is
    // not run.
    if (cl.demo) {
        lodestar::EngineDemo demo;
        code = demo.run(options);
    } else {
        code = game.run(options);
    }
    // Called while `game`, the private store and `cl` still exist, since a battle layer's rematch
    // handler points at `game`.
    director->reset();
    return code;
}
