#include <gtest/gtest.h>

#include "support/MenuScreenTest.h"
#include "tower/TowerLayer.h"

namespace lodestar::test {
namespace {

// The trade data has a tower without floors.
class TowerEmptyTest : public MenuScreenTest {};

TEST_F(TowerEmptyTest, ATowerWithoutFloorsSaysSoAndClosesAsUsual) {
    auto* tower = open(TowerLayer::create());
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(tower->getFloors().empty());
    EXPECT_EQ(text(tower->getChildByTag(TowerLayer::EmptyTag)), TowerLayer::NoFloors);
    EXPECT_EQ(tower->getChildByTag(TowerLayer::CardTag), nullptr);
    EXPECT_EQ(tower->getChildByTag(TowerLayer::ClaimTag), nullptr);
    // Nothing to start or sweep, and the window still closes.
    tower->start();
    tower->sweep();
    tap(tower->getChildByTag(TowerLayer::CancelTag));
    stepSeconds(0.5f);
    EXPECT_EQ(game->getFirstLayerAs<TowerLayer>(), nullptr);
}

}  // namespace
}  // namespace lodestar::test
