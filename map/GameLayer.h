#pragma once

#include <string>

#include "core/SceneLayers.h"
#include "map/CharacterMoveBuffer.h"
#include "map/InitPosition.h"
#include "map/SceneEntity.h"
#include "map/TMXMap.h"

namespace lodestar {

class Archive;
class JoyStick;

// The playing field of one scene: the scene's map with the party on it, walked by the joystick
// (or the direction keys) with the followers in the leader's steps and the camera on the leader;
// the scene's music, the name banner, and the controls while the player has control.
class GameLayer : public ExplorationLayer {
  public:
    // Walking speed in map units per second, and the longest step of one frame.
    static constexpr float Velocity = 210;
    static constexpr float MAX_Step = 10;
    static constexpr float PI_8 = 0.39269909f;
    // Less deflection than this lets the party stand.
    static constexpr float MinDeflection = 16;
    static constexpr int OperationGroupTag = 1;
    static constexpr int JoyStickTag = 2;
    static constexpr int MenuButtonGroupTag = 3;
    static constexpr int DialogButtonTag = 4;
    static constexpr int ModeBadgeTag = 5;
    static constexpr int BannerTag = 6;
    static constexpr const char* CommonAtlas = "data/images/system_common.plist";

    // The layer of the scene file `scenePath` ("data/scenes/" is added to a path that does not
    // begin with "data/") at entry point `entryPointId` (0: where the saved game stands). Null,
    // with the file and the reason in `error`, when the scene or its map cannot be read.
    static Ptr<GameLayer> create(const std::string& scenePath, int entryPointId,
                                 std::string* error = nullptr);
    bool init(const std::string& scenePath, int entryPointId, std::string* error);
    ~GameLayer() override;
    // Makes the game scene build its exploration layers with this class, the story-step factory
    // read the map's own steps, and a save store where the party stands (once, at start-up).
    static void registerFactory();
    // The exploration layer of the game scene `scene`, if it is one.
    static GameLayer* of(Scene* scene);
    static std::string scenePathOf(const std::string& path);

    // ExplorationLayer
    void dynamicMapObjsDisappear() override;
    void dynamicMapObjsRestore() override;
    void playMusic() override;
    std::string getMusic() const override { return currentMusic_; }
    void setPreMusic(const std::string& music) override { preMusic_ = music; }
    void onEnterShow() override;
    void showOperationGroup() override;
    void removeOperationGroup() override;
    int getCombatInterval() const override { return scene_->getCombatInterval(); }
    SceneStep* getEncounter() override;

    // Movement.
    void moveCharacters(RoleDirection direction, Vec2 step);
    static RoleDirection calculate(Vec2 v);
    void stand();
    // A member who joins on the map stands where the leader stood 64 steps ago (or on the
    // leader's feet).
    void addCharacter(Ptr<Character> character);
    void setRoleDirection(RoleDirection direction);
    // The leader's foot point and facing.
    Ptr<InitPosition> getRolePosition() const;
    void setRolePosition(size_t index, int entryPointId);
    void resetMoveBuffer() { moveBuffer_ = CharacterMoveBuffer::create(); }
    void setCurrentMusic(const std::string& name);
    // Writes where the party stands into the saved game.
    void storePosition(Archive& archive) const;

    TMXMap* getMap() const { return map_.get(); }
    SceneEntity* getSceneEntity() const { return scene_.get(); }
    CharacterMoveBuffer* getMoveBuffer() const { return moveBuffer_.get(); }
    JoyStick* getJoyStick() const;
    const std::string& getPreMusic() const { return preMusic_; }

    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    // The map is drawn only through its own camera, the controls only through the default one.
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;

  private:
    Ptr<InitPosition> startPosition(int entryPointId) const;
    void showBanner();

    Ptr<SceneEntity> scene_;
    Ptr<CharacterMoveBuffer> moveBuffer_;
    Ptr<TMXMap> map_;
    std::string preMusic_;
    std::string currentMusic_;
    bool atlasLoaded_ = false;
};

}  // namespace lodestar
