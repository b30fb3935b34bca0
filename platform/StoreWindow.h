#pragma once

#include <string>

#include "platform/EventListener.h"
#include "platform/Label.h"
#include "platform/PurchaseService.h"
#include "platform/Scene.h"

namespace lodestar {

// The desktop stand-in for the platform's store sheet: a modal window over the running scene
// naming the product and its price, saying that nothing is charged, with "buy" and "cancel".
// Either answers the open order of the purchase service and closes the window.
class StoreWindow : public LayerColor {
  public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    static constexpr const char* kName = "storeWindow";

    // Makes the purchase service show this window for every order.
    static void install(PurchaseService& service, const std::string& fontFile = kDefaultFont);

    static Ptr<StoreWindow> create(PurchaseService& service, const PurchaseService::Product& product,
                                   const std::string& fontFile = kDefaultFont);
    bool init(PurchaseService& service, const PurchaseService::Product& product, const std::string& fontFile);

    Node* getBuyButton() const { return buy_; }
    Node* getCancelButton() const { return cancel_; }
    const std::string& getMessage() const { return message_; }

    void onEnter() override;
    void onExit() override;

  private:
    Ptr<Node> makeButton(const std::string& text, const std::string& fontFile, Vec2 centre, bool buys);
    void answer(bool bought);

    PurchaseService* service_ = nullptr;
    Node* buy_ = nullptr;
    Node* cancel_ = nullptr;
    std::string message_;
    bool answered_ = false;
    Ptr<EventListenerTouchOneByOne> listener_;
};

}  // namespace lodestar
