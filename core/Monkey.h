#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace lodestar {

class AppDelegate;
class Node;
struct MonkeyReport;

// What ends a soak before its time, judged from measurements made once in a while: control is lost
// when for a minute of game time no input could reach any listener while nothing ran (no action,
// no timer, no scene change); memory grows when the resident size goes more than a tenth above its
// peak of the first five minutes.
class MonkeyWatch {
  public:
    static constexpr double LostControlSeconds = 60;
    static constexpr double StartSeconds = 5 * 60;
    static constexpr double GrowthAllowed = 0.10;

    enum class Verdict { Playing, LostControl, MemoryGrowth };

    // One measurement after `dt` more seconds of game time: whether input could be heard, whether
    // something runs by itself, and the resident memory in bytes (0: not measured this time).
    Verdict observe(double dt, bool inputHeard, bool running, size_t residentBytes);

    double gameSeconds() const { return seconds_; }
    // Seconds for which input has been unheard with nothing running, up to now.
    double deafSeconds() const { return deaf_; }
    size_t startPeak() const { return startPeak_; }
    // The peak after the first five minutes (0 while the run is shorter).
    size_t laterPeak() const { return laterPeak_; }
    size_t lastResident() const { return last_; }

  private:
    double seconds_ = 0;
    double deaf_ = 0;
    size_t startPeak_ = 0;
    size_t laterPeak_ = 0;
    size_t last_ = 0;
};

// The soak of the designer's launch option --monkey: plays the whole game from the title with
// random taps (mostly on buttons that are on screen and can take one), drags and keys (confirm,
// back, menu, arrows held to walk), through the platform's own input path, for a number of seconds
// of game time at the fixed frame time. The same seed plays the same inputs on the same store.
// It keeps the last hundred inputs, and prints them with the seed on a crash, a sanitizer's report,
// lost control or memory growth (then the run fails); at the end a summary: inputs, the screens
// reached (class names of the scene and the layers on it) and the peak resident memory.
class Monkey {
  public:
    static constexpr size_t Remembered = 100;
    static constexpr size_t LineSize = 120;

    Monkey(double seconds, uint32_t seed);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Plays the game until the time is up or a stop condition; answers the exit code (0: the soak
    // ended well). Makes the game's random rolls follow the seed.
    int run(AppDelegate& game);

    // The resident memory of this process in bytes (/proc/self/statm); 0 when it cannot be read.
    static size_t residentBytes();

  private:
    struct Pending {
        enum class Kind { None, Touch, Key } kind = Kind::None;
        int framesLeft = 0;      // until the next step
        std::vector<Vec2> path;  // a touch's way after it went down; the last point is where it lifts
        size_t at = 0;
        int key = 0;  // an SDL keycode
    };

    void frame();
    void nextInput();
    void tapSomething();
    void tapButton();
    bool tapCoverPiece();
    void touchDown(Vec2 p, Node* target);
    void drag();
    void key(int sdlKey, const char* name, int holdFrames);
    void pushKey(bool down, int sdlKey);
    void remember(const char* format, ...);
    void noteScreens();
    void stop(const char* why);
    void printSummary() const;
    Vec2 randomPoint();
    int between(int low, int high);
    double chance();

    double seconds_;
    uint32_t seed_;
    long framesLeft_;
    std::mt19937 random_;
    MonkeyWatch watch_;
    Pending pending_;
    int idleFrames_ = 0;
    unsigned long inputs_ = 0;
    unsigned long frames_ = 0;
    std::set<std::string> screens_;
    std::string failure_;
    bool quitByGame_ = false;
    std::unique_ptr<MonkeyReport> report_;  // what a crash prints
    // A box that took a tap meant for a button under it (a notice, a pop-up): while it stays on
    // the screen, most taps go to its pieces.
    Ptr<Node> cover_;
};

}  // namespace lodestar
