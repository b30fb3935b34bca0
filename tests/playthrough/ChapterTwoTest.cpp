// Chapter two's main line played on the shipped game, from 临波镇's west wharf (the game chapter
// one's play-through ended with) to 白无常's death on the altar, in stages that each start from the
// saved game the one before ended with (saves/ch2_*.json). Stages that only train the party for
// the next fixed fight are left to the whole-story run.

#include <algorithm>
#include <map>

#include "playthrough/PlayFixture.h"
#include "state/Archive.h"
#include "state/BloodMoon.h"
#include "state/Pet.h"

namespace lodestar::test {
namespace {

constexpr const char* Town = "data/scenes/jiangnan_town.dat";
constexpr const char* Marsh = "data/scenes/jiangnan_marsh.dat";
constexpr const char* Altar = "data/scenes/jiangnan_altar.dat";

class ChapterTwoTest : public PlayThroughTest {
  protected:
    // Loads the saved game `stage` wrote and checks where it stands.
    void start(const std::string& stage, const std::map<int, int>& missions, const std::string& scene) {
        ASSERT_TRUE(resumeStage(stage));
        expectMilestone(stage + "'s game loaded", missions, {1, 2}, 0, scene);
    }
    // Buys each piece of `pieces` (in order) the money still pays for at 周记杂货, and the medicine.
    void shopInTown(const std::vector<int>& pieces, int medicine) {
        const int price = 1042;  // every piece of the level-15 gear
        int money = Archive::getInstance()->getMoney() - 30 * medicine;
        shopping = {{30002, medicine}};
        for (int piece : pieces)
            if (money >= price) {
                shopping[piece] = 1;
                money -= price;
            }
        const std::map<int, int> bought = shopping;
        ASSERT_TRUE(talkTo(102));
        EXPECT_TRUE(shopping.empty()) << "the store did not sell everything";
        for (const auto& [item, count] : bought)
            if (item != 30002) worn.push_back(item);
    }
    // Those of `pieces` that were bought.
    std::vector<int> bought(const std::vector<int>& pieces) const {
        std::vector<int> out;
        for (int piece : pieces)
            if (std::find(worn.begin(), worn.end(), piece) != worn.end()) out.push_back(piece);
        return out;
    }
    std::vector<int> worn;  // the pieces bought to be put on
};

// From the game chapter one ended with: 苏三娘 at the inn (20001), the water bandits on the
// salt gang's wharf (20002), 陆沧 and 阿菱 (20004), and the gang's boat into the marsh.
TEST_F(ChapterTwoTest, Stage1TheWaterTownAndTheWharf) {
    ASSERT_NO_FATAL_FAILURE(start("ch2_start", {{10020, 3}, {20001, 1}}, Town));
    ASSERT_TRUE(talkTo(101));
    expectMilestone("20001 苏三娘", {{20001, 3}, {20002, 1}}, {1, 2}, 0, Town);
    ASSERT_NO_FATAL_FAILURE(shopInTown({}, 6));
    ASSERT_TRUE(enter(501));
    expectMilestone("20002 the wharf held", {{20002, 3}}, {1, 2}, 0, Town);
    ASSERT_TRUE(talkTo(103));
    expectMilestone("20004 陆沧", {{20003, 1}, {20004, 1}}, {1, 2}, 0, Town);
    ASSERT_TRUE(talkTo(104));
    expectMilestone("20004 阿菱", {{20004, 3}, {20005, 1}}, {1, 2}, 0, Town);
    ASSERT_TRUE(enter(402));  // the salt gang's boat
    expectMilestone("20005 the marsh", {{20005, 1}}, {1, 2}, 0, Marsh);
    writeStageSave("ch2_1");
}

// Training in the reeds, and the netted turtle on the north isle (20006, a side mission: 玄龟
// joins).
TEST_F(ChapterTwoTest, Stage2TrainingInTheReedsAndTheTurtle) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_NO_FATAL_FAILURE(start("ch2_1", {{20005, 1}}, Marsh));
    ASSERT_TRUE(trainTo(16, 2400));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(talkTo(201));
    expectMilestone("20006 the turtle", {{20006, 3}}, {1, 2}, 0, Marsh);
    EXPECT_TRUE(Archive::getInstance()->hasPet(12));
    ASSERT_TRUE(rest());
    writeStageSave("ch2_2");
}

// The empty boat and its ambush (20005, 20007), and the red cloth shown to 陆沧 (20009).
TEST_F(ChapterTwoTest, Stage3TheEmptyBoat) {
    ASSERT_NO_FATAL_FAILURE(start("ch2_2", {{20005, 1}, {20006, 3}}, Marsh));
    ASSERT_TRUE(enter(202));
    expectMilestone("20007 the empty boat", {{20005, 3}, {20007, 3}, {20009, 1}}, {1, 2}, 0, Marsh);
    ASSERT_TRUE(travelTo("jiangnan_town"));
    // 陆沧 pays the bounty on six water bandits (20003) first, once they are down.
    if (missionStatus(20003) == MissionReady) ASSERT_TRUE(talkTo(103));
    ASSERT_TRUE(talkTo(103));
    expectMilestone("20009 the red cloth", {{20009, 3}, {20010, 1}}, {1, 2}, 0, Town);
    writeStageSave("ch2_3");
}

// The level-15 gear from the store, then training in the reeds.
TEST_F(ChapterTwoTest, Stage4TrainingForTheIronFan) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_NO_FATAL_FAILURE(start("ch2_3", {{20009, 3}, {20010, 1}}, Town));
    ASSERT_NO_FATAL_FAILURE(shopInTown({10012, 10112, 10512, 10312, 10412}, 4));
    ASSERT_TRUE(wear(1, bought({10012, 10312})));
    ASSERT_TRUE(wear(2, bought({10112, 10412, 10512})));
    ASSERT_TRUE(enter(402));
    ASSERT_TRUE(trainTo(20, 3600));
    ASSERT_TRUE(rest());
    writeStageSave("ch2_4");
}

// The night at the salt store and the accountant unmasked (20010, 20011), his confession (20012),
// the night crossing to the isle (20015) and its guards (20016), the cages (20017).
TEST_F(ChapterTwoTest, Stage5TheIronFanAndTheIsle) {
    ASSERT_NO_FATAL_FAILURE(start("ch2_4", {{20009, 3}, {20010, 1}}, Marsh));
    ASSERT_TRUE(travelTo("jiangnan_town"));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(talkTo(103));
    expectMilestone("20011 the iron fan", {{20010, 3}, {20011, 3}, {20012, 3}, {20015, 1}}, {1, 2}, 0, Town);
    ASSERT_TRUE(enter(402));
    ASSERT_TRUE(enter(402));  // the waterway into the mist, open now
    expectMilestone("20015 the night crossing", {{20015, 3}, {20016, 1}}, {1, 2}, 0, Altar);
    ASSERT_TRUE(enter(501));
    expectMilestone("20016 the isle's guards", {{20016, 3}, {20017, 1}}, {1, 2}, 0, Altar);
    ASSERT_TRUE(talkTo(201));
    expectMilestone("20017 the cages", {{20017, 3}, {20018, 1}}, {1, 2}, 0, Altar);
    writeStageSave("ch2_5");
}

TEST_F(ChapterTwoTest, Stage6TrainingOnTheIsle) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_NO_FATAL_FAILURE(start("ch2_5", {{20017, 3}, {20018, 1}}, Altar));
    ASSERT_TRUE(trainTo(24, 3600));
    ASSERT_TRUE(rest());
    writeStageSave("ch2_6");
}

// The iron fan's two brothers at the blood pool (20018), which sends the pair up to the altar.
TEST_F(ChapterTwoTest, Stage7TheBloodPool) {
    ASSERT_NO_FATAL_FAILURE(start("ch2_6", {{20017, 3}, {20018, 1}}, Altar));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(502));
    expectMilestone("20018 the blood pool", {{20018, 3}, {20020, 1}}, {1, 2}, 0, Altar);
    writeStageSave("ch2_7");
}

// Level 28, the talent points of the chapter spent (刀意, 铁骨, 虎啸, 金刚体, 坚壁, 锋芒, 烈焰刀气 for
// 萧云帆; 音律, 灵韵, 清心, 轻盈, 万物生 for 柳含烟) and medicine from the town for the boss.
TEST_F(ChapterTwoTest, Stage8PreparingForBaiWuchang) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_NO_FATAL_FAILURE(start("ch2_7", {{20018, 3}, {20020, 1}}, Altar));
    // Two levels past the chapter's last: with the store's level-15 gear (the better pieces come
    // after the blood moon) a pair of level 26 wins about half the time.
    ASSERT_TRUE(trainTo(28, 5400));
    auto times = [](std::vector<int>& list, int talent, int n) { list.insert(list.end(), n, talent); };
    std::vector<int> blade, flute;
    for (auto [talent, n] :
         {std::pair{10001, 5}, {10002, 5}, {10011, 3}, {10012, 3}, {10021, 5}, {10022, 5}, {10024, 3}})
        times(blade, talent, n);
    for (auto [talent, n] : {std::pair{20001, 4}, {20002, 5}, {20013, 5}, {20014, 5}, {20021, 3}})
        times(flute, talent, n);
    ASSERT_TRUE(learnTalents(1, blade));
    ASSERT_TRUE(learnTalents(2, flute));
    ASSERT_TRUE(travelTo("jiangnan_town"));
    ASSERT_NO_FATAL_FAILURE(shopInTown({}, 8));
    ASSERT_TRUE(enter(402));
    ASSERT_TRUE(enter(402));
    ASSERT_TRUE(rest());
    writeStageSave("ch2_8");
}

// 白无常 on the altar (20020, 20023), his blood that completes the rite (20022) and what he tells
// of 柳含烟's mother (20024): the chapter's end.
TEST_F(ChapterTwoTest, Stage9BaiWuchangAndTheBloodMoon) {
    ASSERT_NO_FATAL_FAILURE(start("ch2_8", {{20018, 3}, {20020, 1}}, Altar));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(503));
    expectMilestone("20024 the chapter's end, north to chapter three",
                    {{20020, 3}, {20022, 3}, {20023, 3}, {20024, 3}}, {1, 2}, 0,
                    "data/scenes/saibei_town.dat");
    EXPECT_TRUE(BloodMoon::hasRisen(*Archive::getInstance()));
    writeStageSave("ch3_start");
}

}  // namespace
}  // namespace lodestar::test
