#pragma once

// The play-through of the shipped game: the program's own launch on a headless view, then a
// player made of rules who walks by the arrow keys along routes over the map's collision, talks
// with "confirm", answers boxes, taps the tutorial marks, fights by taps (heal the weakest member
// when one is low, with a healing skill or the best medicine; otherwise hit the weakest enemy),
// shops and rests, saves through the menu bar and loads through the title.
//
// Stages: a stage starts from a saved game under tests/playthrough/saves (or from the title) and
// ends at a milestone. With LODESTAR_PLAY_SAVES=<folder> in the environment every stage writes the
// game it ends with to <folder>/<stage>.json, the start of the next stage (see saves/README.md).

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/Combat.h"
#include "core/GameScene.h"
#include "core/MainScene.h"
#include "map/GameLayer.h"
#include "map/TMXMap.h"
#include "platform/TMXMapInfo.h"
#include "support/ScreenTest.h"
#include "support/WalkGrid.h"

namespace lodestar {
class Combat;
class CombatItem;
class CombatLayer;
class ShopLayer;
}  // namespace lodestar

namespace lodestar::test {

// Stages that only train the party for the story's next fight are left to the whole-story run
// (scripts/play-story sets LODESTAR_PLAY_LONG=1); the stage after one starts from the saved game
// it wrote, kept with the tests, so ./check still plays every step of the story.
bool longStagesWanted();
#define LODESTAR_TRAINING_STAGE()                                 \
    if (!::lodestar::test::longStagesWanted())                    \
    GTEST_SKIP() << "a training stage: scripts/play-story plays " \
                    "it"

class PlayThroughTest : public ScreenTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // ---- the game as the program runs it

    // The launch step of the program on the headless view, up to the title with its notice closed.
    void launch();
    MainScene* title() const;
    GameScene* game() const;
    GameLayer* layer() const;
    TMXMap* map() const;
    // The current map's name ("qingshi_town"), empty off the map.
    std::string mapName() const;

    // Title -> new game in `slot` -> normal mode -> the picture story -> the first map in hand.
    bool newGame(int slot);
    // Title -> load -> the card of `slot` -> the map in hand.
    bool loadFromTitle(int slot);
    // Puts the saved game of the JSON file into `slot` of the store, as an earlier stage left it.
    bool storeStageSave(const std::string& stage, int slot);
    // A stage's start: the saved game of `stage` in slot 1, the launch, and that slot loaded from
    // the title.
    bool resumeStage(const std::string& stage);
    // Writes the current game as the end of `stage` when LODESTAR_PLAY_SAVES names a folder.
    void writeStageSave(const std::string& stage);
    // The menu bar's save button, then back to the title through the settings and the same slot
    // loaded again: the game goes on where it was saved.
    bool saveAndReload();

    // ---- playing

    // Plays whatever has taken control from the player (cut-scenes, dialogue, boxes, guides,
    // battles, menus) until the map is in the player's hands again. False, after a failure that
    // says why, on a lost battle or when `seconds` of game time pass.
    bool playOn(float seconds = 600);
    // The map is on screen, the controls are shown and nothing else asks for the player.
    bool inHand() const;

    // Walks to the trigger area `id` of the current map: up to a person, pickup or stone (solid,
    // then "confirm" talks), or into a door or spot. Battles met on the way are fought, and the
    // walk goes on. False, saying why, when no route leads there.
    bool walkTo(int id, WalkGrid::Goal goal);
    // Walks up to a person or thing, talks by "confirm" and plays on until the map is in hand.
    bool talkTo(int id);
    // Walks into an area (door, way out, story spot) and plays on.
    bool enter(int id);
    // Walks through the ways out to the map of that name.
    bool travelTo(const std::string& mapName);
    // Spends talent points of a party member through the menu bar's talent screen: one level of
    // each talent in the list, in order; a talent already at its top level is passed over.
    bool learnTalents(int heroId, const std::vector<int>& talents);
    // Puts on pieces of the package (by item id) through the menu bar's item screen.
    bool wear(int heroId, const std::vector<int>& pieces);
    // Goes to the map's recovery stone and touches it (nothing on a map without one).
    bool rest();
    // The lowest share of life, in percent, among the party.
    int weakestHpPercent() const;
    // Stands on the map, fighting the encounters that come and resting at the map's recovery stone
    // when the party is low, until the leader reaches `level`.
    bool trainTo(int level, float maxSeconds = 1200);

    // What the shop buys when it opens (item id -> how many); emptied as it is bought.
    std::map<int, int> shopping;
    // Answers of the choice boxes: an option whose text contains one of these is taken, else the
    // first. Questions are answered yes.
    std::vector<std::string> preferredChoices;

    // ---- what a milestone checks

    // Prints and checks a milestone: the missions' statuses, the party's role ids in order, the
    // money (at least), the scene file.
    void expectMilestone(const std::string& name, const std::map<int, int>& missions,
                         const std::vector<int>& party, int minMoney, const std::string& scene);
    int missionStatus(int id) const;
    int leaderLevel() const;
    // Game time played by this test so far, in seconds of 1/60 frames.
    float playedSeconds() const;
    // Time on the clock since the launch.
    float realSeconds() const;
    int battlesFought = 0;
    int battlesWon = 0;

  private:
    template <class Screen>
    Screen* openMenuFor(const std::string& button, int heroId);
    // Lets the game run one frame of that length.
    void wait(float seconds);
    // One thing the player does about what is on screen; false when nothing asked.
    bool react();
    bool reactToBattle(CombatLayer& battle);
    void chooseCommand(CombatLayer& battle);
    bool reactToShop(ShopLayer& shop);
    // Steering by the arrow keys: holds exactly the keys of `keys`.
    void holdKeys(const std::set<SDL_Keycode>& keys);
    // The foot point in map-file pixels (y down).
    MapPoint foot() const;
    struct Area {
        MapBox box;
        bool sensor;
    };
    struct LiveCollision {
        float width = 0, height = 0;
        std::vector<MapBox> solid;
        std::map<int, Area> triggers;
    };
    // The current map's walls and trigger areas as the physics world has them now (disabled
    // bodies left out).
    LiveCollision liveCollision() const;

    mutable std::map<std::string, Ptr<TMXMapInfo>> mapInfos_;  // by path, read once
    std::set<SDL_Keycode> held_;
    unsigned long startFrame_ = 0;
    float longerBy_ = 0;  // game time the frames longer than 1/60 s added
    std::chrono::steady_clock::time_point realStart_;
    CombatItem* intendedTarget_ = nullptr;  // for the target choice of the command being given
    int intendedSkill_ = 0;
    int intendedItem_ = 0;
    Ptr<Combat> battle_;  // the battle being fought or last fought
    float battleStart_ = 0;
    bool battleWon_ = false;

  protected:
    // Added for the endings: plays whatever asks for the player (the last dialogue, the closing
    // notice) until the story has ended the game ("GameEnd") and the title is on screen. False,
    // after a failure that says why, when `seconds` of game time pass first.
    bool playToTitle(float seconds = 600);
};

}  // namespace lodestar::test
