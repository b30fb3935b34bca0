#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "support/FixtureDataTest.h"

namespace lodestar::test {

// The small data set under tests/bosses/fixture is the registry of this test program.
class BossTest : public FixtureDataTest {
  protected:
    static void SetUpTestSuite();

    // A hero of the fixture at `level` as a fighter (no saved game needed).
    static Ptr<CombatItem> hero(int id, int level = 10, int position = 0);
    // A pet whose skills are switched on or off as given ({"id": 4101, "inUse": 0}, ...).
    static Ptr<CombatItem> pet(int id, const std::string& skills);
    // Puts a buff of the fixture on the fighter as its own.
    static void give(CombatItem& fighter, int buffId);
    // A seed whose first draws (each of gameRand(low, high)) satisfy `wanted`.
    static uint64_t seedWhere(int low, int high, int draws,
                              const std::function<bool(const std::vector<int>&)>& wanted);
};

}  // namespace lodestar::test
