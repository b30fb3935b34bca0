#pragma once

#include "combat/BossAI.h"
#include "combat/CombatAI.h"

namespace lodestar {

// The choices of the game's battles: bosses by their own logic, other enemies by the weighted
// draw of their record, pets 11-15 by their rule sets. One object per battle.
class GameAI : public CombatAI {
  public:
    static Ptr<GameAI> create();

    Ptr<UserSkill> enemySkill(Combat& combat, CombatUnit& actor,
                              std::vector<Ptr<CombatUnit>>& targets) override;
    Ptr<UserSkill> petSkill(Combat& combat, CombatUnit& actor,
                            std::vector<Ptr<CombatUnit>>& targets) override;

    BossAI& getBossAI() const { return *bosses_; }

  private:
    Ptr<BossAI> bosses_ = BossAI::create();
};

}  // namespace lodestar
