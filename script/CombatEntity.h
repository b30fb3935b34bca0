#pragma once

#include <string>
#include <vector>

#include "combat/BattleStarter.h"
#include "core/SceneLayers.h"
#include "script/CompositeEntity.h"

namespace lodestar {

// One enemy entry of a battle step: the enemy's role id and either its place on the field (0 to
// 5) or, for a random battle, its weight in percent.
class CombatEntityInnerPair : public Ref {
  public:
    static Ptr<CombatEntityInnerPair> create(int enemyId, int value);
    int getEnemyId() const { return enemyId_; }
    int getValue() const { return value_; }

  private:
    int enemyId_ = 0;
    int value_ = 0;
};

// A battle started by the story. The step is the battle's starter and the game scene's combat
// step: after a victory its mission successes apply, after a defeat or a flight its failures,
// and in both cases its child runs (the child reports to nobody); once the curtain has lifted
// the step reports to its parent, so the script around the battle goes on.
class CombatEntity : public CompositeEntity, public BattleStarter, public CombatStep {
  public:
    static constexpr int SaveGuideMission = 89004;
    static constexpr int MaxPosition = 5;

    static Ptr<CombatEntity> parse(const JsonValue& json, const std::string& path);

    void exec(Scene* scene) override;
    void execEnd(Scene* scene) override;
    void execChild(Scene* scene) override;
    void execFail(Scene* scene);
    void execPost(Scene* scene) override;
    void setChild(Ptr<ExecutableEntity> child) override { child_ = std::move(child); }

    // The game scene's side.
    void execEnd(GameScene* scene) override;
    void execFail(GameScene* scene) override;
    void execPost(GameScene* scene) override;
    Ptr<Combat> createCombat() override;

    // The battle's side.
    std::vector<EnemyPair> generateEnemyPairList() override;
    bool canEscape() const override { return canEscape_; }
    bool canLose() const override { return canLose_; }
    int getBossIndex() const override { return bossIndex_; }
    std::string getMusic() const override { return music_; }
    int getTowerFloor() const override { return towerFloor_; }
    void setTowerFloor(int floor) { towerFloor_ = floor; }

    // Whether the battle is offered as a sweep first: the party's mean level (of those standing)
    // is at least the enemies', for a battle that may be fled, outside the tower.
    bool offersAutoBattle(const Combat& combat) const;
    // How many enemies a random battle draws for a party of `partySize` with the roll r (0-99).
    static int drawCount(int partySize, int roll);

    const std::vector<Ptr<CombatEntityInnerPair>>& getPairs() const { return pairs_; }
    bool isRandom() const { return random_; }

  private:
    std::vector<Ptr<CombatEntityInnerPair>> pairs_;
    Ptr<ExecutableEntity> child_;  // runs after the battle, with no parent
    bool random_ = false;
    bool canEscape_ = true;
    bool canLose_ = false;
    int bossIndex_ = 0;
    std::string music_ = "bgm02";
    int towerFloor_ = 0;
};

}  // namespace lodestar
