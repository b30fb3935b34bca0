#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "platform/Ref.h"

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
    struct MapInfo {
        bool readable = false;
        std::set<int> entryPoints;
        std::set<int> bodies;
    };
    struct Script {
        bool externEffect = false;
        std::set<int> hitMarks;
    };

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
    void checkScriptNode(const std::string& file, const std::string& member, JsonValue node,
                         const std::vector<std::string>& atlases, Script& script);
    // The script an action names: animationName when set, else "<id>.dat".
    void checkAnimation(std::string_view file, std::string_view member, const std::string& name, int hits);

    void checkEffects(std::string_view file, const std::string& member, JsonValue effects);
    void checkTargetBuffs(std::string_view file, const std::string& member, JsonValue json);
    void checkTargeting(std::string_view file, const std::string& member, JsonValue json);
    void checkAttributes(std::string_view file, const std::string& member, JsonValue attrs);
    void checkCondition(std::string_view file, const std::string& member, JsonValue json);
    void checkEntity(std::string_view file, const std::string& member, JsonValue entity);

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
    std::string mapOfScene(const std::string& sceneFile, const std::string& path) const;
    const MapInfo* readMap(const std::string& mapFile);
    // A scene named by a map change or the new game, and the entry point asked for on its map.
    void checkSceneLink(std::string_view file, const std::string& member, const std::string& scene,
                        int entryPoint);
    void checkSceneEntities(const std::string& file, const std::string& member, JsonValue entity,
                            const MapInfo* map);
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
};

}  // namespace lodestar
