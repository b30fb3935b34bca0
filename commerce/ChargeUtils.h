#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lodestar {

class PurchaseService;

// Diamonds and gift packs bought with real money through the platform's purchase service. One
// order is open at a time for the whole game, whichever screen started it: its result is credited
// and saved on the main thread whatever screen is showing, and the screen that asked is refreshed
// when it is still there.
class ChargeUtils {
  public:
    struct Package {
        const char* picture;
        const char* productId;
        int amount;  // added to the recharge total
        int diamonds;
    };
    struct GiftPack {
        const char* picture;
        const char* productId;
        int amount;
        int diamonds;
        int coins;
        std::vector<std::pair<int, int>> items;  // item id, amount
        int pet;                                 // 0: none
        int mission;                             // set to BoughtStatus once bought; 0: none
    };
    static constexpr int GiftKinds = 3;
    static constexpr int BoughtStatus = 3;

    // The recharge screen's six packages, in screen order.
    static const std::vector<Package>& packages();
    static const GiftPack& giftPack(int kind);
    // Whether a gift pack offered once is bought already (kinds with a mission only).
    static bool isGiftBought(int kind);

    static ChargeUtils& getInstance();
    // Gives the purchase service the catalogue and makes this the result entry point.
    void install(PurchaseService& service);

    // Asks the purchase service to sell the product. Refused (false, nothing sent) while an
    // order is open or when the product is none of ours.
    bool charge(const std::string& productId);
    bool hasPendingOrder() const { return pending_.has_value(); }
    const std::string& getPendingProductId() const;

    // The purchase result entry point.
    void orderEnd(bool success);

  private:
    // Credits the order and saves; false (nothing credited) when it cannot be paid in full.
    static bool credit(const std::string& productId);

    PurchaseService* service_ = nullptr;
    std::optional<std::string> pending_;
};

}  // namespace lodestar
