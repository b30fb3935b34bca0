/*
 * Turns a stored box operation into a story step: each exec applies the callable to a new box
 * bound to the step, and dismissing that box ends the step.
 */
#include "script/MessageResponseEntity.h"

#include "script/MyMessageBox.h"

namespace lodestar {

Ptr<MessageResponseEntity> MessageResponseEntity::parse(const JsonValue& json) {
    std::string content = json.getString("content");
    float width = json.getFloat("width", 0), height = json.getFloat("height", 0);
    // Captured by value, because the callable outlives parse and runs again on each exec.
    return create([content, width, height](MyMessageBox& box) { box.show(content, width, height); });
}

Ptr<MessageResponseEntity> MessageResponseEntity::create(Show show) {
    Ptr<MessageResponseEntity> entity = make<MessageResponseEntity>();
    entity->show_ = std::move(show);
    return entity;
}

void MessageResponseEntity::exec(Scene* scene) {
    Ptr<MyMessageBox> box = MyMessageBox::create(Ptr<ExecutableEntity>(this));
    if (show_) show_(*box);
    // An operation that put nothing on the screen leaves nothing to wait for.
    if (!box->getParent()) execEnd(scene);
}

}  // namespace lodestar
