#pragma once

#include <string>
#include <vector>

#include "script/CompositeEntity.h"

namespace lodestar {

// One answer of a choice: its label, and the script run when the player picks it. It runs as a
// composite: its mission successes, then its script.
class OptionEntity : public CompositeEntity {
  public:
    // An element of "options": "content" (label), the common keys and "child" (a story step).
    static Ptr<OptionEntity> parse(const JsonValue& json, const std::string& path);
    static Ptr<OptionEntity> create(std::string text, Ptr<ExecutableEntity> child);

    const std::string& getText() const { return text_; }

  private:
    std::string text_;
};

// A choice offered to the player in a choice box; every option is shown, whatever its condition.
class RadioEntity : public CompositeEntity {
  public:
    // The "options" of a "Radio" object (the factory reads its common keys).
    static Ptr<RadioEntity> parse(const JsonValue& json, const std::string& path);
    static Ptr<RadioEntity> create(std::vector<Ptr<OptionEntity>> options);
    ~RadioEntity() override;

    // Shows the choice box.
    void exec(Scene* scene) override;
    // The player picked option `index`: the choice's mission successes, then the option runs when
    // it can; otherwise the choice is over at once.
    void execEnd(Scene* scene, size_t index);

    const std::vector<Ptr<OptionEntity>>& getOptions() const { return options_; }

  private:
    std::vector<Ptr<OptionEntity>> options_;
};

}  // namespace lodestar
