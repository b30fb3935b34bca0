#pragma once

#include "platform/Application.h"

namespace lodestar {

// A showcase of the engine for people to look at: atlas sprites, nine-slice panels, Chinese
// labels, a stencil hole, eased actions and a button that answers touches.
class EngineDemo : public Application {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace lodestar
