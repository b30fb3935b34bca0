#pragma once

#include "menus/CharacterListLayer.h"

namespace lodestar {

// The hero status screen: a tab per hero and, on the right, the selected hero's photo, name and
// level, blood, inner strength and fury as bars, the fighting figures, experience and the hero's
// description, with a hint at the foot. The whole right side is built again for each hero.
class StatusLayer : public CharacterListLayer {
  public:
    enum Tag : int {
        RightTag = 1,
        ScreenTitleTag = 300,
        // On the right side:
        PhotoTag = 1,
        NameTag,
        HpTag,
        MpTag,
        ApTag,
        ExpTag,
        DescriptionTag,
        HintTag,
        // The figure of the first line of menu::FightingFigures; the others follow in order.
        FirstFigureTag = 20
    };
    static constexpr const char* Atlas = "data/images/system_status.plist";

    static Ptr<StatusLayer> create();
    bool init() override;

    // The right side of the selected hero.
    Node* getRight() const { return getChildByTag(RightTag); }

  protected:
    void clearRight() override;
    void buildRight() override;
};

}  // namespace lodestar
