/*
 * Draws the two reward ladders from the account's counters and lets the player take the next
 * reward of either. rebuild() reads the counters and makes the whole screen from them; the buttons
 * call the obtain methods, which leave checking and paying to daily_rewards and rebuild when
 * something was taken. The layer keeps no reward state of its own.
 */
#include "title/DailyRewardLayer.h"

#include "core/GlobalData.h"
#include "menus/MenuWidgets.h"
#include "state/Archive.h"
#include "title/DailyRewards.h"
#include "title/MainLayer.h"

#include <algorithm>

namespace lodestar {

namespace {
constexpr const char* Atlas = "data/images/system_daily.plist";
constexpr float ReturnInset = 10;
// Consecutive row: marks from the left, the button at its right end; tags a little lower.
constexpr float RowStepX = 89, RowMarkX = -285, RowY = 189, RowTagX = -254, RowTagY = 155, RowButtonX = 380;
// Total grid of ten a row.
constexpr int GridColumns = 10;
constexpr float GridStepX = 86, GridStepY = 99, GridMarkX = -391, GridMarkY = 19, GridTagX = -360,
                GridTagY = -15;
constexpr float GridButtonY = -260;
}  // namespace

Ptr<DailyRewardLayer> DailyRewardLayer::create() {
    return createWithInit<DailyRewardLayer>();
}

bool DailyRewardLayer::init() {
    // The rewards are paid into the current game, so the screen cannot open without one.
    if (!CommonLayer::init() || !Archive::getInstance() || !useImage(Atlas)) return false;
    rebuild();
    return true;
}

void DailyRewardLayer::rebuild() {
    removeAllChildren();
    GlobalData* account = GlobalData::getInstance();
    const Size s = visibleSize();
    addChild(menu::sprite("present_bg.png"), -1, BackgroundTag);
    if (Ptr<Button> back =
            menu::button("present_return.png", menu::CloseSound, [this](Button*) { close(); })) {
        Size bs = back->getContentSize();
        // Positions count from the middle of the screen, so half its size is the top right corner.
        back->setPosition(s.width / 2 - ReturnInset - bs.width / 2,
                          s.height / 2 - ReturnInset - bs.height / 2);
        addChild(back, 2, ReturnTag);
    }

    const int taken = account->getContinuousRewardObtainCount(), run = account->getMaxContinuousDays();
    // Marks fill the row from the left: the first is at x -285, the third at 89 * 2 - 285 = -107.
    for (int j = 0; j < taken; ++j)
        addChild(menu::sprite("present_received.png", Vec2(RowStepX * float(j) + RowMarkX, RowY)), 1,
                 ReceivedTag);
    const bool rowOpen = daily_rewards::canTakeContinuous(taken, run);
    if (rowOpen)
        for (int i = taken; i < std::min(run, daily_rewards::ContinuousCount); ++i)
            addChild(menu::sprite("present_tag.png", Vec2(RowStepX * float(i) + RowTagX, RowTagY)), 1,
                     ClaimTag);
    if (Ptr<Button> get = menu::button(
            "present_button_get.png", menu::PressSound, [this](Button*) { obtainContinuous(); },
            Vec2(RowButtonX, RowY))) {
        get->setEnabled(rowOpen);
        addChild(get, 2, ContinuousTag);
    }

    const int totalTaken = account->getTotalRewardObtainCount(), days = account->getTotalDays();
    auto gridAt = [](int k, float x0, float y0) {
        // The remainder picks the column and the quotient the row, counted downwards. For k = 13 a
        // mark lands in column 3 of row 1, at x 3 * 86 - 391 = -133 and y 19 - 99 = -80.
        return Vec2(float(k % GridColumns) * GridStepX + x0, y0 - float(k / GridColumns) * GridStepY);
    };
    for (int k = 0; k < totalTaken; ++k)
        addChild(menu::sprite("present_received.png", gridAt(k, GridMarkX, GridMarkY)), 1, ReceivedTag);
    const bool gridOpen = daily_rewards::canTakeTotal(totalTaken, days);
    if (gridOpen)
        for (int j = totalTaken; j < std::min(days, daily_rewards::TotalCount); ++j)
            addChild(menu::sprite("present_tag.png", gridAt(j, GridTagX, GridTagY)), 1, ClaimTag);
    if (Ptr<Button> get = menu::button(
            "present_button_get.png", menu::PressSound, [this](Button*) { obtainTotal(); },
            Vec2(0, GridButtonY))) {
        get->setEnabled(gridOpen);
        addChild(get, 2, TotalTag);
    }
}

void DailyRewardLayer::obtainContinuous() {
    // The counters are tested again inside the call, and a refusal leaves the screen untouched.
    if (daily_rewards::takeContinuous(*Archive::getInstance(), *GlobalData::getInstance())) rebuild();
}

void DailyRewardLayer::obtainTotal() {
    if (daily_rewards::takeTotal(*Archive::getInstance(), *GlobalData::getInstance())) rebuild();
}

}  // namespace lodestar
