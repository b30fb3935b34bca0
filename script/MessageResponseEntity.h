#pragma once

#include <functional>
#include <string>

#include "script/ExecutableEntity.h"

namespace lodestar {

class MyMessageBox;

// A story step that shows a message box and finishes when the player has dismissed it. A "Message"
// object shows its "content" in a "width" x "height" window; code binds any box operation in.
class MessageResponseEntity : public ExecutableEntity {
  public:
    using Show = std::function<void(MyMessageBox& box)>;

    static Ptr<MessageResponseEntity> parse(const JsonValue& json);
    static Ptr<MessageResponseEntity> create(Show show);

    void exec(Scene* scene) override;

  private:
    Show show_;
};

}  // namespace lodestar
