#pragma once

#include <functional>

#include "menus/PopupPanel.h"
#include "models/TalentModel.h"
#include "platform/Button.h"
#include "state/Character.h"

namespace lodestar {

// A talent's card over the tree: its level and what it gives, the next level and what learning
// it needs, and the learn button (grey unless the hero can learn it now). A touch outside the card
// closes it. Learning rebuilds the card from the new state and tells the tree (`learnt`).
class TalentPopupPanel : public PopupPanel {
  public:
    enum Tag : int {
        FrameTag = 1,
        NameTag,
        KindTag,
        DescriptionTag,
        NextTag,
        NextDescriptionTag,
        CostTag,
        ParentsTag,
        LearnTag
    };
    static constexpr float Width = 330, Height = 380;
    static constexpr float DescriptionWidth = 265, ParentsWidth = 235;
    static constexpr const char* LearnSound = "sound50";
    static inline const Color4B NameColour{59, 187, 247, 255};
    static inline const Color4B KindColour{255, 197, 65, 255};
    static inline const Color4B LitColour{232, 228, 132, 255};
    static inline const Color4B DimColour{181, 181, 181, 255};
    static inline const Color4B UnmetColour{250, 78, 78, 255};

    static Ptr<TalentPopupPanel> create(Ptr<Character> hero, Ptr<TalentModel> talent,
                                        std::function<void()> learnt);
    bool init(Ptr<Character> hero, Ptr<TalentModel> talent, std::function<void()> learnt);
    void rebuild() override;

    // The answer of Character::canLearnTalent when the card was built.
    int getAnswer() const { return answer_; }
    Node* getFrame() const { return getChildByTag(FrameTag); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

  private:
    void learn();

    Ptr<Character> hero_;
    Ptr<TalentModel> talent_;
    std::function<void()> learnt_;
    int answer_ = 0;
};

}  // namespace lodestar
