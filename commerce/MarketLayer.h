#pragma once

#include "commerce/MarketBuyPanel.h"
#include "commerce/MarketListPanel.h"
#include "menus/CommonLayer.h"

namespace lodestar {

// The diamond market: four tabs, one per page of the market file; the page's offers on the left,
// the selected one's buy panel on the right. Every purchase is saved at once.
class MarketLayer : public CommonLayer {
  public:
    enum Tag : int { ListTag = 1, BuyPanelTag, FirstTabTag };
    static constexpr int PageCount = 4;
    static constexpr const char* ShopAtlas = "data/images/system_shop.plist";

    static Ptr<MarketLayer> create(int page = 0);
    // Makes the game scene's market slot open this screen.
    static void registerFactory();
    bool init(int page);
    // The same page and offer again, from the current state.
    void rebuild() override;
    // Shows another page, its first offer selected.
    void showPage(int page);

    int getPage() const { return page_; }
    MarketListPanel* getListPanel() const { return getChildByTag<MarketListPanel>(ListTag); }
    MarketBuyPanel* getBuyPanel() const { return getChildByTag<MarketBuyPanel>(BuyPanelTag); }

  private:
    void build();
    void select(MarketItem* offer);

    int page_ = 0;
    int selectedId_ = 0;
};

}  // namespace lodestar
