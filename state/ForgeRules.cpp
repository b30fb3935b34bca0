/*
 * Breaks equipment into stones, fuses stones into the next grade and strengthens pieces, all
 * against the archive passed in. Each action runs its own check before changing anything, so a
 * caller need not ask first. What is given up is taken before the gain is added, and coins are
 * paid back when the step after them fails.
 */
#include "state/ForgeRules.h"

#include <algorithm>

#include "core/Config.h"

namespace lodestar {

namespace {
constexpr int LevelsPerStoneGrade = 20;
// Enchantments of grade 3 and 4 give two stones.
constexpr int EnchantGradeMask = 15;
constexpr int RichEnchantGrade = 2;

// Compares addresses, so another piece with the same values does not count.
bool inPackage(const Archive& archive, const UserEquipment& piece) {
    const auto& list = archive.getEquipmentList();
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == &piece; });
}
}  // namespace

DecomposeYield calculateDecompose(const UserEquipment& piece) {
    DecomposeYield yield;
    // Integer division: level 45 gives 45 / 20 = 2 and so stone 50003, while level 80 and above
    // reach 50005. A negative level counts as 0.
    int grade = std::max(0, piece.getLevel()) / LevelsPerStoneGrade;
    yield.stoneId = std::min(FirstStoneId + grade, LastStoneId);
    const UserEnchant* enchant = piece.getEnchant();
    // The low four bits of the enchantment id hold its grade: id 35 is 32 + 3, so grade 3 and two
    // stones.
    yield.amount = enchant && (enchant->getId() & EnchantGradeMask) > RichEnchantGrade ? 2 : 1;
    return yield;
}

bool canDecompose(const Archive& archive, const UserEquipment& piece) {
    return piece.getCharacterId() == 0 && inPackage(archive, piece);
}

bool decompose(Archive& archive, UserEquipment& piece) {
    DecomposeYield yield = calculateDecompose(piece);
    Ptr<ItemModel> stone = Config::getInstance()->getItem(yield.stoneId);
    // A missing stone record refuses here, before the piece is given up for nothing.
    if (!stone || !canDecompose(archive, piece)) return false;
    // Keeps the piece alive until the return, as the package may hold the last other reference to
    // it.
    Ptr<UserEquipment> keep(&piece);
    if (!archive.loseItem(&piece, 1)) return false;
    archive.obtainItem(stone.get(), yield.amount);
    return true;
}

int calculateSynthesisCost(int stoneId) {
    switch (stoneId) {
        case 50001:
            return 20;
        case 50002:
            return 50;
        case 50003:
            return 50;
        case 50004:
            return 100;
        default:
            return 100;
    }
}

int synthesisStonesNeeded(const Archive& archive) {
    return archive.getAttribute(ArchiveAttr::ForgeSynthesisCost);
}

bool canSynthesize(const Archive& archive, int stoneId) {
    // The top stone is excluded because it has no next grade.
    if (stoneId < FirstStoneId || stoneId >= LastStoneId) return false;
    return archive.getItemCount(stoneId) >= synthesisStonesNeeded(archive) &&
           archive.getMoney() >= calculateSynthesisCost(stoneId);
}

bool synthesize(Archive& archive, int stoneId) {
    Ptr<ItemModel> stone = Config::getInstance()->getItem(stoneId);
    Ptr<ItemModel> next = Config::getInstance()->getItem(stoneId + 1);
    if (!stone || !next || !canSynthesize(archive, stoneId)) return false;
    int cost = calculateSynthesisCost(stoneId);
    if (!archive.addMoney(-cost)) return false;
    if (!archive.loseItem(stone.get(), synthesisStonesNeeded(archive))) {
        archive.addMoney(cost);
        return false;
    }
    archive.obtainItem(next.get(), 1);
    return true;
}

bool canStrengthen(const Archive& archive, const UserEquipment& piece, const UserItem* stone,
                   const UserItem* scroll) {
    return stone && stone->getId() >= FirstStoneId && stone->getId() <= LastStoneId &&
           stone->getAmount() > 0 && (!scroll || scroll->getAmount() > 0) && piece.getStar() < MaxForgeStar &&
           archive.getMoney() >= piece.calculateForgeCost();
}

ForgeResult strengthen(Archive& archive, UserEquipment& piece, UserItem* stone, UserItem* scroll) {
    if (!canStrengthen(archive, piece, stone, scroll)) return ForgeResult::NoMaterial;
    // Read once before forge can change the piece, so the refund equals what was taken.
    int cost = piece.calculateForgeCost();
    if (!archive.addMoney(-cost)) return ForgeResult::NoMaterial;
    ForgeResult result = piece.forge(stone, scroll);
    // Any other result keeps the coins.
    if (result == ForgeResult::NoMaterial) archive.addMoney(cost);
    return result;
}

}  // namespace lodestar
