#pragma once

#include <vector>

#include "platform/Node.h"
#include "script/ExecutableEntity.h"

namespace lodestar {

// Debug builds only: a chain whose step never reports waits for ever, by design. The watch makes
// that visible: it keeps the roots of the chains running on a scene and, once one has gone 30 s of
// game time without reporting while nothing is there to wait for (no box on top, no action
// running, the player's controls still taken), it writes the root's type and path on stderr, once.
// In release builds the watch does nothing.
class ChainWatch : public Node {
  public:
    static constexpr float ReportSeconds = 30;
    static constexpr const char* NodeName = "chainWatch";

    static Ptr<ChainWatch> create();
    bool init() override;

    // A root has started / reported on `scene` (the running scene when null).
    static void started(ExecutableEntity* root, Scene* scene);
    static void finished(ExecutableEntity* root, Scene* scene);
    // The scene's watch, or null when nothing has been watched on it.
    static ChainWatch* find(Scene* scene);

    size_t getWatchedCount() const { return roots_.size(); }
    void update(float dt) override;

  private:
    struct Watched {
        Ptr<ExecutableEntity> root;
        float idleSeconds = 0;
        bool reported = false;
    };
    bool nothingShows() const;

    std::vector<Watched> roots_;
};

}  // namespace lodestar
