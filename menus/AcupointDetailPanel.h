#pragma once

#include <string>

#include "models/AcupointModel.h"
#include "platform/Node.h"
#include "state/Character.h"

namespace lodestar {

// The inner-arts side of the acupoint screen: what one acupoint gives now and at its next level,
// what practising it needs and costs, and the hero's energy with a button that buys more.
class AcupointDetailPanel : public Node {
  public:
    enum Tag : int {
        BackgroundTag = 1,
        HeaderTag,
        NameTag,
        LevelTag,
        SkillsTag,
        FirstSkillIconTag = 10,
        CurrentTag = 30,
        NextTag,
        DescriptionTag,
        CostTag,
        EnergyTag,
        EnergyPlusTag,
        FirstRequirementTag = 50,
    };
    static inline const Color4B HeadingColour{132, 119, 106, 255};
    static inline const Color4B EffectColour{178, 91, 183, 255};
    static inline const Color4B UnmetColour{250, 78, 78, 255};

    static Ptr<AcupointDetailPanel> create(Ptr<Character> hero, Ptr<AcupointModel> acupoint);
    bool init(Ptr<Character> hero, Ptr<AcupointModel> acupoint);

    // What the acupoint adds at a level: attribute name, "+", level × value, and "%" unless the
    // attribute is Crit or Dodge ("外功+7.5%").
    static std::string effectText(const AcupointModel& acupoint, int level);
    // A number as the game prints bonuses: up to six significant digits, no trailing zeros.
    static std::string numberText(float value);

  private:
    Ptr<Character> hero_;
    Ptr<AcupointModel> acupoint_;
};

}  // namespace lodestar
