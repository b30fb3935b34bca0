#pragma once

#include <array>
#include <string>

#include "map/InitPosition.h"
#include "platform/Animation.h"
#include "platform/Sprite.h"
#include "state/Character.h"

namespace lodestar {

// A party member walking on the map: eight facings with two-step walking frames from the hero's
// atlas, and a physics foot circle that keeps the figure out of walls and touches the triggers.
class RoleSprite : public Sprite {
  public:
    // Figures carry this plus the hero's role id as their node tag.
    static constexpr int TagBase = 99;
    static constexpr float StepSeconds = 0.15f;
    static constexpr uint32_t CategoryBitmask = 1;

    // Null when the hero has no figure (role ids other than 1, 2 and 3).
    static Ptr<RoleSprite> create(Ptr<Character> character, const InitPosition& initPosition);
    ~RoleSprite() override;
    virtual bool init(const InitPosition& initPosition);

    // Walks one step: a new facing (or a figure that stood) starts that facing's walk.
    void move(RoleDirection direction, Vec2 delta);
    // The same, to a point (followers tread where the leader trod).
    void follow(RoleDirection direction, Vec2 position);
    void stand();
    void stand(RoleDirection direction);
    void generateAnimation(RoleDirection direction);

    // Turns without showing it; the figure shows it when it next stands or walks.
    void setDirection(RoleDirection direction) { direction_ = direction; }
    RoleDirection getDirection() const { return direction_; }
    bool isWalking() const { return walking_; }
    Character* getCharacter() const { return character_.get(); }
    int getHeroId() const { return heroId_; }
    // How many translucent areas the figure stands in.
    int getTranslucencyCount() const { return translucency_; }
    void setTranslucencyCount(int count) { translucency_ = count; }

    // "1_n0.png": hero, facing letters, step (0 standing, 1 and 2 walking).
    static std::string frameName(int heroId, RoleDirection direction, int step);
    static std::string atlasPath(int heroId);

  private:
    void walk(RoleDirection direction);

    std::array<Ptr<Animation>, RoleDirectionCount> walks_;
    RoleDirection direction_ = South;
    bool walking_ = false;
    int translucency_ = 0;
    Ptr<Character> character_;
    int heroId_ = 0;
    bool atlasLoaded_ = false;
};

}  // namespace lodestar
