#pragma once

#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A floor of the tower (tower.dat). The floor's battle is kept as the combat event's JSON text: the
// scene-entity unit that runs it is built from that text, with the event's tower floor set to
// getFloor(), when the floor is started.
class TowerModel : public Ref {
  public:
    // Null for a null value, or for a floor without "combat" (reported: such a floor cannot be
    // fought). While a catalog is loading, shown items and enemies and the battle's enemies that do
    // not exist are reported.
    static Ptr<TowerModel> parse(const JsonValue& json);

    virtual bool init(const JsonValue& json);

    int getFloor() const { return floor_; }
    const std::string& getName() const { return name_; }
    int getPower() const { return power_; }                          // tower power per challenge
    const std::vector<int>& getItems() const { return items_; }      // reward item ids shown
    const std::vector<int>& getEnemies() const { return enemies_; }  // enemy role ids shown
    const std::string& getCombatJson() const { return combatJson_; }

  private:
    int floor_ = 1;
    std::string name_;
    int power_ = 1;
    std::vector<int> items_;
    std::vector<int> enemies_;
    std::string combatJson_;
};

}  // namespace lodestar
