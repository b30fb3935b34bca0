/*
 * Runs a choice whose branches are options with a script each. exec opens a RadioBox and returns;
 * the story waits until the box calls execEnd with the picked index. The radio owns its options
 * through options_, and their parent links lead back to it.
 */
#include "script/RadioEntity.h"

#include "script/RadioBox.h"
#include "script/SceneUtils.h"

namespace lodestar {

Ptr<OptionEntity> OptionEntity::parse(const JsonValue& json, const std::string& path) {
    Ptr<OptionEntity> option =
        create(json.getString("content"), SceneUtils::parseEntity(json.member("child"), path + "/child"));
    // Reads the common keys here, since options do not pass through SceneUtils::parseEntity, which
    // does it for ordinary steps.
    option->init(json);
    return option;
}

Ptr<OptionEntity> OptionEntity::create(std::string text, Ptr<ExecutableEntity> child) {
    Ptr<OptionEntity> option = make<OptionEntity>();
    option->text_ = std::move(text);
    option->setChild(std::move(child));
    return option;
}

Ptr<RadioEntity> RadioEntity::parse(const JsonValue& json, const std::string& path) {
    std::vector<Ptr<OptionEntity>> options;
    // The index becomes part of the path: the third option is at "/options/2" and its script at
    // "/options/2/child".
    size_t index = 0;
    for (JsonValue element : json.member("options"))
        options.push_back(OptionEntity::parse(element, path + "/options/" + std::to_string(index++)));
    return create(std::move(options));
}

Ptr<RadioEntity> RadioEntity::create(std::vector<Ptr<OptionEntity>> options) {
    Ptr<RadioEntity> radio = make<RadioEntity>();
    radio->options_ = std::move(options);
    for (const auto& option : radio->options_)
        option->setParent(radio.get());
    return radio;
}

RadioEntity::~RadioEntity() {
    // An option may be held elsewhere and outlive the radio, so its link back is cleared, unless
    // it has been given another parent since.
    for (const auto& option : options_)
        if (option->getParent() == this) option->setParent(nullptr);
}

void RadioEntity::exec(Scene* scene) {
    RadioBox::create(this)->show();
}

void RadioEntity::execEnd(Scene* scene, size_t index) {
    // Comes before the option is checked, so the choice counts as made even if the option cannot
    // run or the index is out of range.
    success();
    OptionEntity* option = index < options_.size() ? options_[index].get() : nullptr;
    if (option && option->canExec())
        option->exec(scene);
    else
        execPost(scene);
}

}  // namespace lodestar
