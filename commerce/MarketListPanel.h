#pragma once

#include <functional>
#include <vector>

#include "menus/ScrollGrid.h"
#include "models/MarketItem.h"
#include "platform/Node.h"

namespace lodestar {

// The offers of one market page, highest offer id first, one row each: the icon (touch it for the
// offer's details), the name and the price. The selected row is framed; releasing on a row
// selects it and tells the screen.
class MarketListPanel : public Node {
  public:
    enum Tag : int { ListTag = 1 };
    enum RowTag : int { RowFrameTag = 1, RowIconTag, RowNameTag, RowPriceTag, RowSelectedTag };
    static constexpr float ViewWidth = 460, ViewHeight = 430, RowHeight = 104;

    using Selected = std::function<void(MarketItem*)>;
    // The page's offers; `selectedId` is framed (the first row when the page has no such offer).
    static Ptr<MarketListPanel> create(int page, int selectedId, Selected selected);
    bool init(int page, int selectedId, Selected selected);

    const std::vector<Ptr<MarketItem>>& getOffers() const { return offers_; }
    MarketItem* getSelectedOffer() const;
    ScrollGrid* getList() const { return list_; }
    void select(size_t index);

  private:
    Ptr<Node> makeRow(size_t index);

    std::vector<Ptr<MarketItem>> offers_;
    size_t selected_ = 0;
    ScrollGrid* list_ = nullptr;
    Selected selectedCallback_;
};

}  // namespace lodestar
