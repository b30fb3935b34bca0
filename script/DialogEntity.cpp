/*
 * Turns dialogue JSON into a sequence of line steps and shows each in a Dialog. exec returns while
 * the box is open; the step completes when Dialog::proceed calls its execEnd.
 */
#include "script/DialogEntity.h"

#include "script/Dialog.h"
#include "script/SequenceEntity.h"

namespace lodestar {

Ptr<SequenceEntity> DialogEntity::parse(const JsonValue& json) {
    Ptr<SequenceEntity> lines = SequenceEntity::create();
    for (JsonValue line : json.member("content"))
        lines->addEntity(create(line.getInt("id", 0), line.getString("content")));
    return lines;
}

Ptr<DialogEntity> DialogEntity::create(int speaker, std::string text) {
    Ptr<DialogEntity> line = make<DialogEntity>();
    line->speaker_ = speaker;
    line->text_ = std::move(text);
    return line;
}

void DialogEntity::exec(Scene* scene) {
    Dialog::create(this)->addToRunningScene();
}

}  // namespace lodestar
