#pragma once

#include "platform/Scene.h"
#include "title/ButtonFocus.h"

namespace lodestar {

// The about window over the title; its close button (or "back") brings the title's buttons back.
class AboutLayer : public Layer {
  public:
    enum Tag : int { CloseTag = 1, WindowTag };
    static Ptr<AboutLayer> create();
    bool init() override;
    void close();

  private:
    ButtonFocus focus_;
};

}  // namespace lodestar
