#pragma once

#include <string>

namespace lodestar {

// A designer's tool (lodestar --script FILE): runs one story step read from a JSON file over an
// empty scene, on a new game, so a dialogue or a choice can be seen before a map holds it.
class ScriptPreview {
  public:
    static constexpr const char* Atlas = "data/images/system_common.plist";

    // False, with the reason on stderr, when the file cannot be read or holds no story step.
    // Otherwise the running scene is replaced with an empty one, the step runs there as soon as
    // it is on screen, and the program ends once the step has finished.
    static bool start(const std::string& path);
};

}  // namespace lodestar
