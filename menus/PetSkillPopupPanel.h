#pragma once

#include "menus/CardPopupPanel.h"
#include "state/UserSkill.h"

namespace lodestar {

// A pet skill's name and description with the box that lets the pet use it in combat. A touch
// outside the window closes it.
class PetSkillPopupPanel : public CardPopupPanel {
  public:
    enum Tag : int { WindowTag = CardWindowTag, NameTag, CheckBoxTag, CheckTag };
    // `at`: the window's centre on the screen.
    static Ptr<PetSkillPopupPanel> create(Ptr<PetSkill> skill, Vec2 at);
    bool init(Ptr<PetSkill> skill, Vec2 at);
    void rebuild() override;

    PetSkill* getSkill() const { return skill_.get(); }

  private:
    Ptr<PetSkill> skill_;
};

}  // namespace lodestar
