/*
 * Runs the shipped data through the config registry and the save archive. The suite prepares the
 * shared singletons once, folders before key and global data, and both tests then work on that
 * state. One test wants a load with no reports and nothing on stderr; the other starts a new game
 * in each mode, saves it, loads it back and compares the two.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GlobalData.h"
#include "platform/FileUtils.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "support/TestSupport.h"

namespace lodestar {
namespace {

// The shipped data as the game reads it, with the store in a private folder.
class ShippedGame : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static, because the tests save into this folder after the function has returned; a plain
        // local would already be destroyed.
        static test::TempDir home;
        FileUtils::getInstance().setAssetRoot(test::sourceDir());
        FileUtils::getInstance().setWritablePath(home.path());
        CryptoUtils::installDefaultKey();
        GlobalData::getInstance()->init("{}");
    }
};

// The saved text without its clock, which changes with every save.
std::string withoutTime(std::string json) {
    const auto at = json.find(R"("time":")");
    if (at == std::string::npos) return json;
    // The search pattern is 8 characters long, so at + 8 is the first character of the value and
    // the match is its closing quote.
    const auto end = json.find('"', at + 8);
    // Also takes the closing quote and the character after it: {"time":"12","a":1} has at 1 and
    // end 11, loses 12 characters and becomes {"a":1}.
    return json.erase(at, end + 2 - at);
}

TEST_F(ShippedGame, RegistryLoadsEveryFileWithoutAReport) {
    testing::internal::CaptureStderr();
    Ptr<Config> config = Config::loadFromAssets();
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(config);
    std::string reports;
    for (const DataReport& r : config->getReports())
        reports += r.file + " " + r.record + " " + r.member + ": " + r.message + "\n";
    EXPECT_TRUE(config->getReports().empty()) << reports;
    EXPECT_TRUE(printed.empty()) << printed;
    EXPECT_EQ(config->getTowers().size(), 9u);
    EXPECT_TRUE(config->loadMission(10015));
}

TEST_F(ShippedGame, NewGameRoundTripsThroughSaveAndLoad) {
    for (GameMode mode : {GameMode::Normal, GameMode::Hell}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ASSERT_TRUE(Archive::init(3, mode));
        Archive& game = *Archive::getInstance();
        ASSERT_EQ(game.getParty().size(), 1u);
        EXPECT_EQ(game.getParty()[0]->getId(), 1);
        EXPECT_EQ(game.getAbsentHeroes().size(), 2u);
        EXPECT_EQ(game.getScenePath(), "data/scenes/qingshi_smithy.dat");
        EXPECT_EQ(game.getInitPositionId(), 1);
        EXPECT_EQ(game.getMoney(), 300);
        for (int id : {50001, 50002, 50003, 50004, 50005, 50006, 50101, 50102, 50103, 50104, 50105}) {
            Ptr<ItemModel> record = Config::getInstance()->getItem(id);
            ASSERT_TRUE(record) << id;
            // An entry must exist even though the count is 0.
            ASSERT_TRUE(game.getUserItem(record.get())) << id;
            EXPECT_EQ(game.getItemCount(record.get()), 0) << id;
        }

        // Text and attributes are copied out now, since the references into the archive do not
        // survive the load below.
        const std::string saved = game.toJsonString();
        std::vector<HasAttributes::AttributeMap> panels;
        for (const auto* heroes : {&game.getParty(), &game.getAbsentHeroes()})
            for (const auto& hero : *heroes)
                panels.push_back(hero->getAttributes());
        ASSERT_TRUE(game.save());

        ASSERT_TRUE(Archive::load(3));  // releases `game`
        Archive& loaded = *Archive::getInstance();
        EXPECT_EQ(withoutTime(loaded.toJsonString()), withoutTime(saved));
        EXPECT_EQ(loaded.getMode(), mode);
        std::vector<HasAttributes::AttributeMap> loadedPanels;
        // Same order as before the save, party first, so equal positions compare the same hero.
        for (const auto* heroes : {&loaded.getParty(), &loaded.getAbsentHeroes()})
            for (const auto& hero : *heroes)
                loadedPanels.push_back(hero->getAttributes());
        EXPECT_EQ(loadedPanels, panels);
    }
}

}  // namespace
}  // namespace lodestar
