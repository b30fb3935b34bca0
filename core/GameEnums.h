#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lodestar {

// The enumerations named by short English symbols in the data files. Symbols are compared byte for
// byte (letter case counts); a symbol that matches nothing yields the table's fallback value.
// Values outside a table have no symbol and no name.

enum class CharacterAttr : int32_t {
    Level = 0,
    MaxExp = 1,
    Exp = 2,
    MaxHP = 3,
    MaxMP = 4,
    MaxAP = 5,
    HP = 6,
    MP = 7,
    AP = 8,
    PhysicalAttack = 9,
    PhysicalDefense = 10,
    MagicAttack = 11,
    MagicDefense = 12,
    Crit = 13,   // thousandths
    Dodge = 14,  // thousandths
    Speed = 15,
    APGain = 16,
    UseItemAPGain = 17,
    PhysicalVampire = 18,
    MagicVampire = 19,
    DebuffImmunity = 20,
    DamageTakenPercent = 21,  // no symbol: set only by combat code
    TalentPoint = 22,
    Energy = 23,
    Spirit = 24,
    Constant = 25,  // not an attribute: the factor key of a plain number in effect formulas
};

enum class ItemType : int32_t {
    Broadsword = 0,
    Flute = 1,
    Sword = 2,
    Armor_Man = 3,
    Armor_Woman = 4,
    Shoes = 5,
    Accessories = 6,
    Medicine = 7,
    RemoveDebuffMedicine = 8,
    ConcealedWeapon = 9,
    ForgeMaterial = 10,
    EnchantMaterial = 11,
    PetFood = 12,
    MissionItem = 13,
    Others = 14,
};

enum class RoleType : int32_t { NPC = 0, Player = 1, Enemy = 2, Pet = 3 };
enum class SkillType : int32_t { Attack = 0, Magic = 1, Skill = 2 };
enum class SkillCategory : int32_t { Attack = 0, Rehabilitate = 1, Assist = 2, Summon = 3 };
enum class TalentType : int32_t { Attribute = 0, Skill = 1, Strengthen = 2, Buff = 3, Pet = 4, Archive = 5 };
enum class BuffFlag : int32_t {
    PhysicalAttack = 0,
    MagicAttack = 1,
    AllDefense = 2,
    Speed = 3,
    Status = 4,
    Paralysis = 5,
    Sleep = 6,
    Death = 7,
    Unique = 8,
};
enum class BuffExeMode : int32_t { Round = 0, HPUp = 1, HPDown = 2, Attack = 3, Death = 4, Other = 5 };
enum class ValueType : int32_t { Value = 0, Percent = 1 };
enum class ArchiveAttr : int32_t { ForgeSynthesisCost = 0, ForgeSuccessRate = 1, PetMaxInWar = 2 };
enum class GameMode : int32_t { Normal = 0, Hell = 1 };
enum MissionStatus : int32_t { MissionNone = 0, MissionTaken = 1, MissionReady = 2, MissionDone = 3 };

// Symbol to value; unrecognised symbols give the fallback noted with each.
CharacterAttr getCharacterAttrFromSymbol(std::string_view symbol);  // fallback Level
ItemType getItemTypeFromSymbol(std::string_view symbol);            // fallback Broadsword
RoleType getRoleTypeFromSymbol(std::string_view symbol);            // fallback Player
SkillType getSkillTypeFromSymbol(std::string_view symbol);          // fallback Magic
SkillCategory getSkillCategoryFromSymbol(std::string_view symbol);  // fallback Attack
TalentType getTalentTypeFromSymbol(std::string_view symbol);        // fallback Attribute
BuffFlag getBuffFlagFromSymbol(std::string_view symbol);            // fallback PhysicalAttack
BuffExeMode getBuffExeModeFromSymbol(std::string_view symbol);      // fallback Round
ValueType getValueTypeFromSymbol(std::string_view symbol);          // fallback Value
ArchiveAttr getArchiveAttrFromSymbol(std::string_view symbol);      // fallback ForgeSynthesisCost

// Value to text; empty for values without a name or symbol. getAttrSymbol leaves out the symbols
// that are read but never written back (UseItemAPGain, MagicVampire, DebuffImmunity, Constant).
std::string getAttrName(CharacterAttr attr);
std::string getAttrSymbol(CharacterAttr attr);
std::string getItemTypeName(ItemType type);
std::string getGameModeName(GameMode mode);

}  // namespace lodestar
