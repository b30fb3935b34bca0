#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// One enemy of a battle: its role id and its place on the field (0 to 5).
struct EnemyPair {
    int enemyId = 0;
    int position = 0;
};

// What a battle needs from whatever started it: the story's battle step, the tower, a test or
// the simulator. An interface only: the starter is a reference-counted object of its own family
// (a script entity), held by the battle through StarterHandle.
class BattleStarter {
  public:
    virtual ~BattleStarter() = default;
    virtual std::vector<EnemyPair> generateEnemyPairList() = 0;
    virtual bool canEscape() const { return true; }
    virtual bool canLose() const { return false; }
    virtual int getBossIndex() const { return 0; }
    virtual std::string getMusic() const { return "bgm02"; }
    // The tower floor fought, 0 for a battle outside the tower.
    virtual int getTowerFloor() const { return 0; }
};

// A starter as the battle holds it: the interface and the object that keeps it alive.
class StarterHandle {
  public:
    StarterHandle() = default;
    template <class T,
              class = std::enable_if_t<std::is_base_of_v<BattleStarter, T> && std::is_base_of_v<Ref, T>>>
    StarterHandle(const Ptr<T>& starter) : owner_(starter), starter_(starter.get()) {}

    BattleStarter* get() const { return starter_; }
    BattleStarter* operator->() const { return starter_; }
    BattleStarter& operator*() const { return *starter_; }
    explicit operator bool() const { return starter_ != nullptr; }

  private:
    Ptr<Ref> owner_;
    BattleStarter* starter_ = nullptr;
};

// A starter with a fixed enemy list, read from the keys of the story's battle step:
// "enemy" [{"id", "position"}], "canEscape", "canLose", "bossIndex", "music", plus "towerFloor".
class FixedBattleStarter : public Ref, public BattleStarter {
  public:
    static Ptr<FixedBattleStarter> parse(const JsonValue& json);
    static Ptr<FixedBattleStarter> create(std::vector<EnemyPair> enemies);

    std::vector<EnemyPair> generateEnemyPairList() override { return enemies_; }
    bool canEscape() const override { return canEscape_; }
    bool canLose() const override { return canLose_; }
    int getBossIndex() const override { return bossIndex_; }
    std::string getMusic() const override { return music_; }
    int getTowerFloor() const override { return towerFloor_; }

    void setCanEscape(bool v) { canEscape_ = v; }
    void setCanLose(bool v) { canLose_ = v; }
    void setBossIndex(int v) { bossIndex_ = v; }
    void setTowerFloor(int v) { towerFloor_ = v; }

  private:
    std::vector<EnemyPair> enemies_;
    bool canEscape_ = true;
    bool canLose_ = false;
    int bossIndex_ = 0;
    std::string music_ = "bgm02";
    int towerFloor_ = 0;
};

}  // namespace lodestar
