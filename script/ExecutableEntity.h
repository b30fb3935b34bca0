#pragma once

#include <string>
#include <vector>

#include "models/HasCondition.h"
#include "platform/Json.h"
#include "platform/Ref.h"
#include "script/MissionUnit.h"

namespace lodestar {

class CompositeEntity;
class Scene;

// One story step. The caller asks canExec() and runs exec(scene) only when it answered true; the
// step does its work (at once, or later from a box, an animation or a battle) and then calls its
// own execEnd(scene), which applies its mission successes and reports to its parent. A parent
// holds its child; the child keeps a plain back pointer, cleared when the parent goes.
class ExecutableEntity : public Ref, public HasCondition {
  public:
    ~ExecutableEntity() override;

    virtual bool canExec();
    virtual void exec(Scene* scene) = 0;
    virtual void execEnd(Scene* scene);
    // The keys every step that reads its JSON shares: "greaterCondition", "lessCondition" and
    // "missions". Reading again replaces what was read before.
    virtual bool init(const JsonValue& json);

    // Each mission unit in order.
    void success();
    void failure();
    void addMissionUnit(Ptr<MissionUnit> unit) { missions_.push_back(std::move(unit)); }
    const std::vector<Ptr<MissionUnit>>& getMissionUnits() const { return missions_; }

    CompositeEntity* getParent() const { return parent_; }
    // Set by the composite that takes this step as its child.
    void setParent(CompositeEntity* parent) { parent_ = parent; }

    // Where the step comes from, for reports: its "type" and its place in the file, as the factory
    // read them ("data/scenes/town.json/triggers/2/script/list/1"). A step built by code names its
    // class and has no path.
    std::string getType() const;
    const std::string& getPath() const { return path_; }
    void setSource(std::string type, std::string path);

  protected:
    // Hands the completion to the parent; a root tells the scene's chain watch it has finished.
    void reportToParent(Scene* scene);

  private:
    std::vector<Ptr<MissionUnit>> missions_;
    CompositeEntity* parent_ = nullptr;
    std::string type_;
    std::string path_;
};

}  // namespace lodestar
