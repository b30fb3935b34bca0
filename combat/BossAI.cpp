/*
 * Picks the skill a boss uses on its turn and, in some cases, its targets. choose finds the boss's
 * role id in a table of member functions and calls the match; a role id without an entry gets the
 * ordinary weighted draw. A logic builds an ordered candidate list from life, buffs and head
 * counts and hands it to draw, or names a skill outright through pick. It may also change the
 * CombatUnit, the record of this action, or the CombatItem behind it, whose changes outlast the
 * action. Tower9AI alone keeps state in this object, in tower9_; the other logics read what they
 * need back from buffs.
 */
#include "combat/BossAI.h"

#include <algorithm>
#include <initializer_list>

#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "combat/Enemy.h"
#include "combat/SpecialBuffs.h"
#include "core/GameRand.h"
#include "models/BuffModel.h"
#include "models/RoleModel.h"
#include "models/SkillModel.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {

using Logic = Ptr<UserSkill> (BossAI::*)(CombatUnit&, const BossAI::Fighters&, const BossAI::Fighters&,
                                         BossAI::Targets&);

// The table is a function-local static, built on first use. It is returned by reference, so the
// find and end calls in choose refer to the same map.
const std::map<int, Logic>& logicTable() {
    // Several role ids may share one logic. Tower5AI and Tower6AI then tell their roles apart
    // again by role id, so a new id added for them also needs a branch there.
    static const std::map<int, Logic> table{
        {190001, &BossAI::Boss1AI},  {191002, &BossAI::Boss1AI},  {192001, &BossAI::Boss2AI},
        {291001, &BossAI::Boss3AI},  {390001, &BossAI::Boss4AI},  {491001, &BossAI::Boss5AI},
        {590001, &BossAI::Boss6AI},  {690001, &BossAI::Boss7AI},  {691001, &BossAI::Boss8AI},
        {700051, &BossAI::Tower5AI}, {700052, &BossAI::Tower5AI}, {700061, &BossAI::Tower6AI},
        {700062, &BossAI::Tower6AI}, {700063, &BossAI::Tower6AI}, {700073, &BossAI::Tower7AI},
        {700081, &BossAI::Tower8AI}, {700091, &BossAI::Tower9AI},
    };
    return table;
}

constexpr int kPhysicalAttackKey = static_cast<int>(BuffFlag::PhysicalAttack);
constexpr int kAllDefenseKey = static_cast<int>(BuffFlag::AllDefense);
constexpr int kParalysisKey = static_cast<int>(BuffFlag::Paralysis);

// Null when the fighter's role is not an Enemy; the helpers below pass that on as "no skill"
// instead of failing.
const Enemy* enemyOf(const CombatUnit& unit) {
    return dynamic_cast<const Enemy*>(unit.getFighter().getRole().get());
}

Ptr<UserSkill> skillOf(const CombatUnit& boss, int skillId) {
    const Enemy* enemy = enemyOf(boss);
    return enemy ? Ptr<UserSkill>(enemy->getSkill(skillId)) : nullptr;
}

// The draw of an ordinary enemy over its record's skills.
Ptr<UserSkill> ordinaryDraw(const CombatUnit& boss) {
    const Enemy* enemy = enemyOf(boss);
    const EnemyModel* model = enemy ? enemy->getEnemyModel() : nullptr;
    // generateAISkill may draw nothing. The null then travels out through choose, and
    // Combat::playChosenSkill turns a null skill into a passed turn.
    Ptr<SkillModel> drawn = model ? model->generateAISkill() : nullptr;
    return drawn ? Ptr<UserSkill>(enemy->getSkill(drawn->getId())) : nullptr;
}

// The named skill; when the record lacks it, the fallback; when that is missing too, the
// ordinary draw.
Ptr<UserSkill> pick(const CombatUnit& boss, int skillId, int fallbackId) {
    if (Ptr<UserSkill> skill = skillOf(boss, skillId)) return skill;
    if (Ptr<UserSkill> fallback = skillOf(boss, fallbackId)) return fallback;
    return ordinaryDraw(boss);
}

// The weighted draw over the candidates in order (r = 0..99, r < weight chooses, else
// r -= weight); a candidate the record lacks takes no part. No choice gives the fallback.
Ptr<UserSkill> draw(const CombatUnit& boss, const std::vector<int>& candidates, int fallbackId) {
    const Enemy* enemy = enemyOf(boss);
    // With weights 30 and 50, a roll of 45 fails the first (45 >= 30), becomes 15 and takes the
    // second (15 < 50). A roll of 85 ends at 5 with nobody left and gives the fallback. Candidates
    // placed early therefore take their share before the later ones, and weights beyond a sum of
    // 100 are out of reach.
    int r = gameRand(0, 99);
    for (int id : candidates) {
        Ptr<EnemySkill> skill = enemy ? enemy->getSkill(id) : nullptr;
        if (!skill) continue;
        if (r < skill->getWeight()) return skill;
        r -= skill->getWeight();
    }
    return pick(boss, fallbackId, fallbackId);
}

// The buffs are stored under their key, which is not the model id, so finding an id takes a scan.
// The pointer returned is not owning: it must not be used after the fighter drops the buff.
CombatBuff* findBuffById(const CombatItem& fighter, int buffId) {
    for (const auto& [key, buff] : fighter.getBuffs())
        if (buff->getModel()->getId() == buffId) return buff.get();
    return nullptr;
}

bool carriesBuff(const CombatItem& fighter, int buffId) {
    return findBuffById(fighter, buffId) != nullptr;
}

// Strictly below: with MaxHP 1000 and share 0.8, 799 qualifies and 800 does not.
bool belowShare(const CombatItem& fighter, float share) {
    return static_cast<float>(fighter.getAttribute(CharacterAttr::HP)) <
           static_cast<float>(fighter.getAttribute(CharacterAttr::MaxHP)) * share;
}

bool hasEnemyRole(const BossAI::Fighters& enemies, int roleId) {
    return std::any_of(enemies.begin(), enemies.end(),
                       [&](const Ptr<CombatItem>& e) { return e->getRoleId() == roleId; });
}

// Raises the attack of the boss's record of this action only.
void raiseSnapshotAttack(CombatUnit& boss, float factor) {
    // The factor is the added part, not the multiplier: attack 200 with factor 1.5 becomes 200 +
    // 300 = 500, and factor 0 leaves it as it is.
    const int attack = boss.getAttribute(CharacterAttr::PhysicalAttack);
    boss.setAttribute(CharacterAttr::PhysicalAttack,
                      attack + static_cast<int>(static_cast<float>(attack) * factor));
}

void target(BossAI::Targets& targets, const Ptr<CombatItem>& fighter) {
    if (Ptr<CombatUnit> unit = CombatUnit::create(fighter)) targets.push_back(unit);
}

// The first living member without the key, else a random living member.
void targetUnparalysed(const BossAI::Fighters& party, BossAI::Targets& targets) {
    if (party.empty()) return;
    for (const Ptr<CombatItem>& member : party) {
        if (!member->containsBuff(kParalysisKey)) {
            target(targets, member);
            return;
        }
    }
    target(targets, party[static_cast<size_t>(gameRand(0, static_cast<int>(party.size()) - 1))]);
}

// Fires the skill when the charge meter is full, emptying it; else the ordinary draw.
Ptr<UserSkill> chargedAttack(CombatUnit& boss, int chargeBuffId, int skillId) {
    CombatItem& fighter = boss.getFighter();
    // The cast yields null both when the buff is absent and when it is of another kind; either way
    // the boss falls back to the ordinary draw.
    auto* meter = dynamic_cast<ChargeBuff*>(findBuffById(fighter, chargeBuffId));
    if (meter && meter->getCharge() == ChargeBuff::Full) {
        // The meter sits on the fighter, so emptying it here lasts beyond this action and the
        // charge has to build up again before the skill returns.
        meter->setCharge(0);
        boss.addRefreshBuff(meter->getKey());
        return pick(boss, skillId, skillId);
    }
    return ordinaryDraw(boss);
}

}  // namespace

bool BossAI::hasLogic(int roleId) {
    return logicTable().count(roleId) != 0;
}

Ptr<UserSkill> BossAI::choose(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                              Targets& targets) {
    // The logic runs on the role id alone; the counters of Tower9AI are the one thing it needs
    // this object for.
    auto logic = logicTable().find(boss.getFighter().getRoleId());
    if (logic == logicTable().end()) return ordinaryDraw(boss);
    return (this->*(logic->second))(boss, enemies, party, targets);
}

Ptr<UserSkill> BossAI::Boss1AI(CombatUnit& boss, const Fighters&, const Fighters&, Targets&) {
    std::vector<int> candidates;
    // With buff 69001 carried, 190001 is the single candidate and also the fallback, so the draw
    // can end nowhere else as long as the record holds that skill.
    if (!carriesBuff(boss.getFighter(), 69001)) candidates = {190003, 190004};
    candidates.push_back(190001);
    return draw(boss, candidates, 190001);
}

Ptr<UserSkill> BossAI::Boss2AI(CombatUnit& boss, const Fighters&, const Fighters&, Targets&) {
    std::vector<int> candidates;
    // The conditional skills go in front of the standing ones, so they take their weight from the
    // roll first and leave less for 192001 and 192002.
    if (belowShare(boss.getFighter(), 0.8f)) candidates.push_back(192004);
    if (carriesBuff(boss.getFighter(), 69002)) candidates.push_back(192003);
    candidates.insert(candidates.end(), {192001, 192002});
    return draw(boss, candidates, 192001);
}

Ptr<UserSkill> BossAI::Boss3AI(CombatUnit& boss, const Fighters&, const Fighters&, Targets&) {
    std::vector<int> candidates;
    if (belowShare(boss.getFighter(), 0.8f)) candidates.push_back(291003);
    candidates.insert(candidates.end(), {291001, 291002});
    return draw(boss, candidates, 291001);
}

Ptr<UserSkill> BossAI::Boss4AI(CombatUnit& boss, const Fighters&, const Fighters&, Targets&) {
    return chargedAttack(boss, SpecialBuffs::BossCharge, 390004);
}

Ptr<UserSkill> BossAI::Boss5AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                               Targets& targets) {
    std::vector<int> candidates;
    if (enemies.size() < 3) candidates.push_back(491005);
    candidates.insert(candidates.end(), {491001, 491002});
    // The first member without the countdown is remembered before the draw, because 491003 is a
    // candidate only while such a member exists.
    auto unmarked = std::find_if(party.begin(), party.end(), [](const Ptr<CombatItem>& member) {
        return !carriesBuff(*member, SpecialBuffs::BossCountdown);
    });
    if (unmarked != party.end()) candidates.push_back(491003);
    candidates.push_back(491004);
    Ptr<UserSkill> skill = draw(boss, candidates, 491001);
    // Targets are set for this skill alone; for the others the list stays empty and the caller
    // chooses. The iterator is tested again because the ordinary draw behind a missing fallback
    // could also return 491003 when everyone is marked.
    if (skill && skill->getId() == 491003 && unmarked != party.end()) target(targets, *unmarked);
    return skill;
}

Ptr<UserSkill> BossAI::Boss6AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                               Targets& targets) {
    constexpr int kMark = 100009;
    const auto marked = std::count_if(party.begin(), party.end(), [](const Ptr<CombatItem>& member) {
        return carriesBuff(*member, kMark);
    });
    // Each mark adds half the attack: three marks give factor 1.5, so 400 becomes 1000. The count
    // is taken before the marks are removed below, so the blow that uses them up still gains from
    // them.
    raiseSnapshotAttack(boss, 0.5f * static_cast<float>(marked));
    // Once the whole party is marked, the marks are spent: each member loses its mark and becomes
    // a target. The empty party is ruled out first, since 0 marked of 0 would pass the comparison.
    if (!party.empty() && static_cast<size_t>(marked) == party.size()) {
        for (const Ptr<CombatItem>& member : party) {
            if (CombatBuff* mark = findBuffById(*member, kMark)) {
                // The key is copied first, because removeBuff may destroy the buff that mark
                // points to.
                const int key = mark->getKey();
                member->removeBuff(key);
                target(targets, member);
                targets.back()->addRefreshBuff(key);
            }
        }
        return pick(boss, 590004, 590003);
    }
    std::vector<int> candidates;
    if (enemies.size() < 3) candidates.push_back(590005);
    candidates.insert(candidates.end(), {590001, 590002, 590003});
    Ptr<UserSkill> skill = draw(boss, candidates, 590003);
    if (skill && skill->getId() == 590003) {
        // Searched from the back, so marks spread from the last member towards the first. At least
        // one unmarked member exists here unless the party is empty.
        for (auto it = party.rbegin(); it != party.rend(); ++it) {
            if (!carriesBuff(**it, kMark)) {
                target(targets, *it);
                break;
            }
        }
    }
    return skill;
}

Ptr<UserSkill> BossAI::Boss7AI(CombatUnit& boss, const Fighters&, const Fighters&, Targets&) {
    return chargedAttack(boss, SpecialBuffs::BossSwiftCharge, 690003);
}

Ptr<UserSkill> BossAI::Boss8AI(CombatUnit& boss, const Fighters& enemies, const Fighters&, Targets&) {
    CombatItem& fighter = boss.getFighter();
    // The seal marks that the opening move was made: without it the boss puts it on itself and
    // uses 691004, and while it holds, the weighted draw decides. If the seal were ever lost, the
    // opening move would come again.
    if (!carriesBuff(fighter, SpecialBuffs::BossSeal)) {
        putBuff(fighter, fighter, SpecialBuffs::BossSeal, &boss);
        return pick(boss, 691004, 691001);
    }
    std::vector<int> candidates;
    if (enemies.size() < 3) candidates.push_back(691005);
    candidates.insert(candidates.end(), {691001, 691002, 691003});
    return draw(boss, candidates, 691001);
}

Ptr<UserSkill> BossAI::Tower5AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                                Targets& targets) {
    // 700052 names its own target; the other role of this logic, 700051, goes on below and leaves
    // the targets to the caller.
    if (boss.getFighter().getRoleId() == 700052) {
        targetUnparalysed(party, targets);
        return pick(boss, 700052, 700052);
    }
    // The attack is multiplied by the number of enemies in the list: with three, factor 2 turns
    // 200 into 600, and with one the factor is 0.
    raiseSnapshotAttack(boss, static_cast<float>(enemies.size()) - 1.0f);
    return ordinaryDraw(boss);
}

Ptr<UserSkill> BossAI::Tower6AI(CombatUnit& boss, const Fighters& enemies, const Fighters& party,
                                Targets& targets) {
    switch (boss.getFighter().getRoleId()) {
        case 700061: {
            std::vector<int> candidates;
            // 700064 and 700065 are offered only while fewer than six enemies are listed; at six
            // the single candidate 700061 remains.
            if (enemies.size() < 6) candidates = {700064, 700065};
            candidates.push_back(700061);
            return draw(boss, candidates, 700061);
        }
        case 700062:
            raiseSnapshotAttack(boss, static_cast<float>(enemies.size()) - 1.0f);
            return ordinaryDraw(boss);
        // Reached by 700063, the one remaining role id the table sends here.
        default:
            targetUnparalysed(party, targets);
            return pick(boss, 700063, 700063);
    }
}

Ptr<UserSkill> BossAI::Tower7AI(CombatUnit& boss, const Fighters& enemies, const Fighters&, Targets&) {
    std::vector<int> candidates;
    // With one enemy listed both skills are on offer. Otherwise only one is: 700075 while role
    // 700071 is present, 700074 while it is absent.
    if (enemies.size() == 1) {
        candidates = {700074, 700075};
    } else {
        candidates = {hasEnemyRole(enemies, 700071) ? 700075 : 700074};
    }
    candidates.push_back(700073);
    return draw(boss, candidates, 700073);
}

Ptr<UserSkill> BossAI::Tower8AI(CombatUnit& boss, const Fighters& enemies, const Fighters&, Targets&) {
    static const std::vector<int> kList{700081, 700082, 700083};
    CombatItem& fighter = boss.getFighter();
    const int n = static_cast<int>(enemies.size());
    // The phases are told apart by buffs, and the shield is tested first because it marks the last
    // one.
    if (carriesBuff(fighter, SpecialBuffs::BossShield)) return draw(boss, kList, 700081);
    if (fighter.containsBuff(kAllDefenseKey)) {
        // When the count has fallen to one, the all-defense buff is exchanged for the shield,
        // which moves the next turns into the branch above. With more enemies the buff stays.
        if (n == 1) {
            putBuff(fighter, fighter, SpecialBuffs::BossShield, &boss);
            if (fighter.removeBuff(kAllDefenseKey)) boss.addRefreshBuff(kAllDefenseKey);
        }
        return draw(boss, kList, 700081);
    }
    if (n == 5) putBuff(fighter, fighter, 100022, &boss);
    // The skill id follows the count: n = 1 names 700084 and n = 5 names 700088. A count whose id
    // the record lacks gives 700081.
    return pick(boss, 700083 + n, 700081);
}

// Uses find rather than operator[], so asking about a fighter that has not acted yet gives default
// counters without adding an entry.
BossAI::Tower9State BossAI::tower9State(const CombatItem& boss) const {
    auto it = tower9_.find(&boss);
    return it == tower9_.end() ? Tower9State{} : it->second.state;
}

Ptr<UserSkill> BossAI::Tower9AI(CombatUnit& boss, const Fighters& enemies, const Fighters&, Targets&) {
    CombatItem& fighter = boss.getFighter();
    Tower9Entry& entry = tower9_[&fighter];
    entry.boss = Ptr<CombatItem>(&fighter);
    Tower9State& state = entry.state;
    const int n = static_cast<int>(enemies.size());
    // Written to the fighter itself, so it holds until the next write: n = 1 gives 0, n = 2 gives
    // -50, n = 3 gives -100. A value of -100 reaching Combat::attack cancels the base, and spread
    // still deals 1.
    fighter.setAttribute(CharacterAttr::DamageTakenPercent, 50 - 50 * n);
    Ptr<UserSkill> skill;
    if (n == 1) {
        state.turnCounter = 0;
        // Two steps: the first such turn arms the state and puts on buff 100023; a later one, with
        // the attack key absent, fires 700094 and disarms. Firing leaves the counter at 3, so a
        // next turn with two enemies goes straight to its special skill.
        if (!fighter.containsBuff(kPhysicalAttackKey)) {
            if (state.armed) {
                state.turnCounter = 3;
                state.armed = false;
                fighter.setAttribute(CharacterAttr::DamageTakenPercent, -50 * n);
                skill = pick(boss, 700094, 700091);
            } else {
                state.armed = true;
                putBuff(fighter, fighter, 100023, &boss);
            }
        }
    } else if (n == 2) {
        // Starting from 0, three turns only count up and the fourth fires. The counter then stays
        // at 3, so the special skill repeats each turn until the enemy count changes. A firing
        // turn also lowers the damage taken to -100.
        if (state.turnCounter == 3) {
            fighter.setAttribute(CharacterAttr::DamageTakenPercent, -50 * n);
            skill = pick(boss, hasEnemyRole(enemies, 710094) ? 700095 : 700094, 700091);
        } else {
            ++state.turnCounter;
        }
    } else {
        state.turnCounter = 0;
    }
    // Turns that only arm or count leave skill null and use the normal draw.
    return skill ? skill : draw(boss, {700091, 700092, 700093}, 700091);
}

}  // namespace lodestar
