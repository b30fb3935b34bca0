#pragma once

#include "menus/AcupointDetailPanel.h"
#include "menus/AcupointPracticePanel.h"
#include "menus/AcupointSkillPanel.h"
#include "menus/CharacterListLayer.h"

namespace lodestar {

// The acupoint screen: a tab per hero; on the right the hero's acupoint chart, where energy is
// spent on acupoint levels, and one of two sides chosen by two tabs: the detail of the selected
// acupoint (inner arts) or the hero's moves and the acupoints each needs (moves). The side shown
// and the chart's selected acupoint stay while the player switches heroes.
class AcupointLayer : public CharacterListLayer {
  public:
    enum Tag : int {
        ChartTag = 1,
        SideTag,
        ScreenTitleTag = 300,
        MoneyBarTag,
        InnerArtsTabTag,
        MovesTabTag,
        HintTag
    };
    enum class Side { Detail, Moves };
    static constexpr const char* const Atlases[] = {"data/images/system_acupoint.plist",
                                                    "data/images/skill_icon.plist"};
    static constexpr float SideX = 290, SideY = -50, TabY = 185, InnerArtsTabX = 215, MovesTabX = 370;

    static Ptr<AcupointLayer> create();
    bool init() override;

    void buildAcupointDetailPanel(int acupointIndex);
    void buildAcupointSkillPanel();
    void showSkillAcupoints(const SkillModel* skill);

    Side getSide() const { return side_; }
    AcupointPracticePanel* getChart() const { return getChildByTag<AcupointPracticePanel>(ChartTag); }
    AcupointDetailPanel* getDetailPanel() const { return getChildByTag<AcupointDetailPanel>(SideTag); }
    AcupointSkillPanel* getSkillPanel() const { return getChildByTag<AcupointSkillPanel>(SideTag); }

  protected:
    void clearRight() override;
    void buildRight() override;

  private:
    void buildControls();
    void markTabs();

    Side side_ = Side::Detail;
    int chartIndex_ = 0;
};

}  // namespace lodestar
