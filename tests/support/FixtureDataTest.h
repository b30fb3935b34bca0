#pragma once

#include <gtest/gtest.h>

#include <string>

#include "combat/CombatItem.h"
#include "combat/Enemy.h"
#include "core/Config.h"
#include "platform/Entropy.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "state/Archive.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// Battle tests over a small data set of their own: every test leaves the random draws as it found
// them, and a saved game can be made current from JSON text.
class FixtureDataTest : public ::testing::Test {
  protected:
    void TearDown() override { clearDeterministicEntropy(); }

    // Makes the data set in tests/<folder> the registry of this test program. One private store
    // serves the whole program: the store stays open once it has been used.
    static void useFixtureData(const std::string& folder) {
        FileUtils::getInstance().setAssetRoot(sourceDir() + "/tests/" + folder);
        static TempDir home;
        FileUtils::getInstance().setWritablePath(home.path());
        Config::getInstance();
    }

    // Makes the saved game from the JSON text current (through the private store).
    static void loadGame(const std::string& json) {
        Ptr<JsonDocument> doc = JsonDocument::parse(json, "test game");
        ASSERT_TRUE(doc);
        Ptr<Archive> game = make<Archive>();
        ASSERT_TRUE(game->init(doc->root()));
        ASSERT_TRUE(game->save(0));
        ASSERT_TRUE(Archive::load(0));
    }

    // A fighter for an enemy id outside any battle.
    static Ptr<CombatItem> enemyFighter(int id, int position = 0) {
        return CombatItem::create(Enemy::create(id), position);
    }
};

}  // namespace lodestar::test
