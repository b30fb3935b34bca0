/*
 * Builds fighters from small JSON texts and controls the random source for the boss tests. The
 * fixture data has to be in place before any fighter or buff is made, which the suite set-up takes
 * care of.
 */
#include "BossTestSupport.h"

#include "combat/SpecialBuffs.h"
#include "core/Config.h"
#include "core/GameRand.h"
#include "models/BuffModel.h"
#include "platform/Entropy.h"
#include "platform/Json.h"
#include "state/Character.h"
#include "state/Pet.h"

namespace lodestar::test {

void BossTest::SetUpTestSuite() {
    // The set-up runs for each suite derived from this class, but the data and buffs are needed
    // once per process.
    static bool ready = false;
    if (ready) return;
    ready = true;
    useFixtureData("bosses/fixture");
    SpecialBuffs::registerAll();
}

Ptr<CombatItem> BossTest::hero(int id, int level, int position) {
    Ptr<JsonDocument> doc =
        JsonDocument::parse(R"({"id": )" + std::to_string(id) + R"(, "attributes": {"Level": )" +
                                std::to_string(level) + R"(}, "equipments": [{}, {}, {}, {}, {}]})",
                            "hero");
    Ptr<Character> character = Character::parse(doc->root());
    EXPECT_TRUE(character);
    return CombatItem::create(character, position);
}

Ptr<CombatItem> BossTest::pet(int id, const std::string& skills) {
    Ptr<JsonDocument> doc = JsonDocument::parse(
        R"({"id": )" + std::to_string(id) + R"(, "inWar": 1, "skills": [)" + skills + "]}", "pet");
    Ptr<Pet> role = Pet::parse(doc->root());
    EXPECT_TRUE(role);
    return CombatItem::create(role, 0);
}

void BossTest::give(CombatItem& fighter, int buffId) {
    Ptr<BuffModel> model = Config::getInstance()->getBuff(buffId);
    ASSERT_TRUE(model) << buffId;
    // A key of 0 from addBuff is taken as a refusal. The assertion leaves only this function, not
    // the calling test.
    ASSERT_NE(fighter.addBuff(fighter.generateBuff(&fighter, model)), 0) << buffId;
}

uint64_t BossTest::seedWhere(int low, int high, int draws,
                             const std::function<bool(const std::vector<int>&)>& wanted) {
    // Tries seeds in rising order, so the same condition gives the same seed on each run.
    for (uint64_t seed = 1; seed < 200000; ++seed) {
        setDeterministicEntropy(seed);
        std::vector<int> values;
        for (int i = 0; i < draws; ++i)
            values.push_back(gameRand(low, high));
        if (wanted(values)) {
            // The trial draws have used up the numbers, so the source is rewound for the caller to
            // meet them again.
            setDeterministicEntropy(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 0;
}

}  // namespace lodestar::test
