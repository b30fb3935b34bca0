/*
 * Translates between the symbols of the data files, enumeration values and Chinese display names
 * by means of constant tables. Tables of Symbol rows are searched by text and carry the value in
 * the row; tables of Texts are indexed by the value itself, so their row order must match the
 * enumeration. Item types use one Texts table in both directions, while attributes have a table
 * for each, because some symbols are read but not written back. Nothing here changes at run time.
 */
#include "core/GameEnums.h"

#include <array>
#include <utility>

namespace lodestar {

namespace {

// One row of a table searched by text. As the value stands beside it, rows may come in any order.
template <class E>
struct Symbol {
    std::string_view text;
    E value;
};

// The first exact match in table order wins.
template <class E, size_t N>
E lookup(const std::array<Symbol<E>, N>& table, std::string_view symbol, E fallback) {
    for (const auto& entry : table)
        if (entry.text == symbol) return entry.value;
    // A miss is not reported: the caller gets the same answer as for the fallback's own symbol.
    return fallback;
}

using CA = CharacterAttr;
// 25 rows for 26 values, since DamageTakenPercent has no symbol. The size is written out, so it
// must grow with the rows; a size too large would leave rows with empty text that match an empty
// symbol.
constexpr std::array<Symbol<CA>, 25> kAttrSymbols{{
    {"Level", CA::Level},
    {"MaxExp", CA::MaxExp},
    {"Exp", CA::Exp},
    {"MaxHP", CA::MaxHP},
    {"MaxMP", CA::MaxMP},
    {"MaxAP", CA::MaxAP},
    {"HP", CA::HP},
    {"MP", CA::MP},
    {"AP", CA::AP},
    {"PhysicalAttack", CA::PhysicalAttack},
    {"PhysicalDefense", CA::PhysicalDefense},
    {"MagicAttack", CA::MagicAttack},
    {"MagicDefense", CA::MagicDefense},
    {"Crit", CA::Crit},
    {"Dodge", CA::Dodge},
    {"Speed", CA::Speed},
    {"APGain", CA::APGain},
    {"UseItemAPGain", CA::UseItemAPGain},
    {"PhysicalVampire", CA::PhysicalVampire},
    {"MagicVampire", CA::MagicVampire},
    {"DebuffImmunity", CA::DebuffImmunity},
    {"TalentPoint", CA::TalentPoint},
    {"Energy", CA::Energy},
    {"Spirit", CA::Spirit},
    {"Constant", CA::Constant},
}};

// (symbol written back, display name) of one enumeration value.
using Texts = std::pair<std::string_view, std::string_view>;

// The texts of a value in a table indexed by value; null for a value outside the table.
template <class E, size_t N>
const Texts* textsOf(const std::array<Texts, N>& table, E value) {
    // The enumerations can hold any 32-bit number, so both ends are checked: for the 26 attribute
    // rows, -1 and 26 give null.
    auto i = static_cast<int32_t>(value);
    if (i < 0 || i >= static_cast<int32_t>(N)) return nullptr;
    return &table[i];
}

// Index = attribute value.
constexpr std::array<Texts, 26> kAttrTexts{{
    {"Level", "等级"},
    {"MaxExp", "最大经验值"},
    {"Exp", "经验值"},
    {"MaxHP", "最大生命值"},
    {"MaxMP", "最大魔法值"},
    {"MaxAP", "最大怒气值"},
    {"HP", "生命值"},
    {"MP", "魔法值"},
    {"AP", "怒气值"},
    {"PhysicalAttack", "物理攻击"},
    {"PhysicalDefense", "物理防御"},
    {"MagicAttack", "法术攻击"},
    {"MagicDefense", "法术防御"},
    {"Crit", "暴击"},
    {"Dodge", "闪避"},
    {"Speed", "速度"},
    {"APGain", "怒气获得"},
    {"", ""},
    {"PhysicalVampire", "吸血"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"TalentPoint", "天赋点"},
    {"Energy", "精元"},
    {"Spirit", "灵力"},
    {"", ""},
}};

using IT = ItemType;
// Index = item type value.
constexpr std::array<Texts, 15> kItemTypes{{
    {"Broadsword", "大刀"},
    {"Flute", "笛子"},
    {"Sword", "剑"},
    {"Armor_Man", "男衣"},
    {"Armor_Woman", "女衣"},
    {"Shoes", "鞋子"},
    {"Accessories", "饰品"},
    {"Medicine", "药物"},
    {"RemoveDebuffMedicine", "药物"},
    {"ConcealedWeapon", "暗器"},
    {"ForgeMaterial", "锻造材料"},
    {"EnchantMaterial", "附魔材料"},
    {"PetFood", "宠物食物"},
    {"MissionItem", "任务物品"},
    {"Others", "其他"},
}};

constexpr std::array<Symbol<RoleType>, 4> kRoleTypes{{
    {"NPC", RoleType::NPC},
    {"Player", RoleType::Player},
    {"Enemy", RoleType::Enemy},
    {"Pet", RoleType::Pet},
}};
constexpr std::array<Symbol<SkillType>, 3> kSkillTypes{{
    {"Attack", SkillType::Attack},
    {"Magic", SkillType::Magic},
    {"Skill", SkillType::Skill},
}};
// "Attack" is also a skill type and a buff execution mode, so the function called decides which
// meaning a symbol has.
constexpr std::array<Symbol<SkillCategory>, 4> kSkillCategories{{
    {"Attack", SkillCategory::Attack},
    {"Rehabilitate", SkillCategory::Rehabilitate},
    {"Assist", SkillCategory::Assist},
    {"Summon", SkillCategory::Summon},
}};
constexpr std::array<Symbol<TalentType>, 6> kTalentTypes{{
    {"Attribute", TalentType::Attribute},
    {"Skill", TalentType::Skill},
    {"Strengthen", TalentType::Strengthen},
    {"Buff", TalentType::Buff},
    {"Pet", TalentType::Pet},
    {"Archive", TalentType::Archive},
}};
constexpr std::array<Symbol<BuffFlag>, 9> kBuffFlags{{
    {"PhysicalAttack", BuffFlag::PhysicalAttack},
    {"MagicAttack", BuffFlag::MagicAttack},
    {"AllDefense", BuffFlag::AllDefense},
    {"Speed", BuffFlag::Speed},
    {"Status", BuffFlag::Status},
    {"Paralysis", BuffFlag::Paralysis},
    {"Sleep", BuffFlag::Sleep},
    {"Death", BuffFlag::Death},
    {"Unique", BuffFlag::Unique},
}};
// "Death" is 4 here but 7 in kBuffFlags; numbers of the two enumerations must not be mixed.
constexpr std::array<Symbol<BuffExeMode>, 6> kBuffExeModes{{
    {"Round", BuffExeMode::Round},
    {"HPUp", BuffExeMode::HPUp},
    {"HPDown", BuffExeMode::HPDown},
    {"Attack", BuffExeMode::Attack},
    {"Death", BuffExeMode::Death},
    {"Other", BuffExeMode::Other},
}};
constexpr std::array<Symbol<ValueType>, 2> kValueTypes{{
    {"Value", ValueType::Value},
    {"Percent", ValueType::Percent},
}};
constexpr std::array<Symbol<ArchiveAttr>, 3> kArchiveAttrs{{
    {"ForgeSynthesisCost", ArchiveAttr::ForgeSynthesisCost},
    {"ForgeSuccessRate", ArchiveAttr::ForgeSuccessRate},
    {"PetMaxInWar", ArchiveAttr::PetMaxInWar},
}};

}  // namespace

CharacterAttr getCharacterAttrFromSymbol(std::string_view symbol) {
    // Letter case counts, so "hp" does not find HP and comes back as Level.
    return lookup(kAttrSymbols, symbol, CA::Level);
}

ItemType getItemTypeFromSymbol(std::string_view symbol) {
    // The row number is the answer: "Sword" stands in row 2 and gives ItemType::Sword. A row
    // inserted out of step would shift every type after it.
    for (size_t i = 0; i < kItemTypes.size(); ++i)
        if (kItemTypes[i].first == symbol) return static_cast<IT>(i);
    return IT::Broadsword;
}

RoleType getRoleTypeFromSymbol(std::string_view symbol) {
    // Player is 1, so an unknown role does not become the zero value, NPC.
    return lookup(kRoleTypes, symbol, RoleType::Player);
}
SkillType getSkillTypeFromSymbol(std::string_view symbol) {
    // Here too the fallback, Magic, is 1 and not the zero value.
    return lookup(kSkillTypes, symbol, SkillType::Magic);
}
SkillCategory getSkillCategoryFromSymbol(std::string_view symbol) {
    return lookup(kSkillCategories, symbol, SkillCategory::Attack);
}
TalentType getTalentTypeFromSymbol(std::string_view symbol) {
    return lookup(kTalentTypes, symbol, TalentType::Attribute);
}
BuffFlag getBuffFlagFromSymbol(std::string_view symbol) {
    return lookup(kBuffFlags, symbol, BuffFlag::PhysicalAttack);
}
BuffExeMode getBuffExeModeFromSymbol(std::string_view symbol) {
    return lookup(kBuffExeModes, symbol, BuffExeMode::Round);
}
ValueType getValueTypeFromSymbol(std::string_view symbol) {
    // Only the exact word "Percent" gives a percentage; "percent" or "%" is read as a plain value.
    return lookup(kValueTypes, symbol, ValueType::Value);
}
ArchiveAttr getArchiveAttrFromSymbol(std::string_view symbol) {
    return lookup(kArchiveAttrs, symbol, ArchiveAttr::ForgeSynthesisCost);
}

std::string getAttrName(CharacterAttr attr) {
    // The result is empty both for a value outside the table and for a blank row such as 21, which
    // is there to keep TalentPoint at row 22.
    const Texts* texts = textsOf(kAttrTexts, attr);
    return texts ? std::string(texts->second) : std::string();
}

std::string getAttrSymbol(CharacterAttr attr) {
    // A symbol that is not empty reads back to the same attribute through
    // getCharacterAttrFromSymbol. An empty one would read back as Level, so callers must take ""
    // as having no symbol.
    const Texts* texts = textsOf(kAttrTexts, attr);
    return texts ? std::string(texts->first) : std::string();
}

std::string getItemTypeName(ItemType type) {
    // Names are not unique: Medicine and RemoveDebuffMedicine share one, so a name cannot be
    // turned back into a type.
    const Texts* texts = textsOf(kItemTypes, type);
    return texts ? std::string(texts->second) : std::string();
}

std::string getGameModeName(GameMode mode) {
    // With no default case, a compiler can warn when a new mode is added without a name.
    switch (mode) {
        case GameMode::Normal:
            return "普通模式";
        case GameMode::Hell:
            return "地狱模式";
    }
    // Reached only by a number that is neither mode.
    return {};
}

}  // namespace lodestar
