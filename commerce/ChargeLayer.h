#pragma once

#include "menus/CommonLayer.h"
#include "platform/Label.h"

namespace lodestar {

// The recharge screen: six diamond packages bought through the platform's purchase service, and
// the two gift packs, which open their own screen. The game scene's chargeLayer.
class ChargeLayer : public CommonLayer {
  public:
    enum Tag : int { BackgroundTag = 1, CloseTag, DiamondsTag, FirstEntryTag = 10 };
    static constexpr int PackageCount = 6, EntryCount = 8;
    static constexpr const char* Atlas = "data/images/system_shop.plist";

    static Ptr<ChargeLayer> create();
    static void registerFactory();
    bool init() override;
    void rebuild() override;

    // Entry 1 to 8 in screen order (1 to 6 packages, 7 and 8 gift packs 1 and 2).
    Node* getEntry(int index) const { return getChildByTag(FirstEntryTag + index); }
    Label* getDiamondsLabel() const { return getChildByTag<Label>(DiamondsTag); }
    void choose(int index);
    // A purchase this screen asked for has ended (already credited when `credited`).
    void orderEnd(bool credited);

  private:
    void build();
};

}  // namespace lodestar
