#pragma once

#include <functional>
#include <vector>

#include "menus/CardPopupPanel.h"
#include "menus/CharacterStatePopupPanel.h"
#include "platform/Button.h"
#include "state/Character.h"
#include "state/UserItem.h"

namespace lodestar {

// An item's card on the item screen: name, amount, icon, kind, its effects and description. A
// medicine carries the use button and the state cards of whom it reaches (the whole party or the
// screen's hero), which show the effect of each use. The card closes when the last one is used.
class ItemPopupPanel : public CardPopupPanel {
  public:
    enum Tag : int { WindowTag = CardWindowTag, NameTag, AmountTag, EffectTag, UseTag, FirstCardTag = 10 };

    // `used` runs after each use (the screen refreshes its package); `at`: the window's centre.
    static Ptr<ItemPopupPanel> create(Ptr<UserItem> item, Ptr<Character> hero, Vec2 at,
                                      std::function<void()> used);
    bool init(Ptr<UserItem> item, Ptr<Character> hero, Vec2 at, std::function<void()> used);
    void rebuild() override {}

    void use();
    // "使用效果" lines of a usable item: attribute, "  +", each factor as a number or a percentage.
    static std::vector<std::string> effectLines(const UserItem& item);

    Button* getUseButton() const;
    CharacterStatePopupPanel* getCard(size_t index) const;

  private:
    Ptr<UserItem> item_;
    Ptr<Character> hero_;
    std::function<void()> used_;
    std::vector<CharacterStatePopupPanel*> cards_;
};

}  // namespace lodestar
