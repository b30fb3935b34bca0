#pragma once

#include <functional>
#include <string>
#include <vector>

#include "combat/CombatCommand.h"
#include "platform/Node.h"

namespace lodestar {

class Button;
class CombatItem;
class ScrollView;
class UserSkill;

// One skill of the chooser: icon, name, costs, and the check box that makes it the shortcut.
// A skill the fighter cannot use now is drawn grey; choosing it is refused with the reason.
class SkillChooseNode : public Node {
  public:
    static constexpr float Width = 440, Height = 90;
    enum Tag : int { BodyTag = 1, CheckBoxTag, CheckTag };

    static Ptr<SkillChooseNode> create(Ptr<UserSkill> skill, Ptr<CombatItem> fighter);
    bool init(Ptr<UserSkill> skill, Ptr<CombatItem> fighter);
    const Ptr<UserSkill>& getSkill() const { return skill_; }
    bool isUsable() const { return usable_; }
    // Shows or hides the check mark.
    void setChecked(bool checked);
    bool isChecked() const { return checked_; }
    Button* getBody() const;
    Button* getCheckBox() const;
    // The text after "消耗：".
    static std::string costText(const UserSkill& skill);

  private:
    Ptr<UserSkill> skill_;
    Ptr<CombatItem> fighter_;
    bool usable_ = false;
    bool checked_ = false;
};

// The skill chooser of a party member: its magic (operation Magic) or its other skills (Skill),
// learnt ones only, in the combat order.
class SkillChoosePanel : public Node {
  public:
    static constexpr float ListWidth = 460, ListHeight = 380, RowStep = 96;
    enum Tag : int { WindowTag = 1, TitleTag, CloseTag, ListTag };

    struct Handlers {
        std::function<void(const Ptr<UserSkill>&)> chosen;
        std::function<void(const std::string& reason)> refused;
        std::function<void()> closed;
    };
    static Ptr<SkillChoosePanel> create(CombatOperation operation, Ptr<CombatItem> fighter,
                                        Handlers handlers);
    bool init(CombatOperation operation, Ptr<CombatItem> fighter, Handlers handlers);

    CombatOperation getOperation() const { return operation_; }
    const std::vector<SkillChooseNode*>& getNodes() const { return nodes_; }
    // The skills the chooser lists for a fighter, in their order.
    static std::vector<Ptr<UserSkill>> listedSkills(const CombatItem& fighter, CombatOperation operation);
    // Why the fighter cannot use the skill now ("" when it can).
    static std::string refusalText(const CombatItem& fighter, const UserSkill& skill);

  private:
    void choose(SkillChooseNode* node);
    void toggleShortcut(SkillChooseNode* node);

    CombatOperation operation_ = CombatOperation::Skill;
    Ptr<CombatItem> fighter_;
    Handlers handlers_;
    std::vector<SkillChooseNode*> nodes_;  // descendants
};

}  // namespace lodestar
