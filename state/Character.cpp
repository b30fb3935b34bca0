/*
 * Turns a hero's saved levels, gear and skills into fighting values and keeps the two in step.
 * Loading fills the level tables and equipment, then builds in layers: basic attributes from the
 * level alone, panel attributes from the basics plus acupoints, talents and equipment, and finally
 * buffs and skill effects. Each layer is rebuilt from its sources rather than patched, so whatever
 * changes a source must run the matching rebuild afterwards, basics before panel. The archive
 * shares part of the state: it holds unequipped pieces, pets and the bonuses of Archive talents,
 * and those bonuses are adjusted by differences instead of being rebuilt.
 */
#include "state/Character.h"
#include "state/LoadedValue.h"

#include <algorithm>
#include <cmath>

#include "models/DataContext.h"
#include "platform/JsonWriter.h"
#include "state/Archive.h"
#include "state/Pet.h"
#include "state/StateHooks.h"

namespace lodestar {

namespace {

constexpr int kLevelCap = 65;
constexpr int kRaisedLevelCap = 70;
// With this mission done, gainExp stops at the raised cap instead of the ordinary one.
constexpr int kLevelCapMission = 60014;
constexpr int kAcupointTopLevel = 75;

// The stored values written into the hero's "attributes", in this order.
constexpr CharacterAttr kStoredAttributes[] = {
    CharacterAttr::Level, CharacterAttr::Exp,         CharacterAttr::HP,    CharacterAttr::MP,
    CharacterAttr::AP,    CharacterAttr::TalentPoint, CharacterAttr::Energy};

// Null when the level has no record or the record is of another talent kind, so callers test the
// result instead of the kind. The pointer owns nothing and relies on the talent keeping its level
// records.
template <class Level>
const Level* talentLevel(const TalentModel& talent, int level) {
    return dynamic_cast<const Level*>(talent.getLevel(level).get());
}

}  // namespace

Ptr<Character> Character::parse(const JsonValue& json) {
    Ptr<Character> hero = make<Character>();
    if (!hero->init(json)) return nullptr;
    return hero;
}

// Null when the role record is missing or is not a hero's. init refuses such a hero, which is why
// the other methods use the result without a check.
CharacterModel* Character::getCharacterModel() const {
    return dynamic_cast<CharacterModel*>(roleModel_.get());
}

// The order matters: the tables of talents, acupoints and equipment must be filled before the
// panel, buffs and talent effects are computed from them, and the basic attack must exist before
// setupBuffs hangs equipment buffs on it.
bool Character::init(const JsonValue& json) {
    CombatRole::init(json);
    CharacterModel* model = getCharacterModel();
    if (!model) return false;
    HasOwnBuff::init(json);

    // Level goes in through setAttribute, because addAttribute would grant talent points for it
    // and rebuild a panel whose sources are not loaded yet.
    JsonValue attributes = json.member("attributes");
    // Levels start at 1; a lower one from a damaged save would send the level formulas astray.
    setAttribute(CharacterAttr::Level, std::max(1, attributes.getInt("Level", 1)));
    const std::string hero = "hero " + std::to_string(getId()) + " ";
    // Level is skipped since its floor is 1, not 0. HP, MP and AP are taken as saved here and cut
    // to their maxima only when setupPanelAttributes knows them.
    for (CharacterAttr attr : kStoredAttributes)
        if (attr != CharacterAttr::Level)
            setAttribute(attr, keepLoadedInRange(attributes.getInt(getAttrSymbol(attr)), 0, INT32_MAX,
                                                 hero + getAttrSymbol(attr)));
    setupBasicAttributes();

    // The position in the array is the slot number, so the counter advances for empty entries and
    // for pieces that fail to load too; otherwise a missing weapon would shift the clothes into
    // its place. Elements beyond the last slot are ignored.
    int slot = 0;
    for (JsonValue element : json.member("equipments")) {
        if (slot >= kSlotCount) break;
        if (element.size() > 0) {
            // An item that is not equipment becomes null here and leaves the slot empty. equip is
            // used rather than replaceEquipment, so no level is checked and the archive's
            // equipment list is not touched.
            Ptr<UserEquipment> piece = dynamicPtrCast<UserEquipment>(UserItem::parse(element));
            if (piece) equip(slot, piece);
        }
        ++slot;
    }

    for (JsonValue element : json.member("skills")) {
        Ptr<SkillModel> record = model->getSkill(element.getInt("id"));
        if (!record) continue;  // a skill the hero's record no longer has
        // Both kinds share one saved array; the record's type, not the save, decides which table a
        // skill belongs to.
        auto& table = record->getType() == SkillType::Magic ? magicSkills_ : moves_;
        const int level = keepLoadedInRange(element.getInt("level"), 0, record->getLevelCount(),
                                            hero + "skill " + std::to_string(record->getId()) + " level");
        table[record->getId()] = UserSkill::create(record, level);
    }
    // Skills the save does not mention get a level-0 entry. Learning only raises entries it finds
    // in the tables, so without this a skill added to the record could never be learnt.
    for (const auto& [id, record] : model->getSkills()) {
        auto& table = record->getType() == SkillType::Magic ? magicSkills_ : moves_;
        if (!table.count(id)) table[id] = UserSkill::create(record, 0);
    }

    // Entries the hero's record does not know are dropped: they could never be shown or used.
    // A negative level of a damaged save counts as not learnt (there is no level record before 1).
    for (JsonValue member : json.member("acupoints")) {
        // The ids are JSON keys and therefore text; a key that is not a decimal number is skipped.
        std::optional<int> id = parseDecimal(member.name());
        if (id && model->getAcupoint(*id)) acupointLevels_[*id] = std::max(0, member.asInt());
    }
    for (JsonValue member : json.member("talents")) {
        std::optional<int> id = parseDecimal(member.name());
        if (id && model->getTalent(*id)) talentLevels_[*id] = std::max(0, member.asInt());
    }

    // A save without this member puts the hero in the team.
    inTeam_ = json.getInt("inTeam", 1) != 0;
    setAttribute(ShortcutSkillId, json.getInt("shortcutSkillId"));
    setAttribute(ShortcutMagicId, json.getInt("shortcutMagicId"));
    setAttribute(ShortcutItemId, json.getInt("shortcutItemId"));

    basicAttack_ = UserSkill::create(model->getAttackSkill(), 1);
    setupPanelAttributes();
    setupBuffs();

    applyStrengthenTalents();
    // Archive talents act on the archive, not on the panel, so their bonus is handed over here. It
    // is the whole value of the current level, added on every init: loading the same hero twice
    // into one archive would count it twice.
    if (Archive* archive = Archive::getInstance()) {
        for (const auto& [id, level] : talentLevels_) {
            Ptr<TalentModel> talent = model->getTalent(id);
            if (level > 0 && talent && talent->getType() == TalentType::Archive) {
                if (auto* record = talentLevel<ArchiveTalentLevelModel>(*talent, level))
                    archive->addAttribute(record->getAttribute(), record->getValue());
            }
        }
    }
    return true;
}

// Writes what init reads back. Maxima, attack, defence and the other computed values are left out
// because loading derives them again from the levels and equipment.
std::string Character::toJsonString() const {
    JsonWriter w;
    w.beginObject().member("id", getId()).key("attributes").beginObject();
    for (CharacterAttr attr : kStoredAttributes)
        w.member(getAttrSymbol(attr), getAttribute(attr));
    w.endObject().key("acupoints").beginObject();
    for (const auto& [id, level] : acupointLevels_)
        w.member(std::to_string(id), level);
    w.endObject().key("talents").beginObject();
    for (const auto& [id, level] : talentLevels_)
        w.member(std::to_string(id), level);
    w.endObject().key("skills").beginArray();
    // Magic skills and moves go into one array; init separates them again by record type.
    for (const auto& [id, skill] : magicSkills_)
        w.raw(skill->toJsonString());
    for (const auto& [id, skill] : moves_)
        w.raw(skill->toJsonString());
    w.endArray().key("equipments").beginArray();
    // An empty slot is written as an empty object so that the later pieces keep their positions
    // when loaded.
    for (const auto& piece : equipment_)
        w.raw(piece ? piece->toJsonString() : "{}");
    w.endArray();
    w.member("inTeam", inTeam_ ? 1 : 0);
    w.member("shortcutSkillId", getAttribute(ShortcutSkillId));
    w.member("shortcutMagicId", getAttribute(ShortcutMagicId));
    w.member("shortcutItemId", getAttribute(ShortcutItemId));
    w.endObject();
    return w.str();
}

// Only Level has side effects. The basics come first because the panel is built on them, and the
// points follow the sign of the change: two levels up give 6 points, one level down takes 3 away.
// The product is formed in 64 bits so that a huge delta is clamped instead of overflowing.
void Character::addAttribute(CharacterAttr attr, int delta) {
    HasAttributes::addAttribute(attr, delta);
    if (attr != CharacterAttr::Level) return;
    setupBasicAttributes();
    setupPanelAttributes();
    HasAttributes::addAttribute(CharacterAttr::TalentPoint, clampToInt(int64_t{delta} * 3));
}

// An attribute without a basic value counts as 0, so a percentage bonus on it comes to nothing.
int Character::getBasicAttribute(CharacterAttr attr) const {
    auto it = basic_.find(attr);
    return it == basic_.end() ? 0 : it->second;
}

int Character::calculateMaxExpByLevel(int level) {
    double l = level;
    return truncateToInt(2.7485 * l * l + 28.68 * l + 47.8);
}

// Depends on nothing but Level. At level 10 the square is 100, so MaxHP is 120 + 99 = 219,
// PhysicalAttack 15 + 10 = 25 and Speed 10 + 2 = 12. The panel does not change until
// setupPanelAttributes runs.
void Character::setupBasicAttributes() {
    double l = getAttribute(CharacterAttr::Level);
    double sq = l * l;
    auto set = [this](CharacterAttr attr, double value) { basic_[attr] = truncateToInt(value); };
    basic_[CharacterAttr::MaxExp] = calculateMaxExpByLevel(static_cast<int>(l));
    set(CharacterAttr::MaxHP, 1.2 * sq + 99);
    set(CharacterAttr::MaxMP, 1.1 * sq + 79);
    set(CharacterAttr::MaxAP, 100);
    set(CharacterAttr::PhysicalAttack, 0.15 * sq + 10);
    set(CharacterAttr::PhysicalDefense, 0.2 * sq + 2);
    set(CharacterAttr::MagicAttack, 0.15 * sq + 2);
    set(CharacterAttr::MagicDefense, 0.2 * sq + 1);
    set(CharacterAttr::Crit, 0);
    set(CharacterAttr::Dodge, 0);
    set(CharacterAttr::Speed, 0.1 * sq + 2);
    set(CharacterAttr::APGain, 7);
    set(CharacterAttr::UseItemAPGain, 0);
    set(CharacterAttr::PhysicalVampire, 0);
    // Only bonuses give magic life steal; a basic 0 makes every panel rebuild start afresh.
    set(CharacterAttr::MagicVampire, 0);
    set(CharacterAttr::DebuffImmunity, 0);
    set(CharacterAttr::DamageTakenPercent, 0);
}

// Starts again from the basic values and adds every bonus anew, so calling it repeatedly does not
// stack them. An attribute is reset only if it has a basic value; the stored ones such as Level,
// Exp and HP have none here and survive the rebuild.
void Character::setupPanelAttributes() {
    CharacterModel* model = getCharacterModel();
    for (const auto& [attr, value] : basic_)
        setAttribute(attr, value);
    // Goes to the base class directly: the override would react to Level by calling this method
    // again.
    auto add = [this](CharacterAttr attr, int delta) { HasAttributes::addAttribute(attr, delta); };

    for (const auto& [id, level] : acupointLevels_) {
        Ptr<AcupointModel> acupoint = model->getAcupoint(id);
        if (!acupoint || level <= 0) continue;
        CharacterAttr attr = acupoint->getAttribute();
        float n = static_cast<float>(level);
        float v = acupoint->getValue();
        // Crit and Dodge have a basic value of 0, so a percentage of it would always be 0; for
        // them the acupoint adds plain points, e.g. level 10 at 0.5 gives 5. Other attributes gain
        // level times value percent of the basic value: level 10 at 2 is 20%, which on a MaxHP of
        // 219 adds 43.
        if (attr == CharacterAttr::Crit || attr == CharacterAttr::Dodge)
            add(attr, truncateToInt(n * v));
        else
            add(attr, truncateToInt(static_cast<float>(getBasicAttribute(attr)) * ((n * v) / 100.f)));
    }

    for (const auto& [id, level] : talentLevels_) {
        Ptr<TalentModel> talent = model->getTalent(id);
        if (level <= 0 || !talent || talent->getType() != TalentType::Attribute) continue;
        const auto* record = talentLevel<AttributeTalentLevelModel>(*talent, level);
        if (!record) continue;
        CharacterAttr attr = record->getAttribute();
        float v = static_cast<float>(record->getValue());
        // The percentage is taken from the basic value, not the running total, so bonuses do not
        // compound and their order is irrelevant. With a basic 25, an acupoint's 20% adds 5 and a
        // talent's 10% adds 2 (2.5 cut), giving 32.
        if (record->getValueType() == ValueType::Percent)
            add(attr, truncateToInt(static_cast<float>(getBasicAttribute(attr)) * (v / 100.f)));
        else
            add(attr, record->getValue());
    }

    for (const auto& piece : equipment_) {
        if (!piece) continue;
        for (const auto& [attr, value] : piece->getEquipmentRecord()->getAttributes()) {
            // Level must not be added: it has no basic value to reset it, so each rebuild would
            // raise the hero further. The enchant loop skips it for the same reason.
            if (attr == CharacterAttr::Level) continue;
            add(attr, value);
            add(attr, piece->calculateStarAttr(attr));
        }
        if (UserEnchant* enchant = piece->getEnchant()) {
            for (const auto& [attr, value] : enchant->getAttributes())
                if (attr != CharacterAttr::Level) add(attr, value);
        }
    }

    // Runs last, when the maxima are final. It only lowers: if a piece worth 50 MaxHP comes off at
    // 269 of 269, HP drops to 219, and putting the piece back on does not restore it.
    auto cap = [this](CharacterAttr attr, CharacterAttr max) {
        if (getAttribute(attr) > getAttribute(max)) setAttribute(attr, getAttribute(max));
    };
    cap(CharacterAttr::HP, CharacterAttr::MaxHP);
    cap(CharacterAttr::MP, CharacterAttr::MaxMP);
    cap(CharacterAttr::AP, CharacterAttr::MaxAP);
}

// Rebuilds the buff list from talents and worn equipment. The list and the basic attack's buffs
// are cleared first because the loops only add; otherwise those of a piece taken off would remain.
// A buff coming from two sources is listed twice.
void Character::setupBuffs() {
    CharacterModel* model = getCharacterModel();
    ownBuffs_.clear();
    if (basicAttack_) basicAttack_->clearTargetBuffs();
    for (const auto& [id, level] : talentLevels_) {
        Ptr<TalentModel> talent = model->getTalent(id);
        if (level <= 0 || !talent || talent->getType() != TalentType::Buff) continue;
        if (const auto* record = talentLevel<BuffTalentLevelModel>(*talent, level))
            ownBuffs_.push_back(record->getBuffId());
    }
    for (const auto& piece : equipment_) {
        if (!piece) continue;
        EquipmentModel* record = piece->getEquipmentRecord();
        for (int buff : record->getOwnBuffs())
            ownBuffs_.push_back(buff);
        // The hero's own buffs above do not need a basic attack, while the ones below are attached
        // to it.
        if (!basicAttack_) continue;
        for (const auto& [buff, probability] : record->getAddBuffs())
            basicAttack_->setAddBuff(buff, probability);
        for (const auto& [flag, probability] : record->getRemoveBuffs())
            basicAttack_->insertRemoveBuff(flag, probability);
    }
}

// One gain may pass several levels. At level 1 with 70 experience, gaining 100 makes 170: 79 are
// spent on level 2, and the 91 left are below the 116 needed next, so the hero stays at level 2
// with 91.
bool Character::gainExp(int amount) {
    Archive* archive = Archive::getInstance();
    int64_t total = int64_t{getAttribute(CharacterAttr::Exp)} + amount;
    int64_t need = getAttribute(CharacterAttr::MaxExp);
    bool levelled = false;
    while (total >= need) {
        // Asked again for each level; without an archive the lower cap applies.
        bool raised = archive && archive->touchMissionStatus(kLevelCapMission) == MissionDone;
        int cap = raised ? kRaisedLevelCap : kLevelCap;
        if (getAttribute(CharacterAttr::Level) >= cap) {
            // At the cap the bar stops one point short of full, so the stored experience never
            // reaches the threshold.
            total = need - 1;
            break;
        }
        total -= need;
        // Uses the override, which recomputes basics and panel and grants the talent points.
        addAttribute(CharacterAttr::Level, 1);
        need = calculateMaxExpByLevel(getAttribute(CharacterAttr::Level));
        // The plain formula value replaces what the panel rebuild left in MaxExp, keeping the
        // displayed threshold equal to the one this loop compares with.
        setAttribute(CharacterAttr::MaxExp, static_cast<int>(need));
        levelled = true;
    }
    setAttribute(CharacterAttr::Exp, clampToInt(total));
    // The refill waits until the loop ends, so it uses the maxima of the final level. AP is not
    // refilled.
    if (levelled) {
        setAttribute(CharacterAttr::HP, getAttribute(CharacterAttr::MaxHP));
        setAttribute(CharacterAttr::MP, getAttribute(CharacterAttr::MaxMP));
    }
    return levelled;
}

UserEquipment* Character::getEquipment(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return equipment_[slot].get();
}

// Only fills the slot: whatever was there is overwritten without going back to the archive, and
// neither panel nor buffs are rebuilt. A null piece empties the slot and answers false, as a bad
// slot number does.
bool Character::equip(int slot, Ptr<UserEquipment> piece) {
    if (slot < 0 || slot >= kSlotCount) return false;
    if (piece) piece->setCharacterId(getId());
    equipment_[slot] = piece;
    return static_cast<bool>(piece);
}

// Hands the piece to the archive's equipment list with its owner id cleared. The caller must
// rebuild panel and buffs, as replaceEquipment does.
bool Character::unequip(int slot) {
    if (slot < 0 || slot >= kSlotCount || !equipment_[slot]) return false;
    // The local pointer keeps the piece alive between leaving the slot and reaching the archive.
    Ptr<UserEquipment> piece = std::move(equipment_[slot]);
    equipment_[slot] = nullptr;
    piece->setCharacterId(0);
    if (Archive* archive = Archive::getInstance()) archive->addToEquipmentList(piece);
    return true;
}

// A null piece means taking off what is worn. The level is checked before anything moves, so a
// refused piece leaves the old one in place.
bool Character::replaceEquipment(int slot, Ptr<UserEquipment> piece) {
    if (slot < 0 || slot >= kSlotCount) return false;
    if (piece && getAttribute(CharacterAttr::Level) < piece->getLevel()) return false;
    bool hadPiece = unequip(slot);
    // equip answers false here only for a null piece. If the slot was empty as well, nothing has
    // changed and the rebuilds are skipped; if a piece came off, they must still run.
    if (equip(slot, piece)) {
        if (Archive* archive = Archive::getInstance()) archive->removeFromEquipmentList(piece.get());
    } else if (!hadPiece) {
        return false;
    }
    setupPanelAttributes();
    setupBuffs();
    return true;
}

int Character::getTalentLevel(int id) {
    return talentLevels_[id];
}

// The top level is tested first because only below it is there a next level record to read the
// cost from.
int Character::canLearnTalent(const TalentModel& talent) {
    int level = getTalentLevel(talent.getId());
    if (level >= talent.getLevelCount()) return 1;
    Ptr<TalentLevelModel> next = talent.getLevel(level + 1);
    if (getAttribute(CharacterAttr::TalentPoint) < next->getCost()) return 2;
    if (next->getParents().empty()) return 0;
    // One fulfilled parent is enough, unlike the acupoints, where all parents count. With parents
    // needing levels 3 and 2, having the second at 2 allows learning even if the first is at 0.
    for (const auto& [parent, needed] : next->getParents())
        if (getTalentLevel(parent) >= needed) return 0;
    return 3;
}

int Character::archiveTalentValue(const TalentModel& talent, int level) {
    const auto* record = level > 0 ? talentLevel<ArchiveTalentLevelModel>(talent, level) : nullptr;
    return record ? record->getValue() : 0;
}

// Pays the cost, records the new level, then refreshes only what this kind of talent affects. The
// level must be stored before the switch, since the rebuilds read it from the table.
bool Character::learnTalent(const TalentModel& talent) {
    if (canLearnTalent(talent) != 0) return false;
    int level = getTalentLevel(talent.getId());
    Ptr<TalentLevelModel> next = talent.getLevel(level + 1);
    HasAttributes::addAttribute(CharacterAttr::TalentPoint, -next->getCost());
    talentLevels_[talent.getId()] = level + 1;
    Archive* archive = Archive::getInstance();
    switch (talent.getType()) {
        case TalentType::Attribute:
            setupPanelAttributes();
            break;
        case TalentType::Skill:
            if (const auto* record = dynamic_cast<const SkillTalentLevelModel*>(next.get())) {
                // Talents raise magic skills only; moves grow through acupoints in tryLearnSkill.
                // The level is set to the one in the record, not increased by one.
                auto it = magicSkills_.find(record->getSkillId());
                if (it != magicSkills_.end()) {
                    it->second->setLevel(record->getLevel());
                    StateHooks::get().showCharacterSkill(*this, *it->second);
                }
            }
            break;
        case TalentType::Strengthen:
            applyStrengthenTalents();
            break;
        case TalentType::Buff:
            setupBuffs();
            break;
        case TalentType::Pet:
            if (archive)
                for (const auto& pet : archive->getPets())
                    pet->setupPanelAttributes();
            break;
        // Only the difference to the previous level is added: going from a level worth 5 to one
        // worth 8 adds 3.
        case TalentType::Archive:
            // A level's value is the talent's whole bonus at that level, as loading counts it.
            if (const auto* record = dynamic_cast<const ArchiveTalentLevelModel*>(next.get());
                record && archive)
                archive->addAttribute(record->getAttribute(),
                                      record->getValue() - archiveTalentValue(talent, level));
            break;
    }
    return true;
}

// Sets all talents to level 0 and undoes their effects. Effects kept outside the hero's rebuilt
// state, namely magic skill levels and archive bonuses, are reversed one by one in the loop; the
// rest disappears in the rebuilds after it, which must therefore come once every level is 0.
void Character::resetTalent() {
    CharacterModel* model = getCharacterModel();
    Archive* archive = Archive::getInstance();
    for (auto& [id, level] : talentLevels_) {
        Ptr<TalentModel> talent = model->getTalent(id);
        // The old level is kept because it tells which record's effect has to be undone.
        int old = level;
        level = 0;
        if (old <= 0 || !talent) continue;
        Ptr<TalentLevelModel> record = talent->getLevel(old);
        if (auto* skillLevel = dynamic_cast<SkillTalentLevelModel*>(record.get())) {
            auto it = magicSkills_.find(skillLevel->getSkillId());
            if (it != magicSkills_.end()) it->second->setLevel(0);
        } else if (auto* archiveLevel = dynamic_cast<ArchiveTalentLevelModel*>(record.get());
                   archiveLevel && archive) {
            // Takes back the whole value of the old level, which is what loading and the
            // differences added by learning sum up to.
            archive->addAttribute(archiveLevel->getAttribute(), -archiveLevel->getValue());
            // With the allowance lowered, the number of pets in battle may exceed it, so the
            // archive is told to apply the limit.
            if (archiveLevel->getAttribute() == ArchiveAttr::PetMaxInWar) archive->limitPetsInWar();
        }
    }
    applyStrengthenTalents();
    setupPanelAttributes();
    setupBuffs();
    if (archive)
        for (const auto& pet : archive->getPets())
            pet->setupPanelAttributes();
    // Set, not added, so unspent points are not counted twice: three for each level after the
    // first, e.g. 27 at level 10.
    setAttribute(CharacterAttr::TalentPoint, clampToInt(int64_t{getAttribute(CharacterAttr::Level)} * 3 - 3));
    // The magic skills that talents taught are back at level 0, so the shortcut could point to an
    // unusable one. The move and item shortcuts do not depend on talents and stay.
    setAttribute(ShortcutMagicId, 0);
}

// Clears every skill before applying anything, so repeated calls do not pile up effects. Talents
// are handled in ascending id order: if two name the same skill, both add their effects, but the
// stall time and life steal of the higher id are set last.
void Character::applyStrengthenTalents() {
    CharacterModel* model = getCharacterModel();
    for (auto* table : {&magicSkills_, &moves_})
        for (const auto& [id, skill] : *table)
            skill->clearTalentEffects();
    for (const auto& [id, level] : talentLevels_) {
        Ptr<TalentModel> talent = model->getTalent(id);
        if (level <= 0 || !talent || talent->getType() != TalentType::Strengthen) continue;
        const auto* record = talentLevel<StrengthenTalentLevelModel>(*talent, level);
        if (!record) continue;
        for (int skillId : record->getSkillIds()) {
            UserSkill* skill = getSkill(skillId);
            if (!skill) continue;
            skill->setStallTimeOverride(record->getST());
            skill->setVampire(record->getVampire());
            for (const auto& effect : record->getEffects())
                skill->addEffect(effect);
        }
    }
}

int Character::getAcupointLevel(int id) {
    return acupointLevels_[id];
}

// An acupoint may not pass the hero's own level or the fixed top, and the energy cost is that of
// the level about to be reached.
bool Character::canPracticeAcupoint(const AcupointModel& acupoint) {
    int level = getAcupointLevel(acupoint.getId());
    if (level >= getAttribute(CharacterAttr::Level) || level >= kAcupointTopLevel) return false;
    if (getAttribute(CharacterAttr::Energy) < AcupointModel::calculateEnergyCost(level + 1)) return false;
    // Every parent must already be above the current level: going from 4 to 5 requires all of them
    // at 5 or more.
    for (int parent : acupoint.getParents())
        if (getAcupointLevel(parent) <= level) return false;
    return true;
}

// The new level is stored before the skills are tried, because tryLearnSkill compares its
// requirements with the table.
bool Character::practiceAcupoint(const AcupointModel& acupoint) {
    if (!canPracticeAcupoint(acupoint)) return false;
    int level = getAcupointLevel(acupoint.getId()) + 1;
    acupointLevels_[acupoint.getId()] = level;
    HasAttributes::addAttribute(CharacterAttr::Energy, -AcupointModel::calculateEnergyCost(level));
    CharacterModel* model = getCharacterModel();
    // Each linked move rises by at most one level per practice, and one whose requirements are
    // unmet simply stays as it is.
    for (int skillId : acupoint.getSkills())
        if (Ptr<SkillModel> skill = model->getSkill(skillId)) tryLearnSkill(*skill);
    setupPanelAttributes();
    return true;
}

// Works on moves only; a magic skill's id is not found and gives false. All acupoint requirements
// of the next level must be met, and nothing is paid here.
bool Character::tryLearnSkill(const SkillModel& skill) {
    auto it = moves_.find(skill.getId());
    if (it == moves_.end()) return false;
    UserSkill& move = *it->second;
    if (move.getLevel() >= skill.getLevelCount())
        return false;  // at (or, from a damaged save, beyond) the top
    Ptr<SkillLevelModel> next = skill.getLevel(move.getLevel() + 1);
    if (!next) return false;
    for (const auto& [acupoint, needed] : next->getAcupointRequirements())
        if (needed > getAcupointLevel(acupoint)) return false;
    move.increaseLevel();
    StateHooks::get().showCharacterSkill(*this, move);
    return true;
}

// The result points into the level record and belongs to it, so the caller must not free it or
// keep it beyond the record's life.
const std::map<int, int>* Character::getAcupointRequirementsOfSkill(int skillId) const {
    auto it = moves_.find(skillId);
    if (it == moves_.end() || it->second->getLevel() >= it->second->getRecord()->getLevelCount())
        return nullptr;
    SkillLevelModel* next = it->second->getLevelModel(it->second->getLevel() + 1);
    return next ? &next->getAcupointRequirements() : nullptr;
}

// HP must exceed the cost, so paying never takes the last point, while MP and AP may drop to 0:
// with 30 of each, a cost of 30 HP is refused but 30 MP is accepted.
bool Character::canUse(const UserSkill& skill) const {
    // A skill not learnt (level 0) has no level record: nothing to pay, nothing it would do.
    return skill.getLevelModel() && getAttribute(CharacterAttr::HP) > skill.getConsume(CharacterAttr::HP) &&
           getAttribute(CharacterAttr::MP) >= skill.getConsume(CharacterAttr::MP) &&
           getAttribute(CharacterAttr::AP) >= skill.getConsume(CharacterAttr::AP);
}

// Looks in the magic skills first, then the moves. The tables keep ownership of the result.
UserSkill* Character::getSkill(int skillId) const {
    for (const auto* table : {&magicSkills_, &moves_}) {
        auto it = table->find(skillId);
        if (it != table->end()) return it->second.get();
    }
    return nullptr;
}

// Ids count from 1 and the array from 0, so hero 1 gets names[0]. Any other id gives an empty
// string instead of reading outside the array.
std::string Character::heroPicture(int heroId, const char* const (&names)[3]) {
    return heroId >= 1 && heroId <= 3 ? names[heroId - 1] : "";
}

std::string Character::getSmallHeadTexture() const {
    static const char* const names[3] = {"system_body_select_syf.png", "system_body_select_qrx.png",
                                         "system_body_select_xry.png"};
    return heroPicture(getId(), names);
}

std::string Character::getCombatHead() const {
    static const char* const names[3] = {"window_status_body1Head.png", "window_status_body2Head.png",
                                         "window_status_body3Head.png"};
    return heroPicture(getId(), names);
}

std::string Character::getCombatHeadLightBackground() const {
    static const char* const names[3] = {"combat_window_status_background_light_body1.png",
                                         "combat_window_status_background_light_body2.png",
                                         "combat_window_status_background_light_body3.png"};
    return heroPicture(getId(), names);
}

std::string Character::getLihuiTextureBgName() const {
    static const char* const names[3] = {"data/images/system_equipment_picbg_syf.png",
                                         "data/images/system_equipment_picbg_qrx.png",
                                         "data/images/system_equipment_picbg_xry.png"};
    return heroPicture(getId(), names);
}

// Three frames in playing order; hero 2 gets battle_2_4_1.png to battle_2_4_3.png. An id outside 1
// to 3 gives an empty list.
std::vector<std::string> Character::getDeadAnimation() const {
    int id = getId();
    if (id < 1 || id > 3) return {};
    std::vector<std::string> frames;
    for (int frame = 1; frame <= 3; ++frame)
        frames.push_back("battle_" + std::to_string(id) + "_4_" + std::to_string(frame) + ".png");
    return frames;
}

}  // namespace lodestar
