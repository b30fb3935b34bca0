/*
 * Keeps at most one order open, named by a non-empty pending_, and posts the outcome to the main
 * thread queue. order() claims pending_ and calls the presenter; answer() clears it and delivers,
 * so a second answer finds nothing open.
 */
#include "platform/PurchaseService.h"

#include "platform/MainThreadQueue.h"

namespace lodestar {

PurchaseService& PurchaseService::getInstance() {
    static PurchaseService service;
    return service;
}

PurchaseService::PurchaseService() {
    MainThreadQueue::getInstance();
}  // outlives the service

void PurchaseService::setProducts(std::vector<Product> products) {
    products_ = std::move(products);
}

const PurchaseService::Product* PurchaseService::findProduct(const std::string& id) const {
    for (const Product& p : products_)
        if (p.id == id) return &p;
    return nullptr;
}

bool PurchaseService::hasPendingOrder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !pending_.empty();
}

std::string PurchaseService::getPendingProductId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void PurchaseService::order(const std::string& productId) {
    const Product* product = findProduct(productId);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Check and claim share one lock. A refused order leaves the open order's id untouched.
        if (product && pending_.empty())
            pending_ = productId;
        else
            product = nullptr;
    }
    if (!product) {
        deliver(false);
        return;
    }
    // Called with the mutex released: std::mutex is not recursive, and a presenter may call
    // answer() directly.
    if (presenter_) presenter_(*product);
}

void PurchaseService::answer(bool bought) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.empty()) return;
        pending_.clear();
    }
    deliver(bought);
}

void PurchaseService::deliver(bool success) {
    // The handler is copied now, so replacing it later does not redirect this result.
    MainThreadQueue::getInstance().post([handler = resultHandler_, success] {
        if (handler) handler(success);
    });
}

}  // namespace lodestar
