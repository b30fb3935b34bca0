#pragma once

#include <string>

#include "script/ExecutableEntity.h"

namespace lodestar {

class SequenceEntity;

// One line of dialogue: who speaks (a role id; 0 or an id that names no role: nobody) and what.
// It finishes when the player has read it and tapped on.
class DialogEntity : public ExecutableEntity {
  public:
    // A "Dialog" object: one line per element of "content" ("id": the speaker, "content": the
    // text), as a sequence of lines.
    static Ptr<SequenceEntity> parse(const JsonValue& json);
    // A line built by code; it runs like a line of a scene file.
    static Ptr<DialogEntity> create(int speaker, std::string text);

    // Shows the line in a dialogue box on the running scene, above everything.
    void exec(Scene* scene) override;

    int getSpeaker() const { return speaker_; }
    const std::string& getText() const { return text_; }

  private:
    int speaker_ = 0;
    std::string text_;
};

}  // namespace lodestar
