#pragma once

#include <string>
#include <vector>

#include "menus/CommonLayer.h"
#include "platform/Button.h"
#include "platform/EventListener.h"
#include "platform/Sprite.h"
#include "state/Character.h"

namespace lodestar {

// The base of the hero screens (acupoints, talents, items and equipment, status): the window with
// its close button and title plate, and a column of tabs down the left edge, one per party member
// in party order. The derived screen shows the selected member's content on the right: it
// removes it in clearRight and builds it in buildRight. Switching tabs keeps the rest of the
// screen; rebuild() builds the whole screen again for the same member. The arrow keys step to the
// next or previous tab while no pop-up is open over the screen.
class CharacterListLayer : public CommonLayer {
  public:
    static constexpr const char* TabAtlas = "data/images/system_tab.plist";
    static constexpr float TabX = -548, TabTopY = 140, TabStepY = 140;
    enum Tag : int { FirstTabTag = 100 };

    bool init() override;
    void rebuild() override;

    // Tab pictures of a hero (1, 2, 3); empty for any other id.
    static std::string getSelectedHead(int heroId);
    static std::string getUnselectedHead(int heroId);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onEnter() override;
    void onExit() override;

    int getSelectedIndex() const { return selectedIndex_; }
    Character* getSelectedMember() const { return selectedMember_.get(); }
    const std::vector<Ptr<Sprite>>& getTabs() const { return tabs_; }

  protected:
    virtual void clearRight() = 0;
    virtual void buildRight() = 0;

  private:
    // The window, the close button, the title plate and the tabs; then the right side.
    void build();
    int tabAt(Vec2 worldPoint) const;
    // Shows the member of tab `index` on the right, with the tab sound.
    void selectTab(int index);
    // A step of the arrow keys: down or right to the next tab, up or left to the previous one.
    void stepTab(Vec2 step);

    std::vector<Ptr<Sprite>> tabs_;
    int selectedIndex_ = 0;
    int touchedIndex_ = -1;
    Ptr<Character> selectedMember_;
    Ptr<EventListenerInput> arrows_;
};

}  // namespace lodestar
