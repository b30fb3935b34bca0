#pragma once

#include <map>

#include "core/GameEnums.h"
#include "platform/Label.h"
#include "platform/Node.h"

namespace lodestar {

class CombatItem;
class StatusBar;

// The status panel of one party member: head, HP, MP and AP bars with their numbers, name and
// level. Bars and numbers move to a new value over half a second.
class CombatStatusGroup : public Node {
  public:
    static constexpr float BarX = 132, BarWidth = 128, HpBarY = 55, MpBarY = 36, ApBarY = 18;
    static constexpr float BarSeconds = 0.5f;
    static constexpr float HeadX = 68, HeadY = 89;
    static constexpr float BuffX = 195, BuffY = 95;
    static constexpr float LightScale = 1.08f;
    enum Tag : int { LightTag = 1, BuffTag };

    static Ptr<CombatStatusGroup> create(const Ptr<CombatItem>& fighter);
    bool init(const Ptr<CombatItem>& fighter);

    // HP, MP or AP now shows `value` (other attributes are not on the panel).
    void refreshStatus(CharacterAttr attr, int value);
    int getShownValue(CharacterAttr attr) const;
    StatusBar* getBar(CharacterAttr attr) const;
    Label* getNumber(CharacterAttr attr) const;
    // The acting member's panel is lit.
    void light();
    void dark();
    bool isLit() const { return getChildByTag(LightTag) != nullptr; }

  private:
    struct Meter {
        StatusBar* bar = nullptr;  // children
        Label* number = nullptr;
        int shown = 0;
        CharacterAttr maximum = CharacterAttr::MaxHP;
    };
    Ptr<CombatItem> fighter_;
    std::map<CharacterAttr, Meter> meters_;
};

}  // namespace lodestar
