#pragma once

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Node.h"

namespace lodestar {

// The party's coins and the account's diamonds, each on its box with a "+" button. The figures
// follow every change while the bar is on screen, whoever makes it. Coin "+": the coin quick-buy
// over the screen. Diamond "+": the screen the bar stands on closes, then the recharge screen opens.
class MoneyBar : public Node {
  public:
    enum Tag : int { CoinsBoxTag = 1, CoinsTag, CoinsPlusTag, DiamondsBoxTag, DiamondsTag, DiamondsPlusTag };
    // The money label sits right-aligned this far right of its box's centre.
    static constexpr float FigureRightX = 40;

    // The boxes' centres, in the parent's units.
    static Ptr<MoneyBar> create(Vec2 coinsAt, Vec2 diamondsAt);
    bool init(Vec2 coinsAt, Vec2 diamondsAt);
    void update(float dt) override;

  private:
    Ptr<Label> addBox(const char* picture, Vec2 at, int boxTag, int figureTag, int plusTag,
                      Button::Callback plus);
    void refresh();

    Label* coins_ = nullptr;
    Label* diamonds_ = nullptr;
    int shownCoins_ = -1;
    int shownDiamonds_ = -1;
};

}  // namespace lodestar
