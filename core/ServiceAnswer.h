#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// The hand-over of one game-service answer to a screen. The request's callback holds this box,
// never the screen: an answer arriving after the screen has left lands here and is dropped with
// it. The screen's per-frame step takes the answer without waiting for the lock.
class ServiceAnswer : public Ref {
  public:
    static Ptr<ServiceAnswer> create();

    void store(const std::string& text);
    // The stored answer, once; nothing while none has come or the lock is busy.
    std::optional<std::string> take();

    // A member that is a whole number (not a fraction, text or anything else).
    static std::optional<int64_t> wholeNumber(const JsonValue& object, std::string_view key);

  private:
    std::mutex mutex_;
    std::optional<std::string> answer_;
};

}  // namespace lodestar
