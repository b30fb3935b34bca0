#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Node.h"

namespace lodestar {

class AttrEffect;
class Button;
class CombatItem;
class UserCanUseItem;

// The detail of one medicine beside the item chooser: count, type, effects, description, the
// quick-use check box and the use button.
class CombatItemPopupPanel : public Node {
  public:
    enum Tag : int { WindowTag = 1, CheckBoxTag, CheckTag, UseTag };
    static const Color4B EffectColor;

    static Ptr<CombatItemPopupPanel> create(Ptr<CombatItem> fighter, Ptr<UserCanUseItem> item,
                                            std::function<void(const Ptr<UserCanUseItem>&)> use);
    bool init(Ptr<CombatItem> fighter, Ptr<UserCanUseItem> item,
              std::function<void(const Ptr<UserCanUseItem>&)> use);
    const Ptr<UserCanUseItem>& getItem() const { return item_; }
    bool isQuickUse() const { return quickUse_; }
    // One line of "使用效果": attribute name, "  +", then each factor as its constant or percent.
    static std::string effectLine(const AttrEffect& effect);

  private:
    void toggleQuickUse();

    Ptr<CombatItem> fighter_;
    Ptr<UserCanUseItem> item_;
    bool quickUse_ = false;
};

// The item chooser: a grid of the medicines the package holds (amount above 0), in package order;
// tapping one marks it and opens its detail.
class ItemChoosePanel : public Node {
  public:
    static constexpr int Columns = 5;
    static constexpr float CellStep = 90, ListWidth = 460, ListHeight = 380, CountTextSize = 16;
    enum Tag : int { WindowTag = 1, TitleTag, CloseTag, ListTag, PopupTag, SelectedTag = 50 };

    struct Handlers {
        std::function<void(const Ptr<UserCanUseItem>&)> chosen;
        std::function<void()> closed;
    };
    static Ptr<ItemChoosePanel> create(Ptr<CombatItem> fighter, Handlers handlers);
    bool init(Ptr<CombatItem> fighter, Handlers handlers);

    // The stacks the chooser lists.
    static std::vector<Ptr<UserCanUseItem>> listedItems();
    const std::vector<Button*>& getCells() const { return cells_; }
    CombatItemPopupPanel* getPopup() const;
    void select(size_t index);

  private:
    Ptr<CombatItem> fighter_;
    Handlers handlers_;
    std::vector<Ptr<UserCanUseItem>> items_;
    std::vector<Button*> cells_;  // descendants
};

}  // namespace lodestar
