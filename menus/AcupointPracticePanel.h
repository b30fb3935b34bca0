#pragma once

#include <functional>
#include <vector>

#include "models/AcupointModel.h"
#include "models/SkillModel.h"
#include "platform/Button.h"
#include "state/Character.h"

namespace lodestar {

// The acupoint chart of a hero: eight acupoints in a chain (grey until practised, each with its
// name), the lines between them, the selected acupoint lit by a turning glow, and the practice
// button (grey unless the hero can practise the selected acupoint now).
class AcupointPracticePanel : public Node {
  public:
    enum Tag : int {
        TitleTag = 1,
        NameTag,
        LevelTag,
        PracticeTag,
        GlowTag,
        FirstAcupointTag = 100,
        FirstLineTag = 200,
        FirstNameTag = 300
    };
    static constexpr int AcupointCount = 8;
    static constexpr const char* SelectSound = "sound41";
    static constexpr const char* PracticeSound = "sound50";
    static constexpr float GlowFrameSeconds = 0.1f;
    static constexpr int GlowFrames = 14;

    struct Callbacks {
        std::function<void(int index)> selected;   // an acupoint was tapped
        std::function<void(int index)> practised;  // the selected acupoint gained a level
    };

    // `selected` is the index of the acupoint lit at first.
    static Ptr<AcupointPracticePanel> create(Ptr<Character> hero, int selected, Callbacks callbacks);
    bool init(Ptr<Character> hero, int selected, Callbacks callbacks);

    // The acupoint ids of a hero's chart in chain order (10·hero + 1 to 10·hero + 8).
    static int acupointId(int heroId, int index) { return 10 * heroId + index + 1; }
    // With a move: lights the acupoints its next level needs and greys the practice button; with
    // none: lights the selected acupoint and refreshes the button.
    void showSkillAcupoints(const SkillModel* skill);
    void refreshPracticeButton();

    int getSelectedIndex() const { return selected_; }
    AcupointModel* getAcupoint(int index) const;
    Button* getAcupointSprite(int index) const;
    Button* getPracticeButton() const { return practice_; }
    // Whether the acupoint at the index carries the glow.
    bool isLit(int index) const;

  private:
    void select(int index);
    void practise();
    void removeHighlights();
    void light(int index);
    // Greys the acupoints at level 0 and the lines into them.
    void showLevels();

    Ptr<Character> hero_;
    Callbacks callbacks_;
    std::vector<Ptr<AcupointModel>> acupoints_;  // null where the hero's record lacks one
    std::vector<Button*> sprites_;
    std::vector<Sprite*> lines_;  // lines_[k - 1] leads into acupoint k
    Button* practice_ = nullptr;
    int selected_ = 0;
};

}  // namespace lodestar
