// Chapter one's town-side scenes on the shipped data: a saved game at one point of the story
// enters the smithy or the town, a trigger runs as the player's touch (or the action button) would
// run it, and the boxes are answered as a player answers them. The walks that lead to each trigger
// are the maps' own test; the whole main line is the play-through's.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat_ui/CombatLayer.h"
#include "commerce/ShopLayer.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "map/SceneEntity.h"
#include "map/SceneEntityUnit.h"
#include "map/TMXMap.h"
#include "platform/Button.h"
#include "platform/FileUtils.h"
#include "platform/PhysicsBody.h"
#include "script/Dialog.h"
#include "script/GuideLayer.h"
#include "script/MyMessageBox.h"
#include "script/OptionBox.h"
#include "script/RadioBox.h"
#include "script/ScriptStateHooks.h"
#include "script/StoryEntities.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "support/ScreenTest.h"
#include "support/ShippedStoryTest.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

constexpr const char* Smithy = "data/scenes/qingshi_smithy.dat";
constexpr const char* Town = "data/scenes/qingshi_town.dat";
constexpr int HanTag = 201, HanyanTag = 209;  // the figures the scenes put on their maps

class TownStory : public ShippedStoryTest {
  protected:
    // A mission set to `status` the way a script sets it, with its log entry.
    static void setMission(Archive& a, int mission, int status) {
        a.addMissionStatus(mission, status);
        a.changeMissionStatus(mission, status);
    }
    static void give(Archive& a, int item, int count) {
        a.obtainItem(Config::getInstance()->getItem(item).get(), count);
    }
    // Reads 钱掌柜's lines until his shop is open.
    bool reachShop() {
        return waitUntil(
            [this] {
                if (!findAll(byType<Dialog>()).empty()) tap(Vec2(568, 120));
                return !findAll(byType<ShopLayer>()).empty();
            },
            20, "the shop");
    }
};

TEST_F(TownStory, NewGameOpensAtTheAnvilWithTheGuidesAndTheErrand) {
    enter(Smithy, 1);
    ASSERT_TRUE(waitUntil([this] { return !findAll(byType<Dialog>()).empty(); }, 5, "the first line"));
    EXPECT_TRUE(figure(HanTag)) << "韩铁山 stands in his smithy";
    play();
    EXPECT_EQ(guides, std::vector<std::string>{"dialogue"});
    EXPECT_EQ(status(10001), 0);

    // The door keeps him in until he has heard his master out.
    fire(401);
    play();
    EXPECT_EQ(gameScene()->getGameLayer(), layer());
    EXPECT_EQ(layer()->getSceneEntity()->getFilePath(), Smithy);

    fire(101);
    play();
    EXPECT_EQ(status(10001), 1);
    ASSERT_TRUE(game().getVisibleMission(10001));
    EXPECT_EQ(guides, (std::vector<std::string>{"dialogue", "mission"}));

    fire(401);
    ASSERT_TRUE(waitUntil([this] { return layer() && layer()->getSceneEntity()->getFilePath() == Town; }, 3,
                          "the town"));
}

TEST_F(TownStory, TheStoreHandsInTheCharcoalThenSellsItsGoods) {
    enter(Town, 4, [](Archive& a) { setMission(a, 10001, 1); });
    const int coins = game().getMoney();
    fire(101);
    play();
    EXPECT_EQ(status(10001), 3);
    EXPECT_EQ(game().getMoney(), coins + 50);
    EXPECT_EQ(game().getParty()[0]->getAttribute(CharacterAttr::Exp), 30);

    fire(101);
    ASSERT_TRUE(reachShop());
}

TEST_F(TownStory, TheLevelTenGearJoinsTheShelvesAfterTheRaid) {
    for (int raid : {0, 3}) {
        SCOPED_TRACE(raid);
        enter(Town, 4, [raid](Archive& a) {
            a.addMissionStatus(10001, 3);
            a.addMissionStatus(10011, raid);
        });
        fire(101);
        ASSERT_TRUE(reachShop());
        auto* shop = static_cast<ShopLayer*>(findAll(byType<ShopLayer>()).front());
        ASSERT_TRUE(shop->getListPanel());
        size_t rows = 0;
        while (rows < 40 && shop->getListPanel()->getRow(rows))
            ++rows;
        EXPECT_EQ(rows, raid == 3 ? 19u : 14u);
    }
}

TEST_F(TownStory, TheForgeWaitsForThreeIronsAndTakesThem) {
    enter(Smithy, 2, [](Archive& a) {
        for (int done : {10001, 10011, 10012, 10013})
            a.addMissionStatus(done, 3);
        setMission(a, 10014, 1);
        give(a, 20001, 2);
    });
    EXPECT_EQ(status(10014), 1);
    fire(201);
    play();
    EXPECT_EQ(status(10014), 1) << "two irons are not enough";

    give(game(), 20001, 1);
    EXPECT_EQ(status(10014), 2);
    fire(201);
    play();
    EXPECT_EQ(status(10014), 3);
    EXPECT_EQ(game().getItemCount(20001), 0);
    EXPECT_EQ(status(10015), 1);

    // The first blade: the master asks when to strike, any answer gets it done.
    fire(202);
    play({0});
    EXPECT_EQ(status(10015), 3);
    EXPECT_EQ(game().getItemCount(50001), 5);
    EXPECT_TRUE(game().canForge());
}

TEST_F(TownStory, WoundedHanTieshanLiesInBedUntilTheGinsengHealsHim) {
    enter(Smithy, 2, [](Archive& a) {
        for (int done : {10001, 10011, 10012})
            a.addMissionStatus(done, 3);
        setMission(a, 10013, 2);
        give(a, 40004, 1);
    });
    Node* han = figure(HanTag);
    ASSERT_TRUE(han);
    EXPECT_NEAR(han->getRotation(), -90, 0.01) << "he lies in bed";
    ASSERT_TRUE(layer()->getMap()->getCollisionBody(101));
    EXPECT_FALSE(layer()->getMap()->getCollisionBody(101)->isEnabled()) << "nobody stands at the bellows";

    fire(203);
    play();
    EXPECT_EQ(status(10013), 3);
    EXPECT_EQ(game().getItemCount(40004), 0);
    EXPECT_EQ(status(10014), 1);
    han = figure(HanTag);
    ASSERT_TRUE(han);
    EXPECT_NEAR(han->getRotation(), 0, 0.01) << "he is on his feet again";
    EXPECT_TRUE(layer()->getMap()->getCollisionBody(101)->isEnabled());
}

TEST_F(TownStory, TheInnLetsTheTiredPartyRestForItsFee) {
    enter(Town, 5, [](Archive& a) {
        a.addMissionStatus(10001, 3);
        a.addMissionStatus(10005, 3);
        a.addMissionStatus(10006, 3);
        a.characterJoin(2);
        for (const Ptr<Character>& hero : a.getParty())
            hero->setAttribute(CharacterAttr::HP, 1);
    });
    const int coins = game().getMoney();
    fire(103);
    play();
    EXPECT_EQ(game().getMoney(), coins - 20);
    for (const Ptr<Character>& hero : game().getParty())
        EXPECT_EQ(hero->getAttribute(CharacterAttr::HP), hero->getAttribute(CharacterAttr::MaxHP));
}

TEST_F(TownStory, TheFluteAtNightBringsHanyanIntoTheParty) {
    enter(Town, 4, [](Archive& a) {
        a.addMissionStatus(10001, 3);
        a.addMissionStatus(10004, 3);
        a.addMissionStatus(10005, 3);
    });
    EXPECT_TRUE(figure(HanyanTag)) << "柳含烟 waits at the inn";
    fire(504);
    play({1});
    EXPECT_EQ(status(10006), 3);
    EXPECT_EQ(status(10009), 1);
    ASSERT_EQ(game().getParty().size(), 2u);
    EXPECT_EQ(game().getParty()[1]->getId(), 2);
    EXPECT_FALSE(figure(HanyanTag)) << "she walks with the party now";
    EXPECT_FALSE(canFire(504)) << "the flute plays once";
}

TEST_F(TownStory, SunWeiRewardsTheWolfKingAndPointsTheWayToTheStronghold) {
    enter(Town, 4, [](Archive& a) {
        for (int done : {10001, 10004, 10005, 10006, 10009, 10011, 10012, 10013, 10014, 10015})
            a.addMissionStatus(done, 3);
        setMission(a, 10010, 1);
        a.killEnemy(110006, 1);
    });
    EXPECT_EQ(status(10010), 2) << "the wolf king's death is counted";
    const int coins = game().getMoney();
    fire(107);
    play();
    EXPECT_EQ(status(10010), 3);
    EXPECT_EQ(game().getMoney(), coins + 250);

    fire(107);
    play();
    EXPECT_EQ(status(10016), 3);
    EXPECT_EQ(status(10017), 1);
    EXPECT_TRUE(game().getVisibleMission(10017));
    EXPECT_FALSE(game().getVisibleMission(10016));
}

// The longest of these (some 8 s in the sanitizer build): three battle screens come and go.
TEST_F(TownStory, TheNightRaidIsThreeBattlesOnTheSquareAndBeforeTheSmithy) {
    enter(Town, 3, [](Archive& a) {
        for (int done : {10001, 10004, 10005, 10006, 10009})
            a.addMissionStatus(done, 3);
        setMission(a, 10011, 1);
        a.characterJoin(2);
    });
    fire(412);
    play();
    EXPECT_EQ(layer()->getSceneEntity()->getFilePath(), Town) << "nobody leaves the town while it burns";
    fire(501);
    play();
    EXPECT_EQ(battles, (std::vector<std::vector<int>>{{110004, 110004, 110004}, {110005, 110004, 110004}}));
    EXPECT_EQ(game().getItemCount(40003), 3) << "黑风令";
    EXPECT_TRUE(figure(HanTag)) << "韩铁山 holds the smithy's door";
    EXPECT_FALSE(canFire(501));

    fire(502);
    play();
    EXPECT_EQ(battles.size(), 3u);
    EXPECT_EQ(battles.back(), (std::vector<int>{110007, 110007}));
    EXPECT_EQ(status(10011), 3);
    EXPECT_EQ(status(10012), 1);
    EXPECT_EQ(game().getItemCount(40003), 0) << "孙威 takes the tokens";
    EXPECT_FALSE(figure(HanTag)) << "carried inside";
    EXPECT_TRUE(canFire(404)) << "the mayor has questions to answer";
}

// From the letters to chapter two: the mayor owns up and the man in black takes the jade, the master
// hands over his book in the smithy and sees the two off at the archway, and the road leads south
// (three scenes in turn, so it takes some 8 s in the sanitizer build).
TEST_F(TownStory, TheChaptersEndLeadsFromTheMayorsGateToTheFerry) {
    enter(Town, 7, [](Archive& a) {
        for (int done :
             {10001, 10004, 10005, 10006, 10009, 10011, 10012, 10013, 10014, 10015, 10016, 10017, 10018})
            a.addMissionStatus(done, 3);
        setMission(a, 10020, 1);
        a.characterJoin(2);
    });
    const int coins = game().getMoney();
    fire(404);
    play({0});
    ASSERT_TRUE(layer());
    EXPECT_EQ(layer()->getSceneEntity()->getFilePath(), Town) << "back in the town after the smithy";
    EXPECT_EQ(status(10020), 2);
    EXPECT_EQ(game().getItemCount(40006), 1) << "《韩家刀谱》";
    EXPECT_FALSE(canFire(404)) << "the mayor has said all he knows";

    fire(503);
    play();
    ASSERT_TRUE(layer());
    EXPECT_EQ(layer()->getSceneEntity()->getFilePath(), "data/scenes/jiangnan_ferry.dat");
    EXPECT_EQ(status(10020), 3);
    EXPECT_EQ(game().getMoney(), coins + 500);
    EXPECT_EQ(game().getItemCount(30002), 3) << "钱掌柜's parting gift";
    EXPECT_EQ(game().getParty().size(), 2u);
}

}  // namespace
}  // namespace lodestar::test
