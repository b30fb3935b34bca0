/*
 * Builds battle starters with a fixed enemy list, either from a ready list or from the JSON of a
 * battle step.
 */
#include "combat/BattleStarter.h"

#include <utility>

namespace lodestar {

Ptr<FixedBattleStarter> FixedBattleStarter::create(std::vector<EnemyPair> enemies) {
    Ptr<FixedBattleStarter> starter = make<FixedBattleStarter>();
    starter->enemies_ = std::move(enemies);
    return starter;
}

Ptr<FixedBattleStarter> FixedBattleStarter::parse(const JsonValue& json) {
    // Only a value that is not an object is refused. Missing keys take the same defaults as the
    // class's fields, and an empty enemy list is left for the caller to reject.
    if (!json.isObject()) return nullptr;
    Ptr<FixedBattleStarter> starter = make<FixedBattleStarter>();
    for (JsonValue pair : json.member("enemy")) {
        starter->enemies_.push_back({pair.getInt("id", 0), pair.getInt("position", 0)});
    }
    starter->canEscape_ = json.getBool("canEscape", true);
    starter->canLose_ = json.getBool("canLose", false);
    starter->bossIndex_ = json.getInt("bossIndex", 0);
    starter->music_ = json.getString("music", "bgm02");
    starter->towerFloor_ = json.getInt("towerFloor", 0);
    return starter;
}

}  // namespace lodestar
