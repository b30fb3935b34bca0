#pragma once

#include <functional>
#include <vector>

#include "combat/CombatCommand.h"
#include "platform/Node.h"

namespace lodestar {

class Button;
class CombatItem;

// The command buttons of the acting party member: sound, attack, item, magic, skill and escape
// down the right edge, and the three shortcut slots (item, magic, skill) beside them. Pressing
// one hands the operation, with the shortcut's skill or item, to the screen.
class CombatOperBtnGroup : public Node {
  public:
    enum Tag : int {
        SoundTag = 0,
        AttackTag = 1,
        ItemTag = 2,
        MagicTag = 3,
        SkillTag = 4,
        EscapeTag = 5,
        SkillShortcutTag = 100,
        MagicShortcutTag = 101,
        ItemShortcutTag = 102,
        MuteTag = 200,
    };
    static constexpr float SlideDistance = 90, SlideSeconds = 0.2f;
    static constexpr float ColumnInset = 50, ShortcutInset = 150, TopY = 590, StepY = 95;
    static constexpr float CountTextSize = 16;

    using Chosen = std::function<void(const CombatCommand& choice)>;

    static Ptr<CombatOperBtnGroup> create(const Ptr<CombatItem>& fighter, Chosen chosen);
    bool init(const Ptr<CombatItem>& fighter, Chosen chosen);

    // Slides in; the buttons act once the slide is over.
    void expand();
    // Stops acting, slides out, removes itself, then runs `then`.
    void collapse(std::function<void()> then);
    void enable() { accepting_ = true; }
    void disable() { accepting_ = false; }
    bool isAccepting() const { return accepting_; }
    // The button of a tag, and the buttons in screen order (what the digit keys press).
    Button* getButton(int tag) const;
    const std::vector<Button*>& getScreenOrder() const { return order_; }
    // Presses the button of a tag as a tap would (ignored while it would ignore a tap).
    void process(int tag);

  private:
    void addButton(Ptr<Button> button, int tag, const Vec2& at);
    Ptr<Button> makeShortcut(int tag);
    void toggleSound();

    Ptr<CombatItem> fighter_;
    Chosen chosen_;
    std::vector<Button*> order_;  // children
    bool accepting_ = false;
};

}  // namespace lodestar
