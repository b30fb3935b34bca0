#pragma once

#include <functional>

#include "platform/Button.h"
#include "platform/Node.h"

namespace lodestar {

// The forge's right side while fusing: the stone fusion would give with its description; the
// chosen stone, how many of it and how many coins one fusion takes, the owned count against the
// need (red when short), the quick-buy "+" and the fuse button.
class ForgeMaterialSynthesisPanel : public Node {
  public:
    enum Tag : int {
        ResultNameTag = 1,
        ResultIconTag,
        ResultTextTag,
        StoneSlotTag,
        NeedTag,
        CostTag,
        CountTag,
        AddTag,
        FuseTag
    };

    struct Handlers {
        std::function<void()> fuse, add;
    };
    // `stoneId` 0 when no stone is chosen.
    static Ptr<ForgeMaterialSynthesisPanel> create(int stoneId, Handlers handlers);
    bool init(int stoneId, Handlers handlers);

    int getStoneId() const { return stoneId_; }
    Button* getFuseButton() const { return getChildByTag<Button>(FuseTag); }

  private:
    void buildResult();
    void buildFusion();

    int stoneId_ = 0;
    Handlers handlers_;
};

}  // namespace lodestar
