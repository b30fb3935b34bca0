#pragma once

#include <string>
#include <vector>

#include "map/InitPosition.h"
#include "map/RoleSprite.h"
#include "platform/Camera.h"
#include "platform/PhysicsWorld.h"
#include "platform/TMXTiledMap.h"

namespace lodestar {

class ClickEntityUnit;
class SceneEntity;
class SceneEntityUnit;

// The map of one exploration scene on the engine's tile-map node. Its object groups become what
// exploring needs: walls and trigger areas as physics bodies, the entry points, decorative and
// animated objects, fire, the border that bounds the camera, and the object layer in which the
// party walks among the objects in depth order (lower on the screen is drawn in front). The map
// is drawn only through its own camera.
class TMXMap : public TMXTiledMap {
  public:
    static constexpr float MapScale = 1.2f;
    static constexpr CameraFlag MapCameraFlag = CameraFlag::USER1;
    static constexpr const char* ExpressionAtlas = "data/images/expression.plist";
    static constexpr const char* FireParticle = "data/particle/fire.plist";
    // Map bodies: what they are, and that they report touches by the figures (category 1).
    static constexpr uint32_t BodyCategoryBitmask = 2;
    static constexpr uint32_t BodyContactTestBitmask = 1;

    // The map of `path` for `scene`, whose trigger table must already be read (the collision
    // group consults it) and whose entry-point table the map fills. Null when the file cannot be
    // read (getLastError of a failed map says why).
    static Ptr<TMXMap> create(const std::string& path, SceneEntity* scene, std::string* error = nullptr);
    bool init(const std::string& path, SceneEntity* scene);
    ~TMXMap() override;

    bool initWithTMXFile(const std::string& path) override;
    bool buildWithMapInfo(TMXMapInfo* mapInfo) override;

    // The party.
    void addCharacter(Ptr<Character> character, const InitPosition& initPosition);
    RoleSprite* getCharacter(size_t index) const;
    size_t getCharacterCount() const { return figures_.size(); }
    void setRolePosition(size_t index, const InitPosition& initPosition);

    // Objects of the object layer. The short forms take the node's tag and sort it by its y.
    void addMapObj(Ptr<Node> node);
    void addMapObj(Ptr<Node> node, int tag);
    void addMapObj(Ptr<Node> node, int tag, int zOrder);
    void removeMapObj(int tag);
    Node* getMapObjByTag(int tag) const;
    Node* getObjectLayer() const { return objectLayer_.get(); }

    // The map body made from the collision object with that id, or null.
    PhysicsBody* getCollisionBody(int id) const;

    // Hides the dynamic objects around a battle, remembering what was visible, and brings them back.
    void hideDynamicObjects();
    void restoreDynamicObjects();
    bool isDynamicObject(const Node* node) const;

    // Places the camera on the leader, inside the border.
    void adjustPostionToScreen();
    // Re-sorts the figures by their y and follows with the camera (after each movement step).
    void update(float dt) override;

    Camera* getCamera() const { return camera_.get(); }
    const Rect& getBorder() const { return border_; }
    // What the camera shows, in map units.
    Size getVisibleSize() const;
    SceneEntity* getSceneEntity() const { return scene_; }
    ClickEntityUnit* getCurrentClickTrigger() const { return currentClick_.get(); }

    static Vec2 transformToWorld(const TMXMapInfo& mapInfo, Vec2 point);
    static const TMXTilesetInfo* tilesetForObject(const TMXValueMap& object, const TMXMapInfo& mapInfo);
    // Truncation towards zero of -y: the depth order of whatever stands at height y.
    static int depthOf(float y) { return int(-y); }

    // Trigger dispatch of the physics contacts between figures and map bodies.
    bool onContactBegin(PhysicsContact& contact);
    bool onContactPreSolve(PhysicsContact& contact) { return true; }
    void onContactPostSolve(PhysicsContact& contact) {}
    void onContactSeparate(PhysicsContact& contact);

    void onEnter() override;
    void onExit() override;

  private:
    void parseObject(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo, bool dynamic);
    void parseCollisionObject(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo);
    void parseInitPosition(const TMXValueMap& object, const TMXMapInfo& mapInfo);
    Ptr<Node> parseCollisionNode(const TMXValueMap& object, const TMXMapInfo& mapInfo);
    void parseBorder(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo);
    void parseParticle(const TMXObjectGroupInfo& group, const TMXMapInfo& mapInfo);
    Ptr<Sprite> objectSprite(const TMXValueMap& object, const TMXMapInfo& mapInfo);
    // The trigger a contact concerns and the other node of the pair.
    SceneEntityUnit* triggerOf(PhysicsContact& contact, Node** other) const;

    struct DynamicObject {
        Ptr<Node> node;
        bool visible = true;
    };

    Rect border_;
    Ptr<Node> objectLayer_;
    std::vector<Ptr<RoleSprite>> figures_;
    std::vector<DynamicObject> dynamicObjects_;
    Ptr<Camera> camera_;
    Ptr<ClickEntityUnit> currentClick_;
    SceneEntity* scene_ = nullptr;
    bool expressionsLoaded_ = false;
};

}  // namespace lodestar
