/*
 * Plays whole battles without a screen and reports how they ended. BattleSimulator::run seeds the
 * entropy, creates a Combat with a SimulationPresenter and drives roundSchedule until the battle
 * is over, stalls or reaches the turn limit. When a party member needs a command, commandNeeded
 * picks it and its targets by policy and passes them to setCommand and processRound. The play and
 * message callbacks write log lines and call `then` at once, so the battle goes on. Costs reported
 * through statusChanged gather in costs_ until playAction writes them out.
 */
#include "combat/BattleSimulator.h"

#include <cmath>
#include <map>

#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatResult.h"
#include "combat/CombatUnit.h"
#include "models/ItemModel.h"
#include "models/SkillModel.h"
#include "platform/Entropy.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "state/UserItem.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {

// Damage a skill is expected to deal before defence and spread.
float expectedDamage(const UserSkill& skill, const CombatItem& actor, const CombatItem& target,
                     size_t enemies) {
    const SkillModel* record = skill.getRecord();
    // A level that is not of the value kind has no effects to calculate, so the skill counts as 0
    // and loses the callers' strict comparisons.
    const auto* level = dynamic_cast<const ValueSkillLevelModel*>(skill.getLevelModel());
    if (!record || !level || level->getEffects().empty()) return 0.f;
    const AttrEffect& effect = *level->getEffects().front();
    // The sign is dropped, so healing and damage are both ranked by size. With 30 per hit, 2 times
    // and 3 enemies, a skill on all targets counts 30 * 2 * 3 = 180, one on a single target 60.
    const float perHit = std::fabs(effect.calculateValue(effect.isFromTarget() ? target : actor));
    return perHit * static_cast<float>(level->getTimes()) *
           static_cast<float>(record->isTargetAll() ? enemies : 1);
}

// The living hero with the smallest share of MaxHP, when it is below 40 %.
Ptr<CombatItem> heroInDanger(const Combat& combat) {
    Ptr<CombatItem> low;
    // Starting at the limit lets one comparison test both the limit and the minimum. Shares of 0.3
    // and then 0.2 leave the second hero, a tie keeps the earlier one, and a hero at exactly 40 of
    // 100 is not picked.
    float lowShare = 0.4f;
    for (const Ptr<CombatItem>& hero : combat.getParty()) {
        const int maxHp = hero->getAttribute(CharacterAttr::MaxHP);
        const int hp = hero->getAttribute(CharacterAttr::HP);
        // Leaves out fallen heroes and keeps a MaxHP of 0 from becoming a divisor.
        if (maxHp <= 0 || hp <= 0) continue;
        const float share = static_cast<float>(hp) / static_cast<float>(maxHp);
        if (share < lowShare) {
            lowShare = share;
            low = hero;
        }
    }
    return low;
}

// The actor's usable skill that heals the most on `target`, or none.
Ptr<UserSkill> bestHealingSkill(const Character& hero, const CombatItem& actor, const CombatItem& target) {
    Ptr<UserSkill> best;
    float most = 0.f;
    for (const auto* skills : {&hero.getMagicSkills(), &hero.getMoves()}) {
        for (const auto& [id, skill] : *skills) {
            const SkillModel* record = skill->getRecord();
            if (!skill->isLearnt() || !skill->getLevelModel() || !record ||
                record->getCategory() != SkillCategory::Rehabilitate ||
                record->getTargetType() != RoleType::Player || !actor.canUse(*skill)) {
                continue;
            }
            // One target is passed, so a skill that heals the whole party is ranked by what it
            // does for this hero alone.
            const float amount = expectedDamage(*skill, actor, target, 1);
            if (amount > most) {
                most = amount;
                best = skill;
            }
        }
    }
    return best;
}

// The medicine in the package that restores the most HP on `target`, or none.
Ptr<UserCanUseItem> bestMedicine(const CombatItem& target) {
    const Archive* archive = Archive::getInstance();
    if (!archive) return nullptr;
    Ptr<UserCanUseItem> best;
    float most = 0.f;
    for (const auto& [id, item] : archive->getCanUseItems()) {
        const CanUseItemModel* record = item->getCanUseRecord();
        if (!record || item->getAmount() <= 0 || item->getType() != ItemType::Medicine) continue;
        // Each HP effect competes by itself: a medicine with effects of 50 and 30 ranks as 50, not
        // 80. One without a positive HP effect cannot beat the starting 0.
        for (const Ptr<AttrEffect>& effect : record->getEffects()) {
            if (effect->getTargetAttribute() != CharacterAttr::HP) continue;
            const float amount = effect->calculateValue(target);
            if (amount > most) {
                most = amount;
                best = item;
            }
        }
    }
    return best;
}

const char* kindName(int kind) {
    switch (kind) {
        case CombatSubUnit::Dodged:
            return " dodged";
        case CombatSubUnit::Critical:
            return " critical";
        default:
            return "";
    }
}

const char* attrName(CharacterAttr attr) {
    switch (attr) {
        case CharacterAttr::HP:
            return "HP";
        case CharacterAttr::MP:
            return "MP";
        case CharacterAttr::AP:
            return "AP";
        default:
            return nullptr;
    }
}

std::string attrText(CharacterAttr attr) {
    const char* name = attrName(attr);
    // Falls back from the fixed names to the attribute's symbol, then to its number, as in
    // "attr17", so the log has a text for every attribute.
    return name                          ? std::string(name)
           : getAttrSymbol(attr).empty() ? "attr" + std::to_string(static_cast<int>(attr))
                                         : getAttrSymbol(attr);
}

// Writes one fighter's part of a log line. A critical first hit that takes 35 HP and leaves 65
// reads " [0 critical HP-35=65]", and a fighter without hits shows " -".
void writeHits(std::ostream& out, const CombatUnit& unit) {
    out << SimulationPresenter::label(unit.getFighter());
    if (unit.getHits().empty()) out << " -";
    for (size_t i = 0; i < unit.getHits().size(); ++i) {
        const CombatSubUnit& hit = unit.getHits()[i];
        out << " [" << i << kindName(hit.kind);
        for (const auto& [attr, change] : hit.changes) {
            // A negative change brings its own minus sign, so only the plus is added. `values`
            // must hold every attribute found in `changes`, since at() throws on a missing key.
            out << ' ' << attrText(attr) << (change >= 0 ? "+" : "") << change << '=' << hit.values.at(attr);
        }
        out << ']';
    }
    if (unit.isDead()) out << (unit.isRevived() ? " revived" : " dead");
    if (!unit.getChangedBuffKeys().empty()) {
        out << " buffs";
        for (int key : unit.getChangedBuffKeys()) {
            // The buff is looked up as the fighter stands now: a changed key still held gets +,
            // one no longer held gets -.
            out << (unit.getFighter().containsBuff(key) ? " +" : " -") << key;
        }
    }
}

const char* operationName(CombatOperation op) {
    switch (op) {
        case CombatOperation::Attack:
            return "attack";
        case CombatOperation::Item:
            return "item";
        case CombatOperation::Magic:
            return "magic";
        case CombatOperation::Skill:
            return "skill";
        case CombatOperation::Escape:
            return "escape";
        default:
            return "none";
    }
}

}  // namespace

std::string SimulationPresenter::label(const CombatItem& fighter) {
    const char* side = fighter.isPlayer() ? "P" : fighter.isPet() ? "Pet" : "E";
    return std::string(side) + std::to_string(fighter.getPosition()) + ":" + fighter.getName() + "(" +
           std::to_string(fighter.getRoleId()) + ")";
}

// Starts a log line with the action count and returns the stream, or null without a log. The call
// itself writes the number, so call it once per line and end that line with a newline.
std::ostream* SimulationPresenter::line() {
    if (log_) *log_ << (combat_ ? combat_->getActionCount() : 0) << ". ";
    return log_;
}

void SimulationPresenter::commandNeeded(Combat& combat, const Ptr<CombatItem>& actor) {
    const auto& enemies = combat.getEnemies();
    // With nobody to strike, the turn is still handed on, with no targets; the return also keeps
    // front() below from running on an empty list.
    if (enemies.empty()) {
        combat.setCommand({CombatOperation::Attack, nullptr, nullptr});
        combat.processRound(actor, {});
        return;
    }
    // The weakest enemy first, the earliest in the list on a tie.
    Ptr<CombatItem> weakest = enemies.front();
    for (const Ptr<CombatItem>& e : enemies) {
        if (e->getAttribute(CharacterAttr::HP) < weakest->getAttribute(CharacterAttr::HP)) weakest = e;
    }
    // The plain attack stands unless something better is found. `hero` is null when the actor's
    // role is not a Character, and such an actor keeps the plain attack under every policy.
    CombatCommand command{CombatOperation::Attack, nullptr, nullptr};
    const auto* hero = dynamic_cast<const Character*>(actor->getRole().get());
    if (policy_ == PartyPolicy::Careful && hero) {
        // Healing takes the whole turn and returns. When no hero is low, or neither a skill nor a
        // medicine helps, Careful goes on to choose an attack below.
        if (Ptr<CombatItem> low = heroInDanger(combat)) {
            if (Ptr<UserSkill> heal = bestHealingSkill(*hero, *actor, *low)) {
                const SkillModel* record = heal->getRecord();
                combat.setCommand(
                    {record->getType() == SkillType::Magic ? CombatOperation::Magic : CombatOperation::Skill,
                     heal, nullptr});
                combat.processRound(
                    actor, record->isTargetAll() ? combat.getParty() : std::vector<Ptr<CombatItem>>{low});
                return;
            }
            if (Ptr<UserCanUseItem> medicine = bestMedicine(*low)) {
                combat.setCommand({CombatOperation::Item, nullptr, medicine});
                combat.processRound(actor, medicine->getCanUseRecord()->isTargetAll()
                                               ? combat.getParty()
                                               : std::vector<Ptr<CombatItem>>{low});
                return;
            }
        }
    }
    if (policy_ != PartyPolicy::Attack && hero) {
        // A skill has to exceed the plain attack's estimate, not just match it. Estimates use the
        // weakest enemy's attributes: against 3 enemies, a skill dealing 40 to all (120) beats one
        // dealing 100 to a single target.
        float best = hero->getBasicAttack()
                         ? expectedDamage(*hero->getBasicAttack(), *actor, *weakest, enemies.size())
                         : 0.f;
        for (const auto* skills : {&hero->getMagicSkills(), &hero->getMoves()}) {
            for (const auto& [id, skill] : *skills) {
                const SkillModel* record = skill->getRecord();
                if (!skill->isLearnt() || !skill->getLevelModel() || !record ||
                    record->getCategory() != SkillCategory::Attack ||
                    record->getTargetType() != RoleType::Enemy || !actor->canUse(*skill)) {
                    continue;
                }
                const float damage = expectedDamage(*skill, *actor, *weakest, enemies.size());
                if (damage > best) {
                    best = damage;
                    command = {record->getType() == SkillType::Magic ? CombatOperation::Magic
                                                                     : CombatOperation::Skill,
                               skill, nullptr};
                }
            }
        }
    }
    std::vector<Ptr<CombatItem>> targets{weakest};
    if (command.skill && command.skill->getRecord()->isTargetAll()) targets = enemies;
    combat.setCommand(command);
    combat.processRound(actor, targets);
}

void SimulationPresenter::turnPassed(const CombatItem& fighter) {
    if (std::ostream* out = line()) *out << label(fighter) << " passes\n";
}

void SimulationPresenter::playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then) {
    // A turn start without a hit or a death writes no line, but `then` is called either way, as
    // the battle continues through it.
    if (!unit->getHits().empty() || unit->isDead()) {
        if (std::ostream* out = line()) {
            *out << "turn start ";
            writeHits(*out, *unit);
            *out << '\n';
        }
    }
    then();
}

void SimulationPresenter::playAction(const CombatAction& action, std::function<void()> then) {
    if (std::ostream* out = line()) {
        *out << label(action.actor->getFighter()) << ' ' << operationName(action.command.operation);
        if (action.command.skill) {
            *out << ' ' << action.command.skill->getId() << ' '
                 << action.command.skill->getRecord()->getName();
        }
        if (action.command.item)
            *out << ' ' << action.command.item->getId() << ' ' << action.command.item->getRecord()->getName();
        // Each collected cost begins with a space, so this reads "(cost: MP=12)", the number being
        // the value statusChanged was given.
        if (!costs_.empty()) *out << " (cost:" << costs_ << ")";
        *out << " | ";
        writeHits(*out, *action.actor);
        for (const Ptr<CombatUnit>& target : action.targets) {
            *out << " | ";
            writeHits(*out, *target);
        }
        *out << '\n';
    }
    // Cleared before `then` runs, so costs added by whatever follows belong to the next action and
    // are not wiped here.
    costs_.clear();
    then();
}

void SimulationPresenter::statusChanged(const CombatItem& fighter, CharacterAttr attr, int value) {
    if (!log_) return;  // the costs are only written into the log's action line
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the chained temporaries.
    costs_.append(" ").append(attrText(attr)).append("=").append(std::to_string(value));
}

void SimulationPresenter::enemyAdded(const Ptr<CombatItem>& fighter) {
    if (std::ostream* out = line()) *out << label(*fighter) << " joins the battle\n";
}

void SimulationPresenter::showMessage(const std::string& text, std::function<void()> then) {
    if (std::ostream* out = line()) *out << text << '\n';
    then();
}

void SimulationPresenter::speak(const CombatItem& speaker, const std::string& text,
                                std::function<void()> then) {
    if (std::ostream* out = line()) *out << label(speaker) << " says " << text << '\n';
    then();
}

SimulatedBattle BattleSimulator::run(const StarterHandle& starter, uint64_t seed) const {
    // Seeded before the Combat is created, so random draws made during its setup replay too.
    setDeterministicEntropy(seed);
    Ptr<SimulationPresenter> presenter = make<SimulationPresenter>(policy_, log_);
    Ptr<Combat> combat = Combat::create(starter, presenter);
    SimulatedBattle result;
    if (!combat) return result;
    // The presenter holds a plain pointer to the battle for its line numbers. It is set before
    // begin, because lines written without it are numbered 0.
    presenter->setCombat(combat.get());
    combat->begin();
    while (combat->getCombatStatus() != CombatStatus::Over && combat->getActionCount() < TurnLimit) {
        combat->roundSchedule();
        // Every step completes at once, so a battle that waits here waits for nothing.
        if (combat->getCombatStatus() == CombatStatus::Acting) break;
    }
    result.outcome = combat->getOutcome();
    result.turns = combat->getActionCount();
    result.changedGame = combat->hasChangedGame();
    // Fallen heroes are kept in a list of their own, so both are summed. One hero at 80 of 100 and
    // a fallen one at 0 of 120 give 80 of 220.
    for (const auto* side : {&combat->getParty(), &combat->getDeadParty()}) {
        for (const Ptr<CombatItem>& hero : *side) {
            result.partyHp += hero->getAttribute(CharacterAttr::HP);
            result.partyMaxHp += hero->getAttribute(CharacterAttr::MaxHP);
        }
    }
    if (log_) *log_ << outcomeName(result.outcome) << " after " << result.turns << " turns\n";
    // The rewards of a won battle, paid into the loaded game as the victory screen does; a
    // simulation never stores a saved game.
    if (log_ && result.outcome == CombatOutcome::Victory) {
        if (Ptr<CombatResult> rewards = CombatResult::create(*combat, false)) *log_ << rewards->describe();
    }
    return result;
}

// An unknown word returns false and leaves `policy` as it was.
bool BattleSimulator::parsePolicy(const std::string& text, PartyPolicy& policy) {
    if (text == "attack") {
        policy = PartyPolicy::Attack;
    } else if (text == "skill") {
        policy = PartyPolicy::StrongestSkill;
    } else if (text == "careful") {
        policy = PartyPolicy::Careful;
    } else {
        return false;
    }
    return true;
}

const char* BattleSimulator::outcomeName(CombatOutcome outcome) {
    switch (outcome) {
        case CombatOutcome::Victory:
            return "victory";
        case CombatOutcome::Defeat:
            return "defeat";
        case CombatOutcome::Flight:
            return "flight";
        default:
            return "unfinished";
    }
}

}  // namespace lodestar
