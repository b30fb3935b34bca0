/*
 * Supplies what story steps share: the condition check, the mission units and the report that
 * moves a chain along. A completed step applies its units first and then calls its parent's
 * execPost; a step without a parent tells ChainWatch instead.
 */
#include "script/ExecutableEntity.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "script/ChainWatch.h"
#include "script/CompositeEntity.h"

namespace lodestar {

ExecutableEntity::~ExecutableEntity() = default;

bool ExecutableEntity::canExec() {
    return check() == 1;
}

void ExecutableEntity::execEnd(Scene* scene) {
    success();
    reportToParent(scene);
}

bool ExecutableEntity::init(const JsonValue& json) {
    greater_.clear();
    less_.clear();
    initCondition(json);
    missions_.clear();
    for (JsonValue unit : json.member("missions"))
        missions_.push_back(MissionUnit::parse(unit));
    return true;
}

void ExecutableEntity::success() {
    for (const auto& unit : missions_)
        unit->success();
}

void ExecutableEntity::failure() {
    for (const auto& unit : missions_)
        unit->failure();
}

std::string ExecutableEntity::getType() const {
    if (!type_.empty()) return type_;
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free. If demangling
    // fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    // 10 is the length of "lodestar::", so "lodestar::DialogEntity" becomes "DialogEntity".
    if (name.rfind("lodestar::", 0) == 0) name.erase(0, 10);
    return name;
}

void ExecutableEntity::setSource(std::string type, std::string path) {
    type_ = std::move(type);
    path_ = std::move(path);
}

void ExecutableEntity::reportToParent(Scene* scene) {
    if (parent_)
        parent_->execPost(scene);
    else
        ChainWatch::finished(this, scene);
}

}  // namespace lodestar
