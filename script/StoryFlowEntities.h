#pragma once

#include "script/ExecutableEntity.h"

namespace lodestar {

// Small story steps that steer the story and finish at once.

// The end of the game: back to the title.
class GameEndEntity : public ExecutableEntity {
  public:
    void exec(Scene* scene) override;
};

// A placeholder the scripts keep where a comment once was.
class RemindCommentEntity : public ExecutableEntity {
  public:
    void exec(Scene* scene) override { execEnd(scene); }
};

// Branches on the game mode: mission successes in hell mode, failures otherwise. Scripts read the
// statuses it sets.
class GameModeCheckEntity : public ExecutableEntity {
  public:
    void exec(Scene* scene) override;
    void execEnd(Scene* scene) override;
};

// Branches on a party member's acupoint: successes when it has reached "level", failures when it
// has not or the hero is not in the party.
class AcupointCheckEntity : public ExecutableEntity {
  public:
    static Ptr<AcupointCheckEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;
    void execEnd(Scene* scene) override;

  private:
    int characterId_ = 0;
    int acupointId_ = 0;
    int level_ = 0;
};

// A tutorial overlay: "guideId" 1 the mission guide, 2 the dialogue guide, anything else nothing.
// The step does not wait for the player.
class GuideEntity : public ExecutableEntity {
  public:
    enum : int { MissionGuide = 1, DialogGuide = 2 };
    static Ptr<GuideEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;
    int getGuideId() const { return guideId_; }

  private:
    int guideId_ = 0;
};

}  // namespace lodestar
