#pragma once

namespace lodestar {

// The ads module. The game shows no advertisements: the hooks that the menu screens call stay
// empty on purpose, and initAdId() only hands the storage codec its key piece for slot 3.
class AdsUtils {
  public:
    static void initAdId();
    static void showBanner() {}
    static void closeBanner() {}
    static void fetchInterstitial() {}
    static void showInterstitial(int weight) {}
};

}  // namespace lodestar
