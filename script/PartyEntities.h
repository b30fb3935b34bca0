#pragma once

#include <vector>

#include "core/GameEnums.h"
#include "script/ExecutableEntity.h"

namespace lodestar {

// The story steps that change the party. Each finishes at once.

// A hero joins at "level" at least, rested, and walks on the current map behind the party. A hero
// that cannot join (already in the party, no room, no such hero) changes nothing, and the story
// goes on.
class CharacterJoinEntity : public ExecutableEntity {
  public:
    static Ptr<CharacterJoinEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;

    int getCharacterId() const { return characterId_; }
    int getLevel() const { return level_; }

  private:
    int characterId_ = 0;
    int level_ = 0;
};

// A hero leaves the party; the figure on the current map stays until the next map is built.
class CharacterLeaveEntity : public ExecutableEntity {
  public:
    static Ptr<CharacterLeaveEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;

  private:
    int characterId_ = 0;
};

// Fills the listed pools ("HP", "MP", "AP") of every member; other attributes are ignored.
class CharacterRehabilitateEntity : public ExecutableEntity {
  public:
    static Ptr<CharacterRehabilitateEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;

  private:
    std::vector<CharacterAttr> attributes_;
};

class PetJoinEntity : public ExecutableEntity {
  public:
    static Ptr<PetJoinEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;

  private:
    int petId_ = 0;
};

}  // namespace lodestar
