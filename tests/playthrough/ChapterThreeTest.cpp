// Chapter three's main line played on the shipped game, from the frontier town's south road to the
// oath at the cairn behind the golden tent, in stages that each start from the saved game the one
// before ended with (saves/ch3_*.json; ch3_start is the chapter's start). The party fights under
// the blood moon with 玄龟, as the chapter is balanced. Stages that only train the party are left
// to the whole-story run.

#include "core/Config.h"
#include "playthrough/PlayFixture.h"
#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar::test {
namespace {

constexpr const char* Town = "data/scenes/saibei_town.dat";
constexpr const char* Steppe = "data/scenes/saibei_steppe.dat";
constexpr const char* Camp = "data/scenes/saibei_camp.dat";

class ChapterThreeTest : public PlayThroughTest {
  protected:
    // Loads the saved game `stage` wrote and checks where it stands.
    void resume(const std::string& stage, const std::map<int, int>& missions, const std::vector<int>& party,
                const char* scene) {
        ASSERT_TRUE(resumeStage(stage));
        expectMilestone(stage + "'s game loaded", missions, party, 0, scene);
    }
};

// The arrival (30001) and 阿依's inn; the caravans' store sells the level-25 weapons; 秦戍 at the
// gate knows the pendant's cloud pattern (30002); the horse bandits at 巴图's yurts (30003), and
// 巴图 sends the party after the black-clad swordsman (30006 taken, with his two errands).
TEST_F(ChapterThreeTest, Stage1TheFrontierTownAndTheBandits) {
    // Loading plays the arrival.
    resume("ch3_start", {{20024, 3}, {30001, 1}}, {1, 2}, Town);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("30001 the inn", {{30001, 3}, {30002, 1}}, {1, 2}, 0, Town);
    shopping = {{10022, 1}, {10122, 1}, {30101, 3}};
    ASSERT_TRUE(talkTo(102));
    EXPECT_TRUE(shopping.empty()) << "the store did not sell everything";
    ASSERT_TRUE(wear(1, {10022}));
    ASSERT_TRUE(wear(2, {10122}));
    ASSERT_TRUE(talkTo(103));
    expectMilestone("30002 the gate opens", {{30002, 3}, {30003, 1}}, {1, 2}, 0, Town);

    ASSERT_TRUE(travelTo("saibei_steppe"));
    ASSERT_TRUE(enter(501));
    expectMilestone("30003 the bandits beaten", {{30003, 3}}, {1, 2}, 0, Steppe);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("30006 taken", {{30004, 1}, {30005, 1}, {30006, 1}}, {1, 2}, 0, Steppe);
    // The antidotes bought in the town are in the pack when 其其格 asks for them.
    ASSERT_TRUE(talkTo(102));
    expectMilestone("30008 taken", {{30008, 2}}, {1, 2}, 0, Steppe);
    ASSERT_TRUE(talkTo(102));
    expectMilestone("30008 其其格 healed", {{30008, 3}}, {1, 2}, 0, Steppe);
    ASSERT_TRUE(rest());
    writeStageSave("ch3_a");
}

// Level 28 on the steppe, where 沈孤鸿 joins.
TEST_F(ChapterThreeTest, Stage2TrainingOnTheSteppe) {
    LODESTAR_TRAINING_STAGE();
    resume("ch3_a", {{30006, 1}}, {1, 2}, Steppe);
    ASSERT_TRUE(trainTo(28, 5000));
    ASSERT_TRUE(rest());
    writeStageSave("ch3_b");
}

// The wolf riders round 沈孤鸿, who joins for the fight (30006); 巴图 knows where the tattooed man
// went and draws the way through the pass (30007); 孤鸿 gets his level-25 sword in the town.
TEST_F(ChapterThreeTest, Stage3GuhongJoins) {
    resume("ch3_b", {{30006, 1}}, {1, 2}, Steppe);
    ASSERT_TRUE(enter(502));
    expectMilestone("30006 沈孤鸿 joins", {{30006, 3}, {30007, 1}}, {1, 2, 3}, 0, Steppe);
    EXPECT_GE(Archive::getInstance()->getHero(3)->getAttribute(CharacterAttr::Level), 28);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("30007 the way to the camp", {{30007, 3}, {30009, 1}}, {1, 2, 3}, 0, Steppe);
    ASSERT_TRUE(travelTo("saibei_town"));
    shopping = {{10222, 1}, {30002, 5}};
    ASSERT_TRUE(talkTo(102));
    EXPECT_TRUE(shopping.empty()) << "the store did not sell everything";
    ASSERT_TRUE(wear(3, {10222}));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(travelTo("saibei_steppe"));
    ASSERT_TRUE(rest());
    writeStageSave("ch3_c");
}

TEST_F(ChapterThreeTest, Stage4TrainingForTheCamp) {
    LODESTAR_TRAINING_STAGE();
    resume("ch3_c", {{30007, 3}, {30009, 1}}, {1, 2, 3}, Steppe);
    ASSERT_TRUE(trainTo(31, 5000));
    ASSERT_TRUE(rest());
    writeStageSave("ch3_d");
}

// Through the pass to the khan's camp: the guards at the gate (30009).
TEST_F(ChapterThreeTest, Stage5TheCampGate) {
    resume("ch3_d", {{30007, 3}, {30009, 1}}, {1, 2, 3}, Steppe);
    ASSERT_TRUE(travelTo("saibei_camp"));
    ASSERT_TRUE(enter(501));
    expectMilestone("30009 the gate taken", {{30009, 3}, {30010, 1}}, {1, 2, 3}, 0, Camp);
    ASSERT_TRUE(rest());
    writeStageSave("ch3_e");
}

TEST_F(ChapterThreeTest, Stage6TrainingInTheCamp) {
    LODESTAR_TRAINING_STAGE();
    resume("ch3_e", {{30009, 3}, {30010, 1}}, {1, 2, 3}, Camp);
    ASSERT_TRUE(trainTo(34, 5000));
    ASSERT_TRUE(rest());
    writeStageSave("ch3_f");
}

// The monks' fire altar and the letter with the blood moon's seal (30010), the captives freed
// (30011).
TEST_F(ChapterThreeTest, Stage7TheFireAltarAndTheCaptives) {
    resume("ch3_f", {{30009, 3}, {30010, 1}}, {1, 2, 3}, Camp);
    ASSERT_TRUE(enter(502));
    expectMilestone("30010 the letter", {{30010, 3}, {30014, 1}}, {1, 2, 3}, 0, Camp);
    ASSERT_TRUE(talkTo(201));
    expectMilestone("30011 the captives freed", {{30011, 3}, {30012, 1}}, {1, 2, 3}, 0, Camp);
    ASSERT_TRUE(rest());
    writeStageSave("ch3_g");
}

// A level past the chapter's last: the store's level-35 pieces cost more than the chapter pays, and
// a party in level-20 clothes with 玄龟 at 26 wins against the khan about six times in ten at 36
// and five in six at 37 (winrates.py's party wears the whole level-35 set).
TEST_F(ChapterThreeTest, Stage8TrainingForTheKhan) {
    LODESTAR_TRAINING_STAGE();
    resume("ch3_g", {{30010, 3}, {30014, 1}}, {1, 2, 3}, Camp);
    ASSERT_TRUE(trainTo(37, 6000));
    // Back to the town for 续骨膏 and the level-35 pieces the store sells since the altar: the
    // weapons first, then clothes, as far as the purse goes.
    ASSERT_TRUE(travelTo("saibei_town"));
    shopping = {{30003, 6}};
    int purse = Archive::getInstance()->getMoney() - 6 * Config::getInstance()->getItem(30003)->getCost();
    const std::vector<std::pair<int, int>> wanted = {{1, 10032}, {2, 10132}, {3, 10232},
                                                     {2, 10432}, {1, 10332}, {3, 10332}};
    std::map<int, std::vector<int>> pieces;
    for (const auto& [hero, piece] : wanted) {
        const int cost = Config::getInstance()->getItem(piece)->getCost();
        if (cost > purse) break;
        purse -= cost;
        ++shopping[piece];
        pieces[hero].push_back(piece);
    }
    ASSERT_GE(pieces.size(), 3u) << "not even the three weapons";
    ASSERT_TRUE(talkTo(102));
    EXPECT_TRUE(shopping.empty()) << "the store did not sell everything";
    for (const auto& [hero, list] : pieces)
        ASSERT_TRUE(wear(hero, list));
    ASSERT_TRUE(travelTo("saibei_camp"));
    ASSERT_TRUE(rest());
    writeStageSave("ch3_h");
}

// 金刀可汗 at the golden tent (30014, no flight), his dying words (30015), and the oath at the cairn
// that ends the chapter (30016) and takes the party south to chapter four's Miao village.
TEST_F(ChapterThreeTest, Stage9TheKhanAndTheOath) {
    resume("ch3_h", {{30010, 3}, {30014, 1}}, {1, 2, 3}, Camp);
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(20022), 3)
        << "the chapter is fought under the blood moon";
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(503));
    expectMilestone("30014 the khan beaten", {{30014, 3}, {30015, 3}, {30016, 1}}, {1, 2, 3}, 0, Camp);
    ASSERT_TRUE(enter(504));
    expectMilestone("30016 the oath, on to chapter four", {{30016, 3}}, {1, 2, 3}, 0,
                    "data/scenes/miaojiang_village.dat");
    writeStageSave("ch4_start");
}

}  // namespace
}  // namespace lodestar::test
