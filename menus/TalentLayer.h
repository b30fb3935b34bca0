#pragma once

#include "menus/CharacterListLayer.h"
#include "menus/TalentTreePanel.h"

namespace lodestar {

// The talent screen: a tab per hero, the selected hero's talent tree on the right, and the reset
// of all the hero's talents for diamonds (asked first; without the diamonds the recharge screen
// opens instead).
class TalentLayer : public CharacterListLayer {
  public:
    enum Tag : int { TreeTag = 1, ScreenTitleTag = 300, ResetTag };
    static constexpr const char* Atlas = "data/images/system_talent.plist";
    static constexpr float ResetX = -330, ResetY = -235;

    static Ptr<TalentLayer> create();
    bool init() override;

    // The confirmed reset.
    void resetTalent();
    TalentTreePanel* getTreePanel() const { return getChildByTag<TalentTreePanel>(TreeTag); }

  protected:
    void clearRight() override;
    void buildRight() override;

  private:
    void askReset();
};

}  // namespace lodestar
