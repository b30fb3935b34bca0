#pragma once

#include <map>
#include <vector>

#include "platform/Ref.h"

namespace lodestar {

class CombatItem;
class CombatUnit;
class UserSkill;

// The hand-written turn logic of the story and tower bosses, keyed by the boss's role id. Each
// logic reads the boss's life, the living counts and the marks it put on the party, may raise
// the attack of this one action (the boss's record of the action), and may choose the targets
// itself. A skill it names that the boss's record lacks gives way to its fallback skill, and a
// missing fallback to the ordinary weighted draw. One object serves one battle: the counters of
// Tower9AI live here, per boss fighter, and never reach another battle.
class BossAI : public Ref {
  public:
    using Fighters = std::vector<Ptr<CombatItem>>;
    using Targets = std::vector<Ptr<CombatUnit>>;

    static Ptr<BossAI> create() { return make<BossAI>(); }

    // True when the role id has a logic of its own.
    static bool hasLogic(int roleId);
    // The skill the boss's logic chooses (null when the boss has none at all); targets it
    // leaves empty are the battle's to choose.
    Ptr<UserSkill> choose(CombatUnit& boss, const Fighters& enemies, const Fighters& party, Targets& targets);

    Ptr<UserSkill> Boss1AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Boss2AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Boss3AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Boss4AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Boss5AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Boss6AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Boss7AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Boss8AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                           Targets& targets);
    Ptr<UserSkill> Tower5AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                            Targets& targets);
    Ptr<UserSkill> Tower6AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                            Targets& targets);
    Ptr<UserSkill> Tower7AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                            Targets& targets);
    Ptr<UserSkill> Tower8AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                            Targets& targets);
    Ptr<UserSkill> Tower9AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                            Targets& targets);

    // Tower9AI's counters for a boss fighter of this battle.
    struct Tower9State {
        int turnCounter = 0;
        bool armed = false;
    };
    Tower9State tower9State(const CombatItem& boss) const;

  private:
    // The boss kept with its counters, so that its address cannot name another fighter later.
    struct Tower9Entry {
        Ptr<CombatItem> boss;
        Tower9State state;
    };
    std::map<const CombatItem*, Tower9Entry> tower9_;
};

}  // namespace lodestar
