#pragma once

#include <gtest/gtest.h>

#include <string>

#include "combat/CombatItem.h"
#include "combat/Enemy.h"
#include "core/Config.h"
#include "platform/Entropy.h"
#include "platform/FileUtils.h"
#include "support/SavedGame.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// Battle tests over a small data set of their own: every test leaves the random draws as it found
// them. loadGame (SavedGame.h) makes a saved game current through the private store.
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

    // A fighter for an enemy id outside any battle.
    static Ptr<CombatItem> enemyFighter(int id, int position = 0) {
        return CombatItem::create(Enemy::create(id), position);
    }
};

}  // namespace lodestar::test
