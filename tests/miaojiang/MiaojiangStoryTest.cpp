// Chapter four's scenes on the shipped data, for what the play-through does not walk: the hell-only
// story of the blade scar, the side missions' deliveries, the peddler's goods as the story goes on
// and the swamp's miasma before the cave. A saved game at one point of the story enters a scene,
// a trigger runs as the player's touch would run it, every box is answered and each battle is
// noted and won.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commerce/ShopLayer.h"
#include "support/ShippedStoryTest.h"

namespace lodestar::test {
namespace {

constexpr const char* Village = "data/scenes/miaojiang_village.dat";
constexpr const char* Jungle = "data/scenes/miaojiang_jungle.dat";
constexpr const char* Cave = "data/scenes/miaojiang_cave.dat";

class MiaojiangStory : public ShippedStoryTest {};

constexpr int ThroughThePython[] = {40001, 40002, 40003, 40006, 40007};

TEST_F(MiaojiangStory, OnlyHellModeOpensTheEldersStoryOfTheBladeScar) {
    for (GameMode mode : {GameMode::Normal, GameMode::Hell}) {
        SCOPED_TRACE(int(mode));
        battles.clear();
        enter(Village, 2, std::vector<int>(std::begin(ThroughThePython), std::end(ThroughThePython)), {},
              mode);
        fire(101);  // 寨老
        play();
        const bool hell = mode == GameMode::Hell;
        EXPECT_EQ(status(40018), hell ? 3 : 0);
        const std::vector<Battle> expected =
            hell ? std::vector<Battle>{{410001, 410004, 410004}} : std::vector<Battle>{};
        EXPECT_EQ(battles, expected);
        // Told once: the elder talks of the road afterwards.
        fire(101);
        play();
        EXPECT_EQ(battles.size(), hell ? 1u : 0u);
    }
}

TEST_F(MiaojiangStory, TheElderKeepsHisStoryBeforeThePythonEvenInHellMode) {
    enter(Village, 2, {40001, 40002, 40003, 40006}, {40007}, GameMode::Hell);
    fire(101);
    play();
    EXPECT_EQ(status(40018), 0);
    EXPECT_TRUE(battles.empty());
}

TEST_F(MiaojiangStory, TheHealerTakesThreeAntidotesForHisMedicine) {
    enter(Village, 2, {40001, 40002, 40003});
    const int before = game().getItemCount(30003);
    fire(102);  // 阿普 asks
    play();
    ASSERT_EQ(status(40005), 1);
    give(30101, 2);
    EXPECT_EQ(status(40005), 1) << "two are not enough";
    fire(102);
    play();
    EXPECT_EQ(status(40005), 1);
    give(30101, 1);
    EXPECT_EQ(status(40005), 2);
    fire(102);
    play();
    EXPECT_EQ(status(40005), 3);
    EXPECT_EQ(game().getItemCount(30101), 0);
    EXPECT_EQ(game().getItemCount(30003), before + 3);
    EXPECT_EQ(game().getItemCount(30013), 2);
}

TEST_F(MiaojiangStory, TheHunterAndTheWeaverAskForTheirBountiesOnce) {
    enter(Jungle, 1, {40001, 40002, 40003, 40006});
    fire(101);  // 岩坎
    play();
    EXPECT_EQ(status(40004), 1);
    enter(Village, 2, {40001, 40002, 40003, 40006});
    fire(106);  // 阿妹
    play();
    EXPECT_EQ(status(40008), 1);
    fire(106);
    play();
    EXPECT_EQ(status(40008), 1) << "asked again";
}

TEST_F(MiaojiangStory, ThePeddlersGoodsGrowWithTheStory) {
    struct Case {
        std::vector<int> done;
        size_t goods;
    };
    for (const Case& c : {Case{{40001}, 12u}, Case{{40001, 40006}, 18u}, Case{{40001, 40006, 40010}, 24u}}) {
        SCOPED_TRACE(c.goods);
        enter(Village, 2, c.done);
        fire(104);  // 老杨
        ASSERT_TRUE(waitUntil(
            [this] {
                if (!findAll(byType<Dialog>()).empty()) tap(Vec2(568, 120));
                return !findAll(byType<ShopLayer>()).empty();
            },
            20, "the shop"));
        auto* shop = static_cast<ShopLayer*>(findAll(byType<ShopLayer>()).front());
        ASSERT_TRUE(shop->getListPanel());
        size_t rows = 0;
        while (rows < 40 && shop->getListPanel()->getRow(rows))
            ++rows;
        EXPECT_EQ(rows, c.goods);
    }
}

TEST_F(MiaojiangStory, TheMiasmaKeepsThePartyFromTheCaveUntilTheGuMastersFall) {
    for (int masters : {1, 3}) {
        SCOPED_TRACE(masters);
        enter(Jungle, 2, {40001, 40002, 40003, 40006, 40007, 40009});
        game().addMissionStatus(40010, masters);
        game().changeMissionStatus(40010, masters);
        play();
        fire(402);
        play();
        if (masters == 3)
            ASSERT_TRUE(waitUntil([this] { return sceneFile() == Cave; }, 5, "the cave"));
        else
            EXPECT_EQ(sceneFile(), Jungle);
    }
}

}  // namespace
}  // namespace lodestar::test
