#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "platform/Ref.h"
#include "tools/content-check/StepRules.h"

namespace lodestar {

// Checks a game data tree (the folder holding config/, default.dat, animations/ ...) for every
// problem the game would otherwise meet at run time: files that do not parse, members the game
// needs that are missing, ids that name nothing, duplicate ids, values out of range, and assets
// (scripts, atlases and their frames, sounds, scenes) that are referenced but absent. Asset kinds
// whose folder does not exist yet are not checked.
class ContentChecker {
  public:
    struct Problem {
        std::string file;
        std::string member;
        std::string message;
    };

    // `dir` is the data folder itself or the folder that holds data/, as the game takes it.
    explicit ContentChecker(std::string dir);

    // Without the generated pictures and sounds (no images/ or audio/ folder) their checks cannot
    // run; that is a problem unless the caller says the data alone is checked on purpose.
    void setAssetsOptional(bool optional) { assetsOptional_ = optional; }

    // Runs every check; answers the problems in the order found.
    const std::vector<Problem>& run();
    // The data folder checked, and the checks that could not run (empty when all ran).
    const std::string& dataDir() const { return dataDir_; }
    const std::vector<std::string>& skipped() const { return skipped_; }

  private:
    struct Role {
        std::string type;
        std::string file;
        JsonValue json;
    };
    // What the game's map reader makes of a map: its entry points, the bodies of its "collision"
    // group (by id, with the object's "type") and the tags of its objects.
    struct MapInfo {
        bool readable = false;
        std::set<int> entryPoints;
        std::map<int, std::string> bodies;
        std::set<int> tags;
    };
    // A combat script, a script of the scene animation table or an animation a map object plays:
    // what it names, each with its place in the file ("3.actions.children[1].tag").
    struct Script {
        std::vector<std::pair<int, std::string>> tags;
        std::vector<std::pair<int, std::string>> entryPoints;
        std::set<int> added;   // tags of the sprites it puts on the map
        bool endless = false;  // never finishes, so a "Script" step running it never reports
        std::set<int> hitMarks;
        bool externEffect = false;
        std::set<std::string> externs;  // combat scripts it plays ("ExternAction")
    };
    // Where a story step runs: the map of its scene (none outside scenes) and whether its trigger
    // leaves the player walking.
    struct StepContext {
        const MapInfo* map = nullptr;
        std::string mapFile;
        bool sensor = false;
    };
    // Whether a step, once started, hands its completion on: always, never (a map change ends the
    // chain there) or only on some paths. A battle whose follow-up may change the map reports at
    // once, while the map change is still to come.
    enum class Ending { Reports, Ends, MayEnd, ReportsBeforeMapChange };
    // Whether the map holds an object with the tag, counting the party's figures and the sprites
    // cut-scenes add.
    bool mapHolds(const MapInfo& map, int tag) const;

    void error(std::string_view file, std::string_view member, std::string_view message);
    JsonValue load(const std::string& file);  // relative to the data folder; reports parse errors
    bool exists(const std::string& relative) const;
    bool dirExists(const std::string& relative) const;

    void loadAtlases();
    void checkFrame(std::string_view file, std::string_view member, const std::string& atlas,
                    const std::string& frame);
    // A picture loaded as a texture of its own, by its path from the asset root ("data/...").
    void checkPicture(std::string_view file, std::string_view member, const std::string& path);
    void loadScripts();
    // Combat scripts that play each other round in a ring never end (the game cuts them off).
    void checkScriptRings();
    // A script's "paths" and "actions"; `combat` picks the language of its nodes.
    void readScript(const std::string& file, const std::string& member, JsonValue root, bool combat,
                    Script& script);
    // The script an action names: animationName when set, else "<id>.dat".
    void checkAnimation(std::string_view file, std::string_view member, const std::string& name, int hits);

    void checkEffects(std::string_view file, const std::string& member, JsonValue effects);
    void checkTargetBuffs(std::string_view file, const std::string& member, JsonValue json);
    void checkTargeting(std::string_view file, const std::string& member, JsonValue json);
    void checkAttributes(std::string_view file, const std::string& member, JsonValue attrs);
    void checkCondition(std::string_view file, const std::string& member, JsonValue json);
    // A story step outside any scene (picture story, tower battles).
    void checkEntity(std::string_view file, const std::string& member, JsonValue entity);
    Ending checkStep(const std::string& file, const std::string& member, JsonValue step,
                     const StepContext& context);
    // One key of a step; answers how the step ends when the key holds steps.
    Ending checkStepKey(const std::string& file, const std::string& member, JsonValue step, JsonValue value,
                        const KeyRule& rule, const StepContext& context);
    // The conditions and mission units of a step, an option or a trigger.
    void checkMissionUnits(const std::string& file, const std::string& member, JsonValue json);
    void checkUnknownKeys(const std::string& file, const std::string& member, JsonValue json,
                          const std::vector<KeyRule>& keys, bool (*shared)(std::string_view),
                          std::string_view what);
    void checkStepRules();
    // A mission id a condition reads or a step sets. An id without a mission record is a story
    // flag: something must set it and something must read it (checkStoryFlags, once all is seen).
    void noteMission(int id, std::string_view file, const std::string& member, bool sets);
    void checkStoryFlags();

    void checkBuffs();
    void checkItems();
    void checkEnchantments();
    void checkRoles();
    void checkHero(int id, const Role& role);
    void checkPet(int id, const Role& role);
    void checkEnemy(int id, const Role& role);
    void checkSkill(std::string_view file, const std::string& member, JsonValue skill);
    void checkMissions();
    void checkMarket();
    void checkTower();
    void checkPictureStory();
    void checkDefaultGame();
    void checkScenes();
    // Maps no scene shows (yet) must load too.
    void checkOtherMaps();
    void checkScene(const std::string& file, JsonValue root);
    void checkTrigger(const std::string& file, const std::string& member, JsonValue trigger,
                      const StepContext& context, bool onMap);
    // The scene file as the game itself loads it, with every report of its step factory.
    void loadSceneWithGame(const std::string& file);
    std::string mapOfScene(const std::string& sceneFile, const std::string& path) const;
    // Null when the game's map reader cannot read the map (the reason is reported once).
    const MapInfo* readMap(const std::string& mapFile, std::string_view file, const std::string& member);
    // A scene named by a map change or the new game, and the entry point asked for on its map.
    void checkSceneLink(std::string_view file, const std::string& member, const std::string& scene,
                        int entryPoint);
    void loadSceneScripts();
    void checkSceneScriptUse(const std::string& file, const std::string& member, int id,
                             const StepContext& context);
    // One node of a script; answers whether it never finishes.
    bool checkAction(const std::string& file, const std::string& member, JsonValue node, bool combat,
                     const std::vector<std::string>& atlases, Script& script);
    bool checkFrameInAtlases(const std::string& file, const std::string& member, const std::string& frame,
                             const std::vector<std::string>& atlases);
    void checkRegistry();

    std::string dataDir_;
    std::vector<Problem> problems_;
    std::vector<Ptr<JsonDocument>> documents_;  // keep the parsed trees alive
    std::map<int, std::string> buffFlags_;
    std::map<int, std::string> itemTypes_;
    std::map<int, JsonValue> items_;
    std::map<int, Role> roles_;
    std::set<int> missions_;
    JsonValue missionRoot_;
    std::set<int> enchantments_;
    std::map<std::string, Script> scripts_;
    bool haveAtlases_ = false;
    bool assetsOptional_ = false;
    std::vector<std::string> skipped_;
    std::map<std::string, std::set<std::string>> atlases_;  // "data/images/x.plist" -> frames
    std::set<int> equipmentLevels_;
    JsonValue defaultRoot_;
    std::map<std::string, std::string> scenes_;  // "scenes/x.dat" -> its map, relative to the data folder
    std::map<std::string, MapInfo> maps_;
    std::map<int, Script> sceneScripts_;
    bool haveSceneScripts_ = false;
    std::set<int> addedTags_;  // every tag a scene script puts on a map
    struct FlagUse {
        std::string setFile, setMember, readFile, readMember;  // the first of each
    };
    std::map<int, FlagUse> flags_;
};

}  // namespace lodestar
