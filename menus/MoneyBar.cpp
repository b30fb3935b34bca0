/*
 * Draws the coin and diamond totals on their boxes, each with a plus button. Setup makes both
 * boxes and schedules updates; each update then polls the Archive and GlobalData and rewrites a
 * label only when its number differs from the one last shown.
 */
#include "menus/MoneyBar.h"

#include "commerce/MiniMarketLayer.h"
#include "core/GlobalData.h"
#include "menus/CommonLayer.h"
#include "menus/MenuWidgets.h"
#include "state/Archive.h"

namespace lodestar {

Ptr<MoneyBar> MoneyBar::create(Vec2 coinsAt, Vec2 diamondsAt) {
    return createWithInit<MoneyBar>(coinsAt, diamondsAt);
}

bool MoneyBar::init(Vec2 coinsAt, Vec2 diamondsAt) {
    coins_ = addBox("system_moneyBg.png", coinsAt, CoinsBoxTag, CoinsTag, CoinsPlusTag, [](Button*) {
                 MiniMarketLayer::showMoney();
             }).get();
    diamonds_ = addBox("system_jewelBg.png", diamondsAt, DiamondsBoxTag, DiamondsTag, DiamondsPlusTag,
                       [this](Button*) {
                           // The screen is looked up at the press, because during init the bar has
                           // no parent yet through which to find it.
                           if (CommonLayer* screen = CommonLayer::of(this)) screen->openRecharge();
                       })
                    .get();
    // refresh() uses both labels without a check, so the bar fails here if either is missing. The
    // raw pointers stay valid because the labels are children of the bar.
    if (!coins_ || !diamonds_) return false;
    refresh();
    scheduleUpdate();
    return true;
}

Ptr<Label> MoneyBar::addBox(const char* picture, Vec2 at, int boxTag, int figureTag, int plusTag,
                            Button::Callback plus) {
    Ptr<Sprite> box = menu::sprite(picture, at);
    float halfWidth = box->getContentSize().width / 2;
    addChild(box, 0, boxTag);
    Ptr<Label> figure =
        menu::label("", 20, Color4B::WHITE, at + Vec2(FigureRightX, 0), Vec2::ANCHOR_MIDDLE_RIGHT);
    if (figure) addChild(figure, 1, figureTag);
    if (Ptr<Button> button = menu::button("button_add.png", menu::PressSound, std::move(plus))) {
        // The button's right edge is set flush with the box's right edge.
        button->setPosition(at + Vec2(halfWidth - button->getContentSize().width / 2, 0));
        addChild(button, 1, plusTag);
    }
    return figure;
}

void MoneyBar::update(float) {
    refresh();
}

void MoneyBar::refresh() {
    int coins = Archive::getInstance() ? Archive::getInstance()->getMoney() : 0;
    int diamonds = GlobalData::getInstance()->getDiamond();
    // The shown values start at -1, so a first total of 0 is written too. The assignment inside
    // the call records the new figure as it is drawn.
    if (coins != shownCoins_) coins_->setString(std::to_string(shownCoins_ = coins));
    if (diamonds != shownDiamonds_) diamonds_->setString(std::to_string(shownDiamonds_ = diamonds));
}

}  // namespace lodestar
