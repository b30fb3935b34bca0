#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "models/HasEffects.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A buff of buff.dat. Flags PhysicalAttack to Status make a ValueBuffModel, which also reads
// "effects" (combat takes the buff's amount from the first one); Paralysis, Sleep, Death and
// Unique make a plain BuffModel.
class BuffModel : public Ref {
  public:
    static constexpr int InfinityTimes = -1;
    static constexpr int DeathBuffId = 10001;  // the buff that marks a fallen unit

    // Null for a null value; otherwise the class chosen by "flag", initialised.
    static Ptr<BuffModel> parse(const JsonValue& json);

    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    int getTimes() const { return times_; }  // InfinityTimes: without limit
    BuffFlag getFlag() const { return flag_; }
    bool canImmunity() const { return canImmunity_; }
    bool canRemove() const { return canRemove_; }
    const std::string& getPath() const { return path_; }  // icon sprite frame
    const std::vector<BuffExeMode>& getExeModes() const { return exeModes_; }
    bool canExec(BuffExeMode mode) const;

    static bool isValueFlag(BuffFlag flag);

  protected:
    int id_ = 0;
    int times_ = InfinityTimes;
    BuffFlag flag_ = BuffFlag::PhysicalAttack;
    bool canImmunity_ = true;
    bool canRemove_ = true;
    std::string path_;
    std::vector<BuffExeMode> exeModes_;
};

class ValueBuffModel : public BuffModel, public HasEffects {
  public:
    bool init(const JsonValue& json) override;
};

}  // namespace lodestar
