#pragma once

#include <functional>
#include <vector>

#include "menus/ScrollGrid.h"
#include "platform/Node.h"
#include "state/UserItem.h"

namespace lodestar {

// The forge's package: for strengthening every piece in the package and every piece the party
// wears, in the menus' equipment order; for fusion the stones owned, grade by grade. One cell can
// carry the selection frame.
class ForgePackagePanel : public Node {
  public:
    enum class Mode { Strengthen, Fusion };
    enum Tag : int { BackgroundTag = 1, GridTag, ScrollBarTag };

    static Ptr<ForgePackagePanel> create(Mode mode, std::function<void(UserItem*, Node* cell)> touched);
    bool init(Mode mode, std::function<void(UserItem*, Node* cell)> touched);

    // What the panel lists for a mode, in its order.
    static std::vector<Ptr<UserItem>> listItems(Mode mode);

    // Marks the cell of `item` (by identity for a piece, by id for a stone); none when null.
    void select(const UserItem* item);
    const std::vector<Ptr<UserItem>>& getItems() const { return items_; }
    ScrollGrid* getGrid() const { return grid_; }
    // The cell of an item listed, null when it is not.
    Node* cellOf(const UserItem* item) const;

  private:
    Mode mode_ = Mode::Strengthen;
    std::vector<Ptr<UserItem>> items_;
    ScrollGrid* grid_ = nullptr;
    Node* selected_ = nullptr;
};

}  // namespace lodestar
