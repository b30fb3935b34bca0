#pragma once

#include <functional>
#include <vector>

#include "models/SkillModel.h"
#include "platform/Button.h"
#include "state/Character.h"

namespace lodestar {

// The moves side of the acupoint screen: the hero's moves in a row (grey until learnt, with their
// level or "未领悟"), and for the selected one its text and the acupoint levels its next level
// needs. The chart lights those acupoints (`selected`).
class AcupointSkillPanel : public Node {
  public:
    enum Tag : int {
        BackgroundTag = 1,
        FrameTag,
        TextTag,
        FirstMoveTag = 100,
        BadgeTag = 200,
        FirstRequirementTag = 300
    };
    static constexpr const char* SelectSound = "sound41";
    static constexpr float IconScale = 1.1f;
    static inline const Color4B TextColour{132, 119, 106, 255};
    static inline const Color4B UnmetColour{209, 24, 24, 255};

    static Ptr<AcupointSkillPanel> create(Ptr<Character> hero,
                                          std::function<void(const SkillModel*)> selected);
    bool init(Ptr<Character> hero, std::function<void(const SkillModel*)> selected);

    // The moves in list order: category, then id.
    const std::vector<Ptr<SkillModel>>& getMoves() const { return moves_; }
    Button* getMoveIcon(size_t index) const { return index < icons_.size() ? icons_[index] : nullptr; }
    int getSelectedIndex() const { return selected_; }
    // Draws the selection and the text of the selected move and tells the chart.
    void buildSelected();

  private:
    void select(int index);

    Ptr<Character> hero_;
    std::function<void(const SkillModel*)> selectedCallback_;
    std::vector<Ptr<SkillModel>> moves_;
    std::vector<Button*> icons_;
    int selected_ = 0;
};

}  // namespace lodestar
