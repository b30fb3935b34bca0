/*
 * Plays the game with random input for a set length of game time and stops it when it no longer
 * responds or its memory grows too far. run() installs the signal handlers and gives the game loop
 * frame() as its before-frame hook; frame() counts time, consults the watch, carries on a press
 * already begun and otherwise picks the next input. Time is counted in frames at 60 a second, not
 * by the clock. The latest inputs stay in a report reached through a global pointer, so a crash
 * handler and a stop by the watch print the same history.
 */
#include "core/Monkey.h"

#include <SDL.h>
#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "core/AppDelegate.h"
#include "core/MainScene.h"
#include "platform/Button.h"
#include "platform/Director.h"
#include "platform/Entropy.h"
#include "platform/Scene.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
// Predefined macros are tried first. The __has_feature question sits in an #if of its own, because
// a preprocessor without it could not parse the call.
#define LODESTAR_MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define LODESTAR_MONKEY_SANITIZED 1
#endif
#endif
#ifdef LODESTAR_MONKEY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace lodestar {

// Called at intervals with the game time since the last call. Memory is judged before control, so
// growth wins when both would apply.
MonkeyWatch::Verdict MonkeyWatch::observe(double dt, bool inputHeard, bool running, size_t residentBytes) {
    seconds_ += dt;
    // One heard input or one running thing sets this back to zero: only an unbroken silence adds
    // up to lost control.
    deaf_ = inputHeard || running ? 0 : deaf_ + dt;
    // Zero means that no reading was taken this time, so the peaks and the last value stay.
    if (residentBytes) {
        last_ = residentBytes;
        if (seconds_ <= StartSeconds) {
            startPeak_ = std::max(startPeak_, residentBytes);
        } else {
            laterPeak_ = std::max(laterPeak_, residentBytes);
            // The first phase sets the yardstick and later readings are held against it. With a
            // GrowthAllowed of 0.1 and a start peak of 200 MiB, 220 MiB passes and 221 MiB is
            // growth.
            if (startPeak_ && double(residentBytes) > double(startPeak_) * (1 + GrowthAllowed))
                return Verdict::MemoryGrowth;
        }
    }
    return deaf_ >= LostControlSeconds ? Verdict::LostControl : Verdict::Playing;
}

namespace {

constexpr int FrameRate = 60;
constexpr int WatchFrames = 10;   // input and running things looked at every sixth of a second
// Must stay a multiple of WatchFrames: memory is read only inside the watch step, so 30 gives a
// reading at each third one.
constexpr int MemoryFrames = 30;  // the resident size every half second

}  // namespace

// What a fatal signal or a sanitizer's death prints: kept ready as plain bytes, since the handler
// may only write().
struct MonkeyReport {
    char header[160] = {};
    // A ring: input number n sits in slot n % Remembered, and `count` goes on growing past the
    // size of the ring.
    std::array<std::array<char, Monkey::LineSize>, Monkey::Remembered> lines{};
    std::atomic<size_t> count{0};
    std::atomic<bool> printed{false};
    // The type the language lets a signal handler write; frame() reads it and does the real
    // stopping.
    volatile std::sig_atomic_t interrupted = 0;
};

namespace {

// The report of the soak that runs: a signal handler finds it nowhere else.
std::atomic<MonkeyReport*> g_report{nullptr};

// write() may take only part of the text, so the rest is offered again; an error gives up, as
// there is nowhere left to report it.
void writeText(const char* text) {
    size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t w = ::write(STDERR_FILENO, text, n);
        if (w <= 0) return;
        text += w;
        n -= size_t(w);
    }
}

// The seed and the last inputs, oldest first; once only (a sanitizer's death may be followed by
// the abort it asks for).
void printReport(const char* why) {
    MonkeyReport* r = g_report.load();
    // exchange() lets only the first caller through, even if a second signal arrives while the
    // report is being printed.
    if (!r || r->printed.exchange(true)) return;
    writeText(r->header);
    writeText(why);
    writeText("; the last inputs, oldest first:\n");
    size_t count = r->count.load();
    // With a ring of 4 and a count of 6, first is 2 and the loop reads slots 2, 3, 0, 1: the four
    // latest inputs in order.
    size_t first = count > Monkey::Remembered ? count - Monkey::Remembered : 0;
    for (size_t i = first; i < count; ++i) {
        writeText("  ");
        writeText(r->lines[i % Monkey::Remembered].data());
        writeText("\n");
    }
}

// After the report the default action is put back and the signal raised again, so the process
// still ends by that signal and its parent sees the true cause.
void onFatalSignal(int signal) {
    const char* name = signal == SIGSEGV   ? "a segmentation fault (SIGSEGV)"
                       : signal == SIGABRT ? "an abort (SIGABRT)"
                       : signal == SIGFPE  ? "an arithmetic fault (SIGFPE)"
                       : signal == SIGBUS  ? "a bus error (SIGBUS)"
                                           : "an illegal instruction (SIGILL)";
    printReport(name);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Only sets a flag: the next frame() ends the loop in the normal way, so the summary is still
// printed.
void onInterrupt(int) {
    if (MonkeyReport* r = g_report.load()) r->interrupted = 1;
}

#ifdef LODESTAR_MONKEY_SANITIZED
void onSanitizerDeath() {
    printReport("a sanitizer's report (above)");
}
#endif

#ifdef LODESTAR_MONKEY_SANITIZED
// The sanitizer reports memory faults itself (and then calls onSanitizerDeath); an abort or an
// illegal instruction is left to the monkey.
constexpr int FatalSignals[] = {SIGABRT, SIGILL};
#else
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
#endif

// The node's dynamic class, without the namespace: "lodestar::MainScene" becomes "MainScene". The
// demangler allocates with malloc, hence std::free; if it fails, the raw type name is used.
std::string className(const Node& node) {
    const std::type_info& type = typeid(node);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    std::string name = status == 0 && plain ? plain.get() : type.name();
    const std::string ns = "lodestar::";
    for (size_t at; (at = name.find(ns)) != std::string::npos;)
        name.erase(at, ns.size());
    return name;
}

// The buttons a finger could press now, in drawing order (the front-most last).
void collectButtons(Node* node, const Rect& screen, std::vector<Button*>& out) {
    if (!node->isVisible()) return;
    // Sorting puts the children in drawing order. Those with a negative z are drawn before their
    // parent and the others after it, so the button itself is added between the two loops.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectButtons(children[i].get(), screen, out);
    if (auto* b = dynamic_cast<Button*>(node); b && b->isEnabled() && b->isRunning()) {
        Size s = b->getContentSize();
        Vec2 centre = b->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
        // The tap will land on the centre, so a button counts only if its centre is on the screen
        // and passes its own hit test.
        if (screen.containsPoint(centre) && b->hitTest(centre)) out.push_back(b);
    }
    for (; i < children.size(); ++i)
        collectButtons(children[i].get(), screen, out);
}

Vec2 centreOf(const Node& node) {
    Size s = node.getContentSize();
    return node.convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

}  // namespace

// Adding 0.5 rounds to the nearest frame: 0.99 s is 59.4 frames and becomes 59.
Monkey::Monkey(double seconds, uint32_t seed)
    : seconds_(seconds), seed_(seed), framesLeft_(long(seconds * FrameRate + 0.5)), random_(seed) {}

Monkey::~Monkey() {
    // Only the monkey whose report is installed may undo the handlers. The pointer is cleared
    // before the members are freed, so a later signal finds null instead of a dead report.
    if (g_report.load() != report_.get()) return;
    for (int s : FatalSignals)
        std::signal(s, SIG_DFL);
    g_report = nullptr;
}

// The second figure of statm is the resident size in pages: 25600 pages of 4096 bytes are 100 MiB.
// Where the file is missing or unreadable the answer is 0, which the watch takes as no reading.
size_t Monkey::residentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    long page = sysconf(_SC_PAGESIZE);
    return read == 2 && page > 0 ? size_t(resident) * size_t(page) : 0;
}

int Monkey::run(AppDelegate& game) {
    // The game's own rolls (battles, drops, the notice's hints) follow the seed too.
    setDeterministicEntropy(seed_);
    // The report and its header must be ready before the handlers go in, since a handler can only
    // print what is already there.
    report_ = std::make_unique<MonkeyReport>();
    g_report = report_.get();
    std::snprintf(report_->header, sizeof report_->header,
                  "lodestar: the monkey (--monkey %g --seed %u) stopped on ", seconds_, unsigned(seed_));
    for (int s : FatalSignals)
        std::signal(s, onFatalSignal);
#ifdef LODESTAR_MONKEY_SANITIZED
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
    Application::RunOptions options;
    options.beforeFrame = [this] { frame(); };
    // The window system made its own Ctrl-C handler at start; a soak ends on Ctrl-C with its summary.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    int code = game.run(options);
    Director* director = Director::getInstance();
    // Leaving from the title ends the program; the player starts it again.
    while (code == 0 && failure_.empty() && framesLeft_ > 0 && !report_->interrupted) {
        // The loop ended with time left and no failure. A fresh title scene runs under the same
        // hook, and the frame count, the watch and the remembered inputs carry on.
        quitByGame_ = true;
        remember("the game ended; it starts again on the title");
        director->replaceScene(MainScene::create());
        director->run(-1, options.beforeFrame);
    }
    printSummary();
    // The game's own error code comes first, then 3 for a failure found by the watch. An
    // interrupted soak gives 130, the customary code for Ctrl-C (128 + 2), for SIGTERM too.
    if (code != 0) return code;
    if (!failure_.empty()) return 3;
    return report_->interrupted ? 130 : 0;
}

// One step before each frame. At most one input is in progress: while pending_ holds a press
// nothing new is chosen, and once it is over the idle frames are counted down first.
void Monkey::frame() {
    Director* director = Director::getInstance();
    if (report_->interrupted) return stop(nullptr);
    // With 60 frames left, 60 are played and the 61st call stops. The count is then below zero,
    // which also keeps run() from starting the game again.
    if (framesLeft_-- <= 0) return stop(nullptr);
    ++frames_;
    if (frames_ % WatchFrames == 0) {
        bool heard = director->getEventDispatcher()->canHearInput();
        // Actions, timers and a scene change count as life, so a cutscene that ignores input is
        // not taken for lost control.
        bool running = director->getActionManager()->getNumberOfRunningActions() > 0 ||
                       director->getScheduler()->getNumberOfActiveTimers() > 0 || director->isChangingScene();
        size_t resident = frames_ % MemoryFrames == 0 ? residentBytes() : 0;
        // Each call stands for 10/60 s, so six of them make one second of the watch's time.
        switch (watch_.observe(double(WatchFrames) / FrameRate, heard, running, resident)) {
            case MonkeyWatch::Verdict::LostControl:
                return stop("lost control (for a minute no input could reach a listener while nothing ran)");
            case MonkeyWatch::Verdict::MemoryGrowth:
                return stop(
                    "memory growth (resident memory more than 10 % above its peak of the first "
                    "five minutes)");
            case MonkeyWatch::Verdict::Playing:
                break;
        }
    }
    if (frames_ % MemoryFrames == 0) noteScreens();
    if (pending_.kind == Pending::Kind::None) {
        // An idle count of 2 lets two frames pass and sends the next input on the third.
        if (idleFrames_-- > 0) return;
        nextInput();
        return;
    }
    // A key held for 10 frames goes down now and comes up on the tenth frame after.
    if (--pending_.framesLeft > 0) return;
    if (pending_.kind == Pending::Kind::Key) {
        pushKey(false, pending_.key);
        pending_ = Pending{};
        return;
    }
    // A touch goes on: one move a frame, then it lifts at the last point.
    const Vec2 p = pending_.path[pending_.at++];
    // A tap has a single point, so it lifts at once here; a drag of 5 points gives four moves and
    // then the lift.
    if (pending_.at < pending_.path.size()) {
        director->handleTouch(TouchPhase::Moved, 0, p);
        pending_.framesLeft = 1;
    } else {
        director->handleTouch(TouchPhase::Ended, 0, p);
        pending_ = Pending{};
    }
}

void Monkey::nextInput() {
    ++inputs_;
    // Mostly quick, now and then a pause that lets a battle or a story step run by itself.
    idleFrames_ = chance() < 0.05 ? between(60, 300) : between(2, 20);
    // One roll against rising limits: 50 % a button, 10 % any point, 6 % a drag, 18 % an arrow, 8
    // % confirm, 4 % back and 4 % menu. A roll of 0.63 is a drag.
    const double r = chance();
    if (r < 0.50)
        tapButton();
    else if (r < 0.60)
        tapSomething();
    else if (r < 0.66)
        drag();
    else if (r < 0.84) {
        static constexpr std::pair<int, const char*> Arrows[] = {
            {SDLK_UP, "up"}, {SDLK_DOWN, "down"}, {SDLK_LEFT, "left"}, {SDLK_RIGHT, "right"}};
        const auto& [code, name] = Arrows[between(0, 3)];
        key(code, name, between(10, 120));  // held: a walk on the map, a few steps in a list
    } else if (r < 0.92)
        key(SDLK_RETURN, "confirm", between(1, 3));
    else if (r < 0.96)
        key(SDLK_ESCAPE, "back", between(1, 3));
    else
        key(SDLK_MENU, "menu", between(1, 3));
}

void Monkey::tapSomething() {
    Vec2 p = randomPoint();
    remember("tap (%.0f, %.0f)", p.x, p.y);
    touchDown(p, nullptr);
}

// Falls back to a random point when there is no scene, the scene is changing or no button can be
// pressed, so a turn still gives an input.
void Monkey::tapButton() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene || director->isChangingScene()) return tapSomething();
    // A cover that has left the screen or belongs to another scene no longer blocks anything and
    // is forgotten.
    if (cover_ && (!cover_->isRunning() || cover_->getScene() != scene)) cover_ = nullptr;
    // Four times in five the covering node is tried first, since it took an earlier tap; the rest
    // still go to the buttons, in case it does not cover them all.
    if (cover_ && chance() < 0.8 && tapCoverPiece()) return;
    std::vector<Button*> buttons;
    collectButtons(scene, Rect(director->getVisibleOrigin(), director->getVisibleSize()), buttons);
    if (buttons.empty()) return tapSomething();
    Button* b = buttons[size_t(between(0, int(buttons.size()) - 1))];
    const Node* owner = b->getParent();
    Vec2 p = centreOf(*b);
    // Written down before the touch, so that a crash caused by it shows this tap last, and while
    // the button and its parent can still be named.
    remember("tap %s (tag %d in %s) at (%.0f, %.0f)", className(*b).c_str(), b->getTag(),
             owner ? className(*owner).c_str() : "nothing", p.x, p.y);
    touchDown(p, b);
}

// Walks the cover's visible tree with a stack of its own and picks one node whose centre can be
// hit; the cover itself may be chosen. False when there is none, and tapButton() then tries the
// buttons.
bool Monkey::tapCoverPiece() {
    Director* director = Director::getInstance();
    const Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    std::vector<Node*> pieces;
    std::vector<Node*> open = {cover_.get()};
    while (!open.empty()) {
        Node* n = open.back();
        open.pop_back();
        Vec2 c = centreOf(*n);
        if (n->getContentSize().width > 0 && screen.containsPoint(c) && n->hitTest(c)) pieces.push_back(n);
        // An invisible child is left out together with all that hangs below it.
        for (const auto& child : n->getChildren())
            if (child->isVisible()) open.push_back(child.get());
    }
    if (pieces.empty()) return false;
    Node* piece = pieces[size_t(between(0, int(pieces.size()) - 1))];
    Vec2 p = centreOf(*piece);
    remember("tap %s (tag %d in %s) at (%.0f, %.0f)", className(*piece).c_str(), piece->getTag(),
             className(*cover_).c_str(), p.x, p.y);
    touchDown(p, piece);
    return true;
}

// The finger goes down; when a tap meant for `target` was taken by something that is neither the
// target nor around it, that something covers the screen.
void Monkey::touchDown(Vec2 p, Node* target) {
    Director* director = Director::getInstance();
    // The finger stays down for 1 to 8 frames. The path holds only the touch point, so frame()
    // lifts it there.
    pending_ = Pending{Pending::Kind::Touch, between(1, 8), {p}, 0, 0};
    Ptr<Node> keep(target);  // the touch may take it off the screen
    director->handleTouch(TouchPhase::Began, 0, p);
    if (!target) return;
    // The first claimant that still has a node decides, and the return at the end of the body
    // leaves the others unread.
    for (EventListenerTouchOneByOne* l : director->getEventDispatcher()->getTouchClaimants(0)) {
        // A listener whose node left with the touch (a pop-up closed by it) is no cover.
        Node* owner = l->isRegistered() ? l->getAssociatedNode() : nullptr;
        if (!owner) continue;
        bool related = false;
        // Climbs from the target to the root: a claimant found on the way is the target itself or
        // holds it. A pop-up in another branch is not met and becomes the cover.
        for (const Node* n = target; n && !related; n = n->getParent())
            related = n == owner;
        if (!related && owner != cover_.get()) cover_ = Ptr<Node>(owner);
        return;
    }
}

void Monkey::drag() {
    Vec2 from = randomPoint(), to = randomPoint();
    const int moves = between(3, 20);
    Pending touch{Pending::Kind::Touch, 1, {}, 0, 0};
    // The start is sent as the touch itself, so the path begins one step on: 4 moves give points
    // at 25, 50, 75 and 100 % of the way.
    for (int i = 1; i <= moves; ++i)
        touch.path.push_back(from + (to - from) * (float(i) / float(moves)));
    pending_ = std::move(touch);
    Director::getInstance()->handleTouch(TouchPhase::Began, 0, from);
    remember("drag (%.0f, %.0f) to (%.0f, %.0f) in %d moves", from.x, from.y, to.x, to.y, moves);
}

// Only the press is sent here; pending_ keeps the key code so that frame() can release the same
// key.
void Monkey::key(int sdlKey, const char* name, int holdFrames) {
    pending_ = Pending{Pending::Kind::Key, holdFrames, {}, 0, sdlKey};
    pushKey(true, sdlKey);
    remember("%s key held %d frames", name, holdFrames);
}

// Goes through SDL's event queue like a real keyboard's events, while touches are handed straight
// to the director.
void Monkey::pushKey(bool down, int sdlKey) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    SDL_PushEvent(&e);
}

// Needs the report that run() makes. Text longer than a line is cut.
void Monkey::remember(const char* format, ...) {
    char text[LineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    size_t at = report_->count.load();
    std::snprintf(report_->lines[at % Remembered].data(), LineSize, "%7.2f s  %s",
                  double(frames_) / FrameRate, text);
    // The count rises only after the line is complete, so a signal arriving in between does not
    // print a half-written line as the newest.
    report_->count.store(at + 1);
}

// Looks two levels deep, at layers only. The names go into a set, so a screen seen many times is
// listed once.
void Monkey::noteScreens() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    screens_.insert(className(*scene));
    // The layers on the scene and those opened over them (menus, pop-ups, the battle's windows).
    for (const auto& child : scene->getChildren()) {
        if (!dynamic_cast<Layer*>(child.get())) continue;
        screens_.insert(className(*child));
        for (const auto& grandchild : child->getChildren())
            if (dynamic_cast<Layer*>(grandchild.get())) screens_.insert(className(*grandchild));
    }
}

// A null reason is an ordinary end: the loop closes and nothing is reported. Otherwise the first
// reason is kept for run()'s exit code and printed with the last inputs.
void Monkey::stop(const char* why) {
    Director* director = Director::getInstance();
    director->end();
    if (!why || !failure_.empty()) return;
    failure_ = why;
    char text[256];
    std::snprintf(text, sizeof text, "%s after %.1f s of game time", why, double(frames_) / FrameRate);
    printReport(text);
}

void Monkey::printSummary() const {
    auto mib = [](size_t bytes) { return double(bytes) / (1024.0 * 1024.0); };
    std::printf("monkey: seed %u, %.1f s of game time in %lu frames, %lu inputs%s\n", unsigned(seed_),
                double(frames_) / FrameRate, frames_, inputs_,
                quitByGame_ ? " (the game was left from the title and started again)" : "");
    std::printf("monkey: %zu screens reached:", screens_.size());
    for (const std::string& s : screens_)
        std::printf(" %s", s.c_str());
    std::printf(
        "\nmonkey: peak resident memory %.1f MiB in the first five minutes, %.1f MiB after them, "
        "%.1f MiB at the end\n",
        mib(watch_.startPeak()), mib(watch_.laterPeak()), mib(watch_.lastResident()));
    if (!failure_.empty()) std::printf("monkey: stopped by %s\n", failure_.c_str());
    // Pushes the summary out now, as standard output may be buffered when it goes to a file.
    std::fflush(stdout);
}

// Whole coordinates from 0 to size - 1: a visible width of 1136 gives 0 to 1135 past the origin.
// Both sides must be at least 1, or between() would get an empty range.
Vec2 Monkey::randomPoint() {
    Director* director = Director::getInstance();
    Vec2 o = director->getVisibleOrigin();
    Size s = director->getVisibleSize();
    return Vec2(o.x + float(between(0, int(s.width) - 1)), o.y + float(between(0, int(s.height) - 1)));
}

// Both ends are included and low must not exceed high. All choices draw from the same generator,
// so one draw more or less changes the inputs that follow for a given seed.
int Monkey::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

// From 0 up to but not including 1, so the last branch of nextInput() takes what the limits leave
// over.
double Monkey::chance() {
    return std::uniform_real_distribution<double>(0, 1)(random_);
}

}  // namespace lodestar
