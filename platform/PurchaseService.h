#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lodestar {

// The in-app purchase service. On the desktop it is a stand-in: nothing is charged. order()
// shows the product in the sandbox store window (registered as the presenter), whose "buy" and
// "cancel" answer the order; without a window (headless, tests) the order waits for answer().
// The boolean result reaches the game's result entry point on the main thread, one per order.
class PurchaseService {
  public:
    struct Product {
        std::string id;
        std::string title;
        std::string price;  // as shown, e.g. "¥6"
    };
    using ResultHandler = std::function<void(bool success)>;
    using Presenter = std::function<void(const Product& product)>;

    static PurchaseService& getInstance();
    PurchaseService();

    void setProducts(std::vector<Product> products);
    const Product* findProduct(const std::string& id) const;

    // The game's result entry point.
    void setResultHandler(ResultHandler handler) { resultHandler_ = std::move(handler); }
    // The store window; an empty presenter leaves orders to answer().
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    // Starts an order. An unknown product, or an order while another is open, fails at once
    // (the result false is delivered like any other).
    void order(const std::string& productId);
    bool hasPendingOrder() const;
    std::string getPendingProductId() const;
    // Ends the open order: bought (true) or cancelled (false). Ignored without an open order.
    // Any thread may answer (the platform side does); the result is still delivered on the main
    // thread, to the handler registered when the order ended.
    void answer(bool bought);

  private:
    void deliver(bool success);

    std::vector<Product> products_;
    ResultHandler resultHandler_;
    Presenter presenter_;
    mutable std::mutex mutex_;  // guards pending_: answers may come from another thread
    std::string pending_;
};

}  // namespace lodestar
