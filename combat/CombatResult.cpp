/*
 * Turns a won battle into rewards and writes them to the archive as the result is made. Both init
 * paths collect the records of the beaten enemies, tally them with countKills, split the
 * experience, hand out money and energy, and draw the drops last. The tallies live in members that
 * the later steps read, so countKills must run before shareExperience and drawDrops. The totals
 * are added to, not reset, so a result is meant to be initialised once, as create does.
 */
#include "combat/CombatResult.h"

#include <cmath>
#include <sstream>

#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/Enemy.h"
#include "core/Config.h"
#include "core/GameRand.h"
#include "core/GlobalData.h"
#include "models/RoleModel.h"
#include "models/Trophy.h"
#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar {

namespace {

constexpr double kRechargeBonus = 1.2;
constexpr int kLevelsPerBracket = 15;

// Null for a fighter whose role is no Enemy or whose id named no enemy record; such a kill earns
// nothing.
const EnemyModel* enemyRecord(const CombatItem& fighter) {
    const auto* enemy = dynamic_cast<const Enemy*>(fighter.getRole().get());
    return enemy ? enemy->getEnemyModel() : nullptr;
}

// An account with a recharge amount other than 0 gains a fifth more, rounded down: a share of 101
// becomes 121. Without a GlobalData instance the share stays as it is.
int gainedAmount(int share) {
    const GlobalData* account = GlobalData::getInstance();
    const bool recharged = account && account->getRechargeAmount() != 0;
    return recharged ? static_cast<int>(share * kRechargeBonus) : share;
}

}  // namespace

Ptr<CombatResult> CombatResult::create(Combat& combat, bool store) {
    Ptr<CombatResult> result = make<CombatResult>();
    if (!result->init(combat, store)) return nullptr;
    return result;
}

Ptr<CombatResult> CombatResult::create(BattleStarter& starter) {
    Ptr<CombatResult> result = make<CombatResult>();
    if (!result->init(starter)) return nullptr;
    return result;
}

// Both the split and the factor round down. With 100 experience, 3 sharers, a level 10 hero and
// level 8 enemies, the base is 33, the difference 2 gives factor 0.5, and the share is 16. No
// sharers gives 0, which also avoids the division by zero.
int CombatResult::experienceShare(int exp, int sharers, int characterLevel, int enemyLevel) {
    if (sharers <= 0) return 0;
    const int base = exp / sharers;
    const int d = characterLevel - enemyLevel;
    double factor = 1.0;
    if (d >= 5) {
        factor = 0.2;
    } else if (d >= 2) {
        factor = 0.5;
    } else if (d >= -1) {
        factor = 1.0;
    } else if (d >= -4) {
        factor = 1.5;
    } else {
        factor = 2.0;
    }
    return static_cast<int>(base * factor);
}

int CombatResult::dropChance(int n, int i, double p) {
    if (i < 0 || i > n) return 0;
    // The binomial coefficient in double precision: kills of one kind grow without bound when a
    // boss keeps summoning, far beyond what factorials in 32 bits hold.
    double c = 1.0;
    // Multiplies the coefficient up one factor at a time: for n = 3 and i = 2 it goes 1, 3, 3.
    // With p = 0.5 that gives 3 * 0.25 * 0.5 * 100 = 37.5, returned as 37.
    for (int j = 0; j < i; ++j)
        c = c * static_cast<double>(n - j) / static_cast<double>(j + 1);
    return static_cast<int>(c * std::pow(p, i) * std::pow(1.0 - p, n - i) * 100.0);
}

void CombatResult::countKills(const std::vector<const EnemyModel*>& killed) {
    for (const EnemyModel* record : killed) {
        // Experience is pooled by enemy level before it is split, so less is lost to rounding: two
        // enemies worth 50 each shared by three heroes give a base of 33, not 16 twice.
        levelExp_[record->getAttribute(CharacterAttr::Level)] += record->getExp();
        money_ += record->getMoney();
        energy_ += record->getEnergy();
        ++kills_[record->getId()];
        records_[record->getId()] = record;
    }
}

void CombatResult::shareExperience(const std::vector<Character*>& sharers,
                                   std::map<Character*, int>& gained) {
    const int k = static_cast<int>(sharers.size());
    for (Character* hero : sharers) {
        int share = 0;
        for (const auto& [level, exp] : levelExp_)
            share += experienceShare(exp, k, hero->getAttribute(CharacterAttr::Level), level);
        // experience_ keeps the share without the account bonus for display, while gained holds
        // what the caller passes to gainExp.
        experience_[hero->getId()] = share;
        gained[hero] = gainedAmount(share);
    }
}

void CombatResult::drawDrops() {
    std::map<int, int> counts;  // item id -> units won
    for (const auto& [id, n] : kills_) {
        // countKills fills kills_ and records_ under the same ids, so at() finds a record here.
        const EnemyModel& record = *records_.at(id);
        for (const Ptr<Trophy>& trophy : record.getTrophies()) {
            if (!trophy->getItem() || !trophy->canGet()) continue;
            // One roll per trophy decides how many of the n kills dropped it, by walking the
            // chances of 0, 1, 2 and so on. With n = 2 and p = 0.5 these are 25, 50 and 25: a roll
            // of 60 is not below 25, becomes 35, is below 50, and so wins one unit. Truncated
            // chances can sum to less than 100; a roll in that remainder wins nothing.
            int r = gameRand(0, 99);
            for (int i = 0; i <= n; ++i) {
                const int chance = dropChance(n, i, static_cast<double>(trophy->getProbability()));
                if (r < chance) {
                    counts[trophy->getItemId()] += i;
                    break;
                }
                r -= chance;
            }
        }
        // Levels 1 to 15 fall in bracket 0 and 16 to 30 in bracket 1, so a level 20 enemy can give
        // item RareDropA + 1, which is 50002. The two rare rolls are made once per enemy kind,
        // however many of it were killed.
        const int bracket = (record.getAttribute(CharacterAttr::Level) - 1) / kLevelsPerBracket;
        if (gameRand(1, 1000) == 1) ++counts[RareDropA + bracket];
        if (gameRand(1, 1000) == 1) ++counts[RareDropB + bracket];
    }
    Archive* archive = Archive::getInstance();
    for (const auto& [itemId, count] : counts) {
        Ptr<ItemModel> model = Config::getInstance()->getItem(itemId);
        // A count of 0 is normal here: a trophy roll that settles on no drops still leaves its
        // entry in the map.
        if (!model || count <= 0) continue;  // a rare drop the data lacks gives nothing
        // Every piece of equipment is its own item with its own enchantment roll.
        const int pieces = model->isEquipment() ? count : 1;
        for (int p = 0; p < pieces; ++p) {
            Ptr<UserItem> item = UserItem::generate(model, model->isEquipment() ? 1 : count, true);
            if (!item) continue;
            archive->obtainItem(*item);
            items_.push_back(item);
        }
    }
}

bool CombatResult::init(Combat& combat, bool store) {
    Archive* archive = Archive::getInstance();
    if (!archive) return false;
    const int floor = combat.getStarter().getTowerFloor();
    // Only winning the floor the saved game stands on moves it up; any other floor leaves the
    // progress alone.
    if (floor != 0 && floor == archive->getTowerFloor()) archive->setTowerFloor(floor + 1);

    std::vector<const EnemyModel*> killed;
    for (const Ptr<CombatItem>& enemy : combat.getDeadEnemies())
        if (const EnemyModel* record = enemyRecord(*enemy)) killed.push_back(record);
    countKills(killed);
    for (const auto& [id, n] : kills_)
        archive->killEnemy(id, n);

    std::vector<Character*> living;
    std::vector<const CombatItem*> fighters;
    for (const Ptr<CombatItem>& member : combat.getParty()) {
        // Members without a Character, such as pets, take no share and do not lower the others'
        // shares. living and fighters are filled together, so the same index means the same hero
        // in both.
        if (auto* hero = member->getCharacter()) {
            living.push_back(hero);
            fighters.push_back(member.get());
        }
    }
    std::map<Character*, int> gained;
    // The shares are all worked out before the first gainExp, so they rest on the levels the
    // heroes had until then.
    shareExperience(living, gained);
    for (size_t i = 0; i < living.size(); ++i) {
        for (CharacterAttr attr : {CharacterAttr::HP, CharacterAttr::MP, CharacterAttr::AP})
            living[i]->setAttribute(attr, fighters[i]->getAttribute(attr));
        living[i]->gainExp(gained[living[i]]);
    }
    // Fallen heroes get no experience or energy. They leave with 1 HP, no AP, and the MP they had
    // left in the battle.
    for (const Ptr<CombatItem>& member : combat.getDeadParty()) {
        if (auto* hero = member->getCharacter()) {
            hero->setAttribute(CharacterAttr::HP, 1);
            hero->setAttribute(CharacterAttr::MP, member->getAttribute(CharacterAttr::MP));
            hero->setAttribute(CharacterAttr::AP, 0);
        }
    }
    archive->addMoney(money_);
    // Energy is not split: each living hero receives the full sum.
    for (Character* hero : living)
        hero->addAttribute(CharacterAttr::Energy, energy_);
    drawDrops();
    // Saving comes last so that the stored game already holds the drops and the new floor.
    if (floor != 0 && store) archive->save();
    return true;
}

bool CombatResult::init(BattleStarter& starter) {
    Archive* archive = Archive::getInstance();
    if (!archive) return false;
    std::vector<Ptr<Enemy>> enemies;  // keeps the records alive while they are counted
    std::vector<const EnemyModel*> killed;
    for (const EnemyPair& pair : starter.generateEnemyPairList()) {
        Ptr<Enemy> enemy = Enemy::create(pair.enemyId);
        if (const EnemyModel* record = enemy->getEnemyModel()) {
            killed.push_back(record);
            enemies.push_back(enemy);
        }
    }
    countKills(killed);
    std::vector<Character*> party;
    for (const Ptr<Character>& hero : archive->getParty())
        party.push_back(hero.get());
    std::map<Character*, int> gained;
    shareExperience(party, gained);
    for (Character* hero : party)
        hero->gainExp(gained[hero]);
    archive->addMoney(money_);
    for (Character* hero : party)
        hero->addAttribute(CharacterAttr::Energy, energy_);
    // The drops still read the enemy records through records_, so this must run while the enemies
    // vector is alive.
    drawDrops();
    return true;
}

std::string CombatResult::describe() const {
    std::ostringstream out;
    out << "money +" << money_ << "  energy +" << energy_ << '\n';
    // Prints the shares before the account bonus, so a recharged account may have gained more than
    // is shown.
    for (const auto& [id, share] : experience_)
        out << "experience " << id << " +" << share << '\n';
    for (const Ptr<UserItem>& item : items_)
        out << "item " << item->getId() << ' ' << item->getRecord()->getName() << " x" << item->getAmount()
            << '\n';
    return out.str();
}

}  // namespace lodestar
