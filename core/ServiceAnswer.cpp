/*
 * Passes a text between threads through a one-place slot guarded by a mutex, and reads whole
 * numbers out of JSON.
 */
#include "core/ServiceAnswer.h"

#include <cmath>

namespace lodestar {

Ptr<ServiceAnswer> ServiceAnswer::create() {
    return make<ServiceAnswer>();
}

void ServiceAnswer::store(const std::string& text) {
    // A second answer stored before the first is taken replaces it.
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = text;
}

std::optional<std::string> ServiceAnswer::take() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !answer_) return std::nullopt;
    std::optional<std::string> text = std::move(answer_);
    // A moved-from optional still holds a value; without the reset the next take would return a
    // leftover string.
    answer_.reset();
    return text;
}

std::optional<int64_t> ServiceAnswer::wholeNumber(const JsonValue& object, std::string_view key) {
    JsonValue value = object.member(key);
    if (!value.isNumber()) return std::nullopt;
    double number = value.asDouble();
    // Below 1e15 a double holds every integer exactly: 3.0 gives 3, 3.5 gives nothing.
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 1e15)
        return std::nullopt;
    return int64_t(number);
}

}  // namespace lodestar
