#pragma once

#include "menus/CommonLayer.h"

namespace lodestar {

// The daily login rewards screen: the consecutive-days ladder above, the total-days grid below,
// each with its button; taken rewards carry a mark, the days that may still be claimed a tag.
class DailyRewardLayer : public CommonLayer {
  public:
    enum Tag : int {
        BackgroundTag = 1,
        ReturnTag,
        ContinuousTag,
        TotalTag,
        ReceivedTag = 100,
        ClaimTag = 200
    };

    static Ptr<DailyRewardLayer> create();
    bool init() override;
    void rebuild() override;

    void obtainContinuous();
    void obtainTotal();
};

}  // namespace lodestar
