#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "map/InitPosition.h"
#include "map/SceneEntityUnit.h"
#include "map/Weather.h"
#include "platform/Json.h"
#include "script/CompositeEntity.h"

namespace lodestar {

class GameScene;
class MusicEntity;

// A scene as its file under data/scenes/ describes it: the map to show, its name, music and
// weather, the triggers on the map's bodies, the opening trigger, the random encounter and the
// map changes applied on entry. The map fills in its entry points. Its child is the opening
// trigger.
class SceneEntity : public CompositeEntity {
  public:
    static constexpr int DefaultCombatInterval = 20;

    // Null, with the file and the reason in `error`, when the file cannot be read, is not JSON or
    // names no map.
    static Ptr<SceneEntity> create(const std::string& path, std::string* error = nullptr);
    bool init(const std::string& path, std::string* error);

    int getSceneId() const { return sceneId_; }
    int getCombatInterval() const { return combatInterval_; }
    const std::string& getFilePath() const { return filePath_; }
    const std::string& getMapPath() const { return mapPath_; }
    const std::string& getName() const { return name_; }
    Weather::Kind getWeather() const { return weather_; }
    // A scene under a roof ("indoor": 1) sees no sky: neither weather it does not ask for nor the blood moon.
    bool isIndoor() const { return indoor_; }

    SceneEntityUnit* getTrigger(int id) const;
    // Stores a trigger under its id, replacing one with the same id.
    void setTrigger(Ptr<SceneEntityUnit> trigger);
    SceneEntityUnit* getOpeningTrigger() const;
    SceneEntityUnit* getEncounter() const { return encounter_.get(); }

    // The exploration layer is shown: the player gets control, then the opening trigger runs.
    void exec(Scene* scene) override;
    // The layer's entering transition ended: the map changes listed for entry are applied.
    void preset(Scene* scene);
    // The music of the first entry whose condition holds, else empty.
    std::string getMusic() const;

    InitPosition* getInitPosition(int id) const;
    // The first entry point the map listed, or null.
    InitPosition* getFirstInitPosition() const;
    void setInitPosition(Ptr<InitPosition> position);

    // "../maps/x.tmx" in "data/scenes/a.dat" is "data/maps/x.tmx".
    static std::string resolveMapPath(const std::string& scenePath, const std::string& value);

  private:
    int sceneId_ = 0;
    int combatInterval_ = DefaultCombatInterval;
    std::string filePath_;
    std::string mapPath_;
    std::string name_;
    Weather::Kind weather_ = Weather::None;
    bool indoor_ = false;
    std::vector<Ptr<MusicEntity>> musics_;
    std::vector<Ptr<ExecutableEntity>> presets_;
    std::unordered_map<int, Ptr<SceneEntityUnit>> triggers_;
    Ptr<SceneEntityUnit> encounter_;
    std::unordered_map<int, Ptr<InitPosition>> initPositions_;
    std::vector<int> initPositionOrder_;
};

}  // namespace lodestar
