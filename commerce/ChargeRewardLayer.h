#pragma once

#include "menus/CommonLayer.h"

namespace lodestar {

// A gift pack (kinds 0 to 2): coins, items, diamonds and perhaps a pet, bought once through the
// platform's purchase service.
class ChargeRewardLayer : public CommonLayer {
  public:
    enum Tag : int { PictureTag = 1, CloseTag, BuyTag, ContentsTag };

    static Ptr<ChargeRewardLayer> create(int kind);
    bool init(int kind);
    void rebuild() override;

    int getKind() const { return kind_; }
    void buy();
    // This pack's purchase has ended (already credited when `credited`): packs 0 and 2, offered
    // only until bought, close.
    void orderEnd(bool credited);

  private:
    void build();

    int kind_ = 0;
};

}  // namespace lodestar
