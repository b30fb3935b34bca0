/*
 * Runs one battle from setup to outcome as a state machine that roundSchedule drives one step per
 * call. A turn goes from Ready through the turn-start buffs to a command, taken from the presenter
 * for heroes and from the AI for pets and enemies; processRound then queues the actor's next turn
 * and carries the command out. The presenter shows the result and calls back into roundPost, which
 * drops the played queue entry, and roundEnd sets RoundOver, where the outcome is decided or the
 * next turn made ready. The state shared along this path is status_, command_, turnEntry_, the
 * queue and the lists of living and fallen. command_ must be set before processRound is called.
 */
#include "combat/Combat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "combat/BattleStarter.h"
#include "combat/CombatAI.h"
#include "combat/CombatBuff.h"
#include "combat/CombatItem.h"
#include "combat/CombatQueue.h"
#include "combat/CombatUnit.h"
#include "combat/Enemy.h"
#include "combat/GameAI.h"
#include "combat/SpecialBuffs.h"
#include "core/Config.h"
#include "core/GameRand.h"
#include "models/BuffModel.h"
#include "models/HasAttributes.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"
#include "models/SkillModel.h"
#include "state/Archive.h"
#include "state/BloodMoon.h"
#include "state/Character.h"
#include "state/Pet.h"
#include "state/UserItem.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {

// Buffs that carry a flag are looked up by the flag's number, so these casts are the keys that
// containsBuff and removeBuff expect.
constexpr int kSleepKey = static_cast<int>(BuffFlag::Sleep);
constexpr int kParalysisKey = static_cast<int>(BuffFlag::Paralysis);
constexpr int kDeathKey = static_cast<int>(BuffFlag::Death);
constexpr int kSpeedKey = static_cast<int>(BuffFlag::Speed);
constexpr int kLostTurnCost = 1500;
constexpr int kPassCost = 2000;
constexpr int kItemCost = 2000;
// What a skill costs when its level names no stall time (0 or less): a plain attack's. Without it
// the user would keep the front of the queue and act again and again without end.
constexpr int kDefaultStallTime = 2000;
constexpr int kDefaultItemAnimation = 9001;

std::string scriptOfId(int id) {
    return std::to_string(id) + ".dat";
}

// The first effect of a skill's current level, or null (a level without effect deals base 0).
const AttrEffect* firstEffect(const UserSkill& skill) {
    const SkillLevelModel* model = skill.getLevelModel();
    const auto* level = model ? model->asValueLevel() : nullptr;
    if (!level || level->getEffects().empty()) return nullptr;
    return level->getEffects().front().get();
}

// The effect itself says whose attributes it reads. A missing effect gives 0, which spread and
// healSpread still turn into 1.
float effectBase(const AttrEffect* effect, const CombatUnit& actor, const CombatUnit& target) {
    if (!effect) return 0.f;
    return effect->calculateValue(effect->isFromTarget() ? target : actor);
}

// A damage drawn within 10 % of x, at least 1; the bounds are worked out in double. A bound past
// the 32-bit range (a damaged save's huge attack) is held at its end.
int spread(float x) {
    // x = 100 draws from 90 to 110. Truncation shifts small values down: x = 5 draws 4 or 5, and x
    // = 0.5 has both bounds at 0 and ends at 1.
    const double v = static_cast<double>(x);
    return std::max(gameRand(truncateToInt(v * 0.9), truncateToInt(v * 1.1)), 1);
}

// A heal drawn within 10 % of x, at least 1; unlike damage, its bounds stay in single float.
int healSpread(float x) {
    return std::max(gameRand(truncateToInt(x * 0.9f), truncateToInt(x * 1.1f)), 1);
}

// Fighters are matched by address, not by role id, since two enemies may share an id. The pointer
// is copied to the new list before it is erased from the old one, so the fighter stays owned
// throughout. A fighter not in the list changes nothing.
void moveBetween(std::vector<Ptr<CombatItem>>& from, std::vector<Ptr<CombatItem>>& to, const CombatItem& f) {
    auto it = std::find_if(from.begin(), from.end(), [&](const Ptr<CombatItem>& p) { return p.get() == &f; });
    if (it == from.end()) return;
    to.push_back(*it);
    from.erase(it);
}

bool holds(const std::vector<Ptr<CombatItem>>& list, const CombatItem& f) {
    return std::any_of(list.begin(), list.end(), [&](const Ptr<CombatItem>& p) { return p.get() == &f; });
}

}  // namespace

Combat::Combat() = default;
Combat::~Combat() = default;

Ptr<Combat> Combat::create(StarterHandle starter, Ptr<CombatPresenter> presenter, Ptr<CombatAI> ai) {
    Ptr<Combat> combat = make<Combat>();
    if (!combat->init(std::move(starter), std::move(presenter), std::move(ai))) return nullptr;
    return combat;
}

// Fails only without a starter; a missing presenter or AI is replaced by a default. The queue must
// exist before the two form methods, which insert into it.
bool Combat::init(StarterHandle starter, Ptr<CombatPresenter> presenter, Ptr<CombatAI> ai) {
    if (!starter) return false;
    starter_ = std::move(starter);
    presenter_ = presenter ? std::move(presenter) : make<CombatPresenter>();
    ai_ = ai ? std::move(ai) : GameAI::create();
    SpecialBuffs::registerAll();  // before the first buff of the battle is made
    queue_ = CombatQueue::create();
    formParty();
    formEnemies();
    // Remembered now because enemies_ shrinks as they fall, so later an empty list no longer tells
    // whether there were any.
    hadEnemies_ = !enemies_.empty();
    queue_->setWidget(presenter_.get());
    return true;
}

void Combat::formParty() {
    Archive* archive = Archive::getInstance();
    if (!archive) return;
    int index = 0;
    for (const Ptr<Character>& hero : archive->getParty()) {
        // The index moves on even when no fighter comes of it, so the heroes after it keep their
        // own place in the party.
        Ptr<CombatItem> fighter = CombatItem::create(hero, index++);
        if (!fighter) continue;
        fighter->setCanEscape(starter_->canEscape());
        party_.push_back(fighter);
        queue_->insert(QueueItem::create(fighter));
    }
    int inWar = 0;
    for (const Ptr<Pet>& pet : archive->getPets()) {
        if (!pet->isInWar()) continue;
        Ptr<CombatItem> fighter = CombatItem::create(pet, inWar++);
        if (!fighter) continue;
        // Pets stand in their own list. They take turns through the queue, but an empty party_
        // means defeat even with pets left, and generateEnemyTarget does not offer them as
        // targets.
        pets_.push_back(fighter);
        queue_->insert(QueueItem::create(fighter));
    }
}

void Combat::formEnemies() {
    for (const EnemyPair& pair : starter_->generateEnemyPairList()) {
        Ptr<Enemy> enemy = Enemy::create(pair.enemyId);
        if (!enemy->getEnemyModel()) continue;  // an enemy the data does not hold stays away
        Ptr<CombatItem> fighter = CombatItem::create(enemy, pair.position);
        giveModeBuffs(*fighter);
        enemies_.push_back(fighter);
        queue_->insert(QueueItem::create(fighter));
    }
}

// Called for the enemies the battle starts with; addEnemy does not call it, so summoned ones come
// without these buffs.
void Combat::giveModeBuffs(CombatItem& enemy) {
    Archive* archive = Archive::getInstance();
    if (!archive) return;
    auto give = [&](int id) {
        if (Ptr<BuffModel> model = Config::getInstance()->getBuff(id))
            enemy.addBuff(enemy.generateBuff(nullptr, model));
    };
    if (archive->getMode() == GameMode::Hell) give(HardModeBuffId);
    if (BloodMoon::empowersEnemies(*archive)) give(AndroidModeBuffId);
}

void Combat::begin() {
    // A battle with a side that is empty from the start is decided at once.
    status_ = (enemies_.empty() || party_.empty()) ? CombatStatus::RoundOver : CombatStatus::Ready;
}

// Does one step and returns. In the states that wait for the presenter it does nothing, so it can
// be called again and again while an animation plays.
void Combat::roundSchedule() {
    switch (status_) {
        case CombatStatus::Ready: {
            // Set before any work, because the presenter may call back before the methods below
            // return; assigning it afterwards would overwrite a RoundOver already reached.
            status_ = CombatStatus::TurnStarted;
            if (queue_->empty()) {
                status_ = CombatStatus::RoundOver;
                return;
            }
            // Kept so that roundPost can remove exactly this entry, even after others have been
            // put in front of it.
            turnEntry_ = queue_->front();
            ++actionCount_;
            Ptr<CombatItem> fighter = turnEntry_->getFighter();
            // Pets skip processBuffs: no round buffs run for them, and sleep or paralysis is not
            // tested.
            if (fighter->isPet()) {
                runRound(fighter);
            } else {
                processBuffs(fighter);
            }
            return;
        }
        case CombatStatus::RoundOver:
            // The order decides ties: a successful flight comes first, and a battle with both
            // sides empty counts as a victory because the enemies are tested before the party.
            if (escaped_) {
                endBattle(CombatOutcome::Flight);
            } else if (enemies_.empty()) {
                endBattle(CombatOutcome::Victory);
            } else if (party_.empty()) {
                endBattle(CombatOutcome::Defeat);
            } else {
                status_ = CombatStatus::Ready;
            }
            return;
        default:
            return;
    }
}

void Combat::endBattle(CombatOutcome outcome) {
    // Status and outcome are stored before the call, so the presenter can already read them from
    // the battle it is handed.
    status_ = CombatStatus::Over;
    outcome_ = outcome;
    presenter_->battleEnded(*this, outcome);
}

void Combat::processBuffs(const Ptr<CombatItem>& fighter) {
    Ptr<CombatUnit> unit = CombatUnit::create(fighter);
    // Read before the round buffs run: a sleep or paralysis that ends during that run still costs
    // this turn.
    const bool losesTurn = fighter->containsBuff(kSleepKey) || fighter->containsBuff(kParalysisKey);
    unit->executeBuffs(BuffExeMode::Round);
    bool died = false;
    // Death buffs get their chance first and may revive the fighter. Only when they do not is it
    // moved to the fallen and taken out of the queue.
    if (fighter->getAttribute(CharacterAttr::HP) == 0) {
        unit->setDead(true);
        unit->executeBuffs(BuffExeMode::Death);
        if (!unit->isRevived()) {
            unit->dead();
            combatantDead(*fighter);
            died = true;
        }
    }
    // Falling wins over losing the turn, since a fallen fighter has no queue entry left that could
    // be moved back.
    afterTurnStart_ = died ? AfterTurnStart::Fallen : losesTurn ? AfterTurnStart::Pass : AfterTurnStart::Act;
    // Only `this` is captured, which std::function holds without an allocation; the fighter is the
    // turn's entry's.
    presenter_->playTurnStart(unit, [this] { continueTurn(); });
}

void Combat::continueTurn() {
    switch (afterTurnStart_) {
        case AfterTurnStart::Fallen:
            // combatantDead has already removed the fighter's entry, so nothing is left to drop.
            roundPost(false);
            break;
        case AfterTurnStart::Pass:
            passTurn(kLostTurnCost);
            break;
        case AfterTurnStart::Act: {
            Ptr<CombatItem> fighter = turnEntry_->getFighter();  // held: the turn ends inside
            runRound(fighter);
            break;
        }
    }
}

// Puts the fighter back with the cost added to its present value: 300 with a cost of 1500
// re-enters at 1800. The other entries are not reduced here, unlike in processRound.
void Combat::passTurn(int cost) {
    if (!queue_->empty()) {
        // front refers into the queue, so everything needed from it is read before insert changes
        // the container. Until roundPost removes the played entry the fighter stands in the queue
        // twice.
        const Ptr<QueueItem>& front = queue_->front();
        presenter_->turnPassed(*front->getFighter());
        queue_->insert(QueueItem::create(front->getFighter(), front->getAT() + cost));
    }
    roundPost(true);
}

void Combat::runRound(const Ptr<CombatItem>& fighter) {
    // Set before the command is asked for, as the AI branches play the whole action inside the
    // call and may already move the status on.
    status_ = CombatStatus::Acting;
    if (fighter->isPlayer()) {
        presenter_->commandNeeded(*this, fighter);
    } else if (fighter->isPet()) {
        petAI(CombatUnit::create(fighter));
    } else {
        enemyAI(CombatUnit::create(fighter));
    }
}

void Combat::enemyAI(const Ptr<CombatUnit>& unit) {
    std::vector<Ptr<CombatUnit>> targets;
    // The AI may fill the targets itself; an empty list asks playChosenSkill to find them.
    Ptr<UserSkill> chosen = ai_->enemySkill(*this, *unit, targets);
    playChosenSkill(unit, chosen, std::move(targets));
}

void Combat::petAI(const Ptr<CombatUnit>& unit) {
    std::vector<Ptr<CombatUnit>> targets;
    Ptr<UserSkill> chosen = ai_->petSkill(*this, *unit, targets);
    playChosenSkill(unit, chosen, std::move(targets));
}

void Combat::playChosenSkill(const Ptr<CombatUnit>& unit, const Ptr<UserSkill>& chosen,
                             std::vector<Ptr<CombatUnit>> targets) {
    if (!chosen) {
        // Skill weights that leave a gap can draw nothing: the fighter passes like an idle pet.
        passTurn(kPassCost);
        return;
    }
    // Summons also arrive here with no targets, and generateEnemyTarget leaves their list empty.
    if (targets.empty()) {
        const std::vector<Ptr<CombatItem>> chosenTargets = generateEnemyTarget(unit->getFighter(), *chosen);
        targets.reserve(chosenTargets.size());
        for (const Ptr<CombatItem>& t : chosenTargets)
            targets.push_back(CombatUnit::create(t));
    }
    // processRound and playAction read the command from this member, so it has to be in place
    // before either runs.
    command_ = {CombatOperation::Skill, chosen, nullptr};
    presenter_->actionChosen(unit->getFighter(), command_);
    processRound(unit, targets);
}

std::vector<Ptr<CombatItem>> Combat::generateEnemyTarget(const CombatItem& actor, const UserSkill& skill) {
    const SkillModel* record = skill.getRecord();
    // The result is a copy, not a view of enemies_ or party_: deaths during the action erase from
    // those lists while the targets are still being walked.
    if (!record || record->getCategory() == SkillCategory::Summon) return {};
    // Target types name a side absolutely, the same for both sides.
    const auto& candidates = record->getTargetType() == RoleType::Enemy ? enemies_ : party_;
    if (candidates.empty()) return {};
    if (record->isTargetAll()) return candidates;
    return {candidates[static_cast<size_t>(gameRand(0, static_cast<int>(candidates.size()) - 1))]};
}

void Combat::processRound(const Ptr<CombatItem>& actor, const std::vector<Ptr<CombatItem>>& targets) {
    std::vector<Ptr<CombatUnit>> units;
    units.reserve(targets.size());
    for (const Ptr<CombatItem>& t : targets)
        units.push_back(CombatUnit::create(t));
    processRound(CombatUnit::create(actor), units);
}

// Moves time forward, queues the actor's next turn, then plays the command. The actor is expected
// to be the fighter at the front of the queue.
void Combat::processRound(const Ptr<CombatUnit>& actor, const std::vector<Ptr<CombatUnit>>& targets) {
    if (queue_->empty()) return;
    // Read once before the loop, because the loop reduces the front entry too.
    const int n = queue_->front()->getTicks();
    for (const Ptr<QueueItem>& entry : queue_->entries())
        entry->reduceAT(n);
    // What the front still holds after the reduction is carried into the next turn: with 40 left,
    // a stall time of 1500 gives 1540, and one of 0 gives 40 + 2000 = 2040.
    const int remaining = queue_->front()->getAT();
    const Ptr<CombatItem>& fighter = actor->getFighterPtr();

    // Held in a local pointer, so the skill stays alive for the whole call whatever happens to
    // command_.
    Ptr<UserSkill> chosen = command_.skill;
    if (command_.operation == CombatOperation::Attack) {
        const auto* hero = fighter->getCharacter();
        // Only a hero has a basic attack here. For another fighter chosen stays null, and the case
        // below falls through to a passed turn.
        chosen = hero ? Ptr<UserSkill>(hero->getBasicAttack()) : nullptr;
    }
    switch (command_.operation) {
        case CombatOperation::Attack:
        case CombatOperation::Magic:
        case CombatOperation::Skill:
            if (chosen) {
                const int stall = chosen->getStallTime();
                // The next entry goes in before the action plays. A presenter that calls back at
                // once makes roundPost remove the played entry, and the fighter would otherwise be
                // left without a turn.
                queue_->insert(
                    QueueItem::create(fighter, remaining + (stall > 0 ? stall : kDefaultStallTime)));
                queue_->refreshWidget(nullptr);
                skill(actor, targets, *chosen);
                break;
            }
            [[fallthrough]];
        case CombatOperation::None:
            // A command without its skill or item cannot be played: the turn passes.
            queue_->insert(QueueItem::create(fighter, remaining + kPassCost));
            roundPost(true);
            break;
        case CombatOperation::Item:
            // The cost is charged before the item is tried, so a turn whose item is missing or
            // used up costs the same.
            queue_->insert(QueueItem::create(fighter, remaining + kItemCost));
            queue_->refreshWidget(nullptr);
            if (command_.item) {
                item(actor, targets, command_.item);
            } else {
                roundPost(true);
            }
            break;
        case CombatOperation::Escape:
            queue_->insert(QueueItem::create(fighter, remaining + kItemCost));
            queue_->refreshWidget(nullptr);
            escape();
            break;
    }
    // Safe to clear here because playAction has already copied the command into the action it
    // hands over.
    command_ = {};
}

void Combat::skill(const Ptr<CombatUnit>& actor, const std::vector<Ptr<CombatUnit>>& targets,
                   const UserSkill& skill) {
    CombatItem& a = actor->getFighter();
    // Costs are taken once per action, before any effect, and whatever the number of targets or
    // hits. A negative cost would add to the attribute.
    for (CharacterAttr attr : {CharacterAttr::HP, CharacterAttr::MP, CharacterAttr::AP}) {
        const int cost = skill.getConsume(attr);
        if (cost == 0) continue;
        a.addAttribute(attr, -cost);
        presenter_->statusChanged(a, attr, a.getAttribute(attr));
    }
    const SkillModel* record = skill.getRecord();
    switch (record->getCategory()) {
        case SkillCategory::Summon:
            summon(skill);
            break;
        case SkillCategory::Rehabilitate:
        case SkillCategory::Assist:
            for (const Ptr<CombatUnit>& target : targets)
                heal(*actor, *target, skill);
            break;
        case SkillCategory::Attack: {
            bool anyLanded = false;
            bool lifeStolen = false;
            // The results are joined with |= so that attack runs for every target; a
            // short-circuiting || would stop at the first one hit.
            for (const Ptr<CombatUnit>& target : targets)
                anyLanded |= attack(*actor, *target, skill, lifeStolen);
            // The actor's attack buffs and AP gain come once per action, however many targets were
            // hit, and not at all when every hit was dodged or absorbed.
            if (anyLanded) {
                actor->executeBuffs(BuffExeMode::Attack);
                const int gain = actor->getAttribute(CharacterAttr::APGain);
                a.addAttribute(CharacterAttr::AP, gain);
                actor->setAttribute(0, CharacterAttr::AP, gain, a.getAttribute(CharacterAttr::AP));
            }
            if (lifeStolen) actor->executeBuffs(BuffExeMode::HPUp);
            break;
        }
    }
    playAction(actionScript(skill), "", actor, targets);
}

// A skill without a script name uses its id: 390004 plays "390004.dat".
std::string Combat::actionScript(const UserSkill& skill) const {
    const std::string& name = skill.getRecord()->getAnimationName();
    return name.empty() ? scriptOfId(skill.getRecord()->getId()) : name;
}

void Combat::heal(CombatUnit& actor, CombatUnit& target, const UserSkill& skill) {
    CombatItem& t = target.getFighter();
    // Comes first because it may take the Death buff away and revive the target. The heal below
    // would otherwise meet a fallen fighter and do nothing.
    removeBuffs(t, target, skill.getRemoveBuffs());
    const bool assist = skill.getRecord()->getCategory() == SkillCategory::Assist;
    const AttrEffect* effect = firstEffect(skill);
    const SkillLevelModel* level = skill.getLevelModel();
    const int times = level ? level->getTimes() : 1;
    bool healed = false;
    for (int k = 0; k < times; ++k) {
        if (t.containsBuff(kDeathKey)) return;  // the fallen take no heals nor buffs
        // An assist adds one display unit per repetition and changes no life; its effect lies in
        // the buffs added at the end.
        if (assist) {
            target.addUnit();
            continue;
        }
        // The sign of the effect does not matter: a base of -50 heals like 50, so 45 to 55.
        const int v = healSpread(std::fabs(effectBase(effect, actor, target)));
        t.addAttribute(CharacterAttr::HP, v);
        target.setAttribute(static_cast<size_t>(k), CharacterAttr::HP, v, t.getAttribute(CharacterAttr::HP));
        healed = true;
    }
    // Buffs that answer a gain of life run once, after the last repetition.
    if (healed) target.executeBuffs(BuffExeMode::HPUp);
    addBuffs(actor.getFighter(), t, target, skill.getAddBuffs());
}

bool Combat::attack(CombatUnit& actor, CombatUnit& target, const UserSkill& skill, bool& lifeStolen) {
    CombatItem& a = actor.getFighter();
    CombatItem& t = target.getFighter();
    const SkillModel* record = skill.getRecord();
    const SkillLevelModel* level = skill.getLevelModel();
    const int times = level ? level->getTimes() : 1;
    const AttrEffect* effect = firstEffect(skill);
    const bool magic = record->getType() == SkillType::Magic;
    // The skill's own steal percentage and the actor's add up; the type of the skill decides which
    // of the actor's two counts.
    const int vampire = skill.getVampire() + actor.getAttribute(magic ? CharacterAttr::MagicVampire
                                                                      : CharacterAttr::PhysicalVampire);
    bool landed = false;
    for (int k = 0; k < times; ++k) {
        const auto hit = static_cast<size_t>(k);
        // Dodge is counted in thousandths: 150 avoids 15 % of hits. Each hit rolls for itself, and
        // a skill that cannot be dodged makes no roll.
        if (record->canDodge() && gameRand(0, 999) < target.getAttribute(CharacterAttr::Dodge)) {
            target.setDodge(hit);
            continue;
        }
        // One absorb buff swallows this hit and ends the attack on this target, so the hits after
        // it are not rolled. The buff is used up.
        if (t.containsBuff(AbsorbBuffId)) {
            t.removeBuff(AbsorbBuffId);
            target.addUnit();
            target.addRefreshBuff(AbsorbBuffId);
            break;
        }
        // Worked example: base 200 with a crit is 300; defense 400 has the root 20 and takes 20 %,
        // leaving 240; damage taken -50 halves that to 120; spread then draws about 108 to 132.
        float base = effectBase(effect, actor, target);
        if (gameRand(0, 999) < actor.getAttribute(CharacterAttr::Crit)) {
            target.setCrit(hit);
            base *= 1.5f;
        }
        const int defense =
            target.getAttribute(magic ? CharacterAttr::MagicDefense : CharacterAttr::PhysicalDefense);
        base *= 1.0f - std::sqrt(static_cast<float>(defense)) / 100.0f;
        const float x = std::fabs(
            base +
            base * static_cast<float>(target.getAttribute(CharacterAttr::DamageTakenPercent)) / 100.0f);
        const int damage = spread(x);
        t.addAttribute(CharacterAttr::HP, -damage);
        target.setAttribute(hit, CharacterAttr::HP, -damage, t.getAttribute(CharacterAttr::HP));
        landed = true;
        // Worked out in 64 bits: a large hit times the steal percentage passes the 32-bit range.
        const int heal = clampToInt(int64_t{damage} * vampire / 100);
        if (heal != 0) {
            a.addAttribute(CharacterAttr::HP, heal);
            actor.addChange(hit, CharacterAttr::HP, heal, a.getAttribute(CharacterAttr::HP));
            lifeStolen = true;
        }
    }
    // Without a landed hit the target gains no AP, loses or receives no buffs, and its HPDown
    // buffs do not run.
    if (!landed) return false;
    // The target gains 60 % of its APGain, cut to a whole number: 4 gives 2. It comes once for the
    // whole attack, not per hit.
    const int gain = static_cast<int>(target.getAttribute(CharacterAttr::APGain) * 0.6);
    t.addAttribute(CharacterAttr::AP, gain);
    target.setAttribute(0, CharacterAttr::AP, gain, t.getAttribute(CharacterAttr::AP));
    // Life is judged once after all hits, so a target brought to 0 early still takes the rest.
    if (t.getAttribute(CharacterAttr::HP) > 0) {
        // Waking and removing come before adding. In the other order a skill that puts its target
        // to sleep would wake it at once, and one that removes a flag could strip the buff it had
        // just given.
        if (t.removeBuff(kSleepKey)) target.addRefreshBuff(kSleepKey);
        removeBuffs(t, target, skill.getRemoveBuffs());
        addBuffs(a, t, target, skill.getAddBuffs());
    } else {
        target.setDead(true);
        // As at the start of a turn, death buffs may revive the target, and only a target they
        // leave down is moved to the fallen.
        target.executeBuffs(BuffExeMode::Death);
        if (!target.isRevived()) {
            target.dead();
            combatantDead(t);
        }
    }
    target.executeBuffs(BuffExeMode::HPDown);
    return true;
}

void Combat::summon(const UserSkill& skill) {
    const auto* level = dynamic_cast<const SummonSkillLevelModel*>(skill.getLevelModel());
    if (!level) return;
    // Finds the lowest free position from 0 to 4: with 0, 1 and 3 taken, the summon stands at 2.
    // When all five are taken it gets 5. The fallen do not count, so their places are used again.
    int position = 0;
    while (position < 5 && std::any_of(enemies_.begin(), enemies_.end(), [&](const Ptr<CombatItem>& e) {
               return e->getPosition() == position;
           })) {
        ++position;
    }
    addEnemy(level->getSummonRoleId(), position);
}

Ptr<CombatItem> Combat::addEnemy(int roleId, int position) {
    Ptr<Enemy> enemy = Enemy::create(roleId);
    if (!enemy->getEnemyModel()) return nullptr;  // a summon the data does not hold calls nobody
    Ptr<CombatItem> fighter = CombatItem::create(enemy, position);
    enemies_.push_back(fighter);
    // The newcomer may land in front of the summoner's played entry, which is why roundPost
    // searches for turnEntry_ instead of dropping the front.
    queue_->insert(QueueItem::create(fighter));
    presenter_->enemyAdded(fighter);
    return fighter;
}

void Combat::item(const Ptr<CombatUnit>& actor, const std::vector<Ptr<CombatUnit>>& targets,
                  const Ptr<UserCanUseItem>& used) {
    CombatItem& a = actor->getFighter();
    // An item the package cannot give up (none left) does nothing: the turn passes.
    Archive* archive = Archive::getInstance();
    if (!archive || !archive->loseItem(used.get(), 1)) {
        roundPost(true);
        return;
    }
    // Set as soon as the package has given up the item, since from then on the battle has altered
    // the archive even if no target benefits.
    changedGame_ = true;
    const CanUseItemModel* record = used->getCanUseRecord();
    std::vector<Ptr<CombatUnit>> shown;
    for (const Ptr<CombatUnit>& target : targets) {
        CombatItem& t = target->getFighter();
        if (!record) break;
        // As in heal, removal comes first, so an item that takes away Death can revive a target
        // and then restore it. A target still fallen is skipped and not shown.
        removeBuffs(t, *target, record->getRemoveBuffs());
        if (t.containsBuff(kDeathKey)) continue;
        // All amounts are worked out before one is applied, so restoring one attribute cannot
        // influence another. Effects on other attributes are ignored, and of two effects on the
        // same attribute the later replaces the earlier.
        std::map<CharacterAttr, int> amounts{
            {CharacterAttr::HP, 0}, {CharacterAttr::MP, 0}, {CharacterAttr::AP, 0}};
        for (const Ptr<AttrEffect>& effect : record->getEffects()) {
            auto slot = amounts.find(effect->getTargetAttribute());
            if (slot != amounts.end()) slot->second = effect->calculateIntValue(*target);
        }
        for (const auto& [attr, amount] : amounts)
            t.addAttribute(attr, amount);
        if (amounts[CharacterAttr::HP] != 0) target->executeBuffs(BuffExeMode::HPUp);
        // Recorded after the HPUp buffs have run, so the resulting values shown include what those
        // buffs changed.
        for (const auto& [attr, amount] : amounts)
            target->setAttribute(0, attr, amount, t.getAttribute(attr));
        addBuffs(a, t, *target, record->getAddBuffs());
        shown.push_back(target);
    }
    // The user's gain does not depend on the targets; it comes even when each of them was skipped.
    const int gain = actor->getAttribute(CharacterAttr::UseItemAPGain);
    a.addAttribute(CharacterAttr::AP, gain);
    actor->setAttribute(0, CharacterAttr::AP, gain, a.getAttribute(CharacterAttr::AP));

    const std::string effectScript = (record && !record->getAnimationName().empty())
                                         ? record->getAnimationName()
                                         : scriptOfId(kDefaultItemAnimation);
    // Only a hero's model names an item animation; another user falls back to id 0.
    const auto* heroModel = dynamic_cast<const CharacterModel*>(a.getRole()->getRoleModel());
    playAction(scriptOfId(heroModel ? heroModel->getUseItemAnimationId() : 0), effectScript, actor, shown);
}

void Combat::playAction(std::string script, std::string externScript, const Ptr<CombatUnit>& actor,
                        std::vector<Ptr<CombatUnit>> targets) {
    // The command is copied into the action because processRound clears command_ when it returns.
    // The turn ends only when the presenter runs the callback.
    CombatAction action{command_, std::move(script), std::move(externScript), actor, std::move(targets)};
    presenter_->playAction(action, [this] { roundPost(true); });
}

void Combat::escape() {
    // An even chance. A failed attempt has already paid its cost in processRound, and the battle
    // goes on.
    escaped_ = gameRand(0, 1) == 1;
    if (escaped_) {
        changedGame_ = true;
        // The battle works on the fighters' own values, so on flight they are written back to the
        // heroes. Those who fell come out with 1 HP and no AP but keep the MP they had.
        for (const Ptr<CombatItem>& f : party_) {
            if (auto* hero = f->getCharacter()) {
                for (CharacterAttr attr : {CharacterAttr::HP, CharacterAttr::MP, CharacterAttr::AP}) {
                    hero->setAttribute(attr, f->getAttribute(attr));
                }
            }
        }
        for (const Ptr<CombatItem>& f : deadParty_) {
            if (auto* hero = f->getCharacter()) {
                hero->setAttribute(CharacterAttr::HP, 1);
                hero->setAttribute(CharacterAttr::MP, f->getAttribute(CharacterAttr::MP));
                hero->setAttribute(CharacterAttr::AP, 0);
            }
        }
    }
    presenter_->showMessage(escaped_ ? "逃跑成功" : "逃跑失败", [this] { roundPost(true); });
}

void Combat::addBuffs(const CombatItem& caster, CombatItem& target, CombatUnit& targetUnit,
                      const std::map<int, int>& buffs) {
    for (const auto& [id, probability] : buffs) {
        Ptr<BuffModel> model = Config::getInstance()->getBuff(id);
        if (!model) continue;  // a buff the data does not hold is skipped
        // Immunity is subtracted in points: 80 against an immunity of 30 leaves 50, so rolls 0 to
        // 49 succeed. At 0 or less it cannot land, and at 100 or more it is certain.
        const int chance =
            probability - (model->canImmunity() ? target.getAttribute(CharacterAttr::DebuffImmunity) : 0);
        if (gameRand(0, 99) >= chance) continue;
        Ptr<CombatBuff> buff = caster.generateBuff(&target, model);
        if (!buff) continue;
        // The key must be read before the buff is moved away below.
        const int key = buff->getKey();
        if (target.addBuff(std::move(buff)) == 0) continue;
        // A speed buff changes when the target acts, so its place in the queue is worked out anew.
        if (model->getFlag() == BuffFlag::Speed) queue_->resort(&target);
        targetUnit.addRefreshBuff(key);
    }
}

void Combat::removeBuffs(CombatItem& target, CombatUnit& targetUnit, const std::map<BuffFlag, int>& flags) {
    for (const auto& [flag, probability] : flags) {
        const int key = static_cast<int>(flag);
        // The roll is made before looking whether the target holds the buff, so it uses up a
        // random number either way.
        if (gameRand(0, 99) >= probability) continue;
        // A buff that may not be removed stays for the rest of the battle.
        const CombatBuff* held = target.findBuff(key);
        if (!held || !held->getModel()->canRemove()) continue;
        target.removeBuff(key);
        // Done after the buff is gone, so the fighter returns to the living without the mark that
        // bars it from heals and new buffs.
        if (key == kDeathKey) playerRevive(target);
        if (key == kSpeedKey) queue_->resort(&target);
        targetUnit.addRefreshBuff(key);
    }
}

// Keeps the lists of living and fallen in step with the queue. A pet takes the second branch,
// where moveBetween does not find it, and only leaves the queue.
void Combat::combatantDead(const CombatItem& fighter) {
    if (fighter.isPlayer()) {
        moveBetween(party_, deadParty_, fighter);
    } else {
        moveBetween(enemies_, deadEnemies_, fighter);
    }
    queue_->remove(&fighter);
}

void Combat::playerRevive(CombatItem& fighter) {
    // Only a fallen fighter comes back; the side it fell from takes it again.
    const bool fallenHero = holds(deadParty_, fighter);
    if (!fallenHero && !holds(deadEnemies_, fighter)) return;
    if (fallenHero) {
        moveBetween(deadParty_, party_, fighter);
    } else {
        moveBetween(deadEnemies_, enemies_, fighter);
    }
    // A fresh entry is needed because combatantDead removed the fighter from the queue when it
    // fell.
    queue_->insert(QueueItem::create(Ptr<CombatItem>(&fighter)));
}

void Combat::roundPost(bool removeFront) {
    // The turn's own entry is dropped wherever it now stands, never another fighter's: a summon or
    // a revive may have put a fresh entry in front of it, and the actor may already have left the
    // queue by dying.
    if (removeFront && turnEntry_) {
        const auto& entries = queue_->entries();
        auto played = std::find(entries.begin(), entries.end(), turnEntry_);
        // Removed by index, not by fighter: the actor usually has its next turn queued already,
        // and removing by fighter could take that too.
        if (played != entries.end()) queue_->remove(static_cast<size_t>(played - entries.begin()));
    }
    turnEntry_ = nullptr;
    // When the first boss battle is down to one enemy, the survivor gets the rage buff and speaks.
    // Carrying the buff is what keeps this from repeating each turn. It runs after every action,
    // whatever brought the count to one.
    if (starter_->getBossIndex() == 1 && enemies_.size() == 1 &&
        !enemies_.front()->containsBuff(BossRageBuffId)) {
        Ptr<BuffModel> model = Config::getInstance()->getBuff(BossRageBuffId);
        if (model) {
            CombatItem& boss = *enemies_.front();
            boss.addBuff(boss.generateBuff(&boss, model));
            presenter_->buffsChanged(boss, {BossRageBuffId});
            const char* line = boss.getRoleId() == 190001 ? "不，你杀了小宝" : "不，你杀了大臭";
            presenter_->speak(boss, line, [this] { roundEnd(); });
            // Returns here because the speech callback calls roundEnd; going on would end the
            // round twice.
            return;
        }
    }
    roundEnd();
}

void Combat::roundEnd() {
    // The status changes only when the widget reports that it is done, so roundSchedule waits
    // until the queue display has caught up.
    queue_->refreshWidget([this] { status_ = CombatStatus::RoundOver; });
}

// The living come first, then the fallen in the order they fell; the list is a copy the caller may
// change.
std::vector<Ptr<CombatItem>> Combat::getAllEnemyList() const {
    std::vector<Ptr<CombatItem>> all = enemies_;
    all.insert(all.end(), deadEnemies_.begin(), deadEnemies_.end());
    return all;
}

std::vector<Ptr<CombatItem>> Combat::getAllCharacterList() const {
    std::vector<Ptr<CombatItem>> all = party_;
    all.insert(all.end(), deadParty_.begin(), deadParty_.end());
    // Sorted by role id so that a hero keeps the same place whether standing or fallen. Pets are
    // not included.
    std::stable_sort(all.begin(), all.end(), [](const Ptr<CombatItem>& a, const Ptr<CombatItem>& b) {
        return a->getRoleId() < b->getRoleId();
    });
    return all;
}

}  // namespace lodestar
