#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "models/HasCondition.h"
#include "models/ItemModel.h"
#include "platform/Json.h"
#include "platform/JsonShape.h"
#include "platform/Ref.h"
#include "state/Character.h"
#include "state/Pet.h"
#include "state/StateHooks.h"
#include "state/UserItem.h"
#include "state/UserMission.h"

namespace lodestar {

class Config;

// The leader's position and facing when the game was saved.
struct SavedPosition {
    float x = 0.f;
    float y = 0.f;
    int direction = 0;
};

// What a save slot of the store holds.
struct SlotContents {
    enum class State { Empty, Damaged, Valid };
    State state = State::Empty;
    Ptr<JsonDocument> document;  // the decoded game when Valid
};

// The one current saved game: party, pets, position, missions, package, coins and the saved-game
// attributes. Scripts, combat and every screen change the game through it.
class Archive : public Ref, public MissionStatusSource {
  public:
    static constexpr const char* kVersion = "1.3.0";
    static constexpr const char* kDefaultGame = "data/default.dat";

    // The current game; null until one has been created or loaded.
    static Archive* getInstance();
    // A new game from the default file in `slot`; the pets recorded account-wide join it. Nothing
    // is stored yet. False, changing nothing, when the default file cannot be read.
    static bool init(int slot, GameMode mode);
    // Replaces the current game with the one in `slot`. False, changing nothing, when the slot is
    // empty or its value is not a saved game (the damaged value is left as it is).
    static bool load(int slot);
    // Stores the game in its own slot, or in `slot` without changing the game's own slot.
    bool save();
    bool save(int slot);
    // Empties a save slot in the store (the running game, even when it came from there, goes on).
    static bool remove(int slot);

    static std::string slotKey(int slot);
    // What a saved game must look like for load to take it as it is: lodestar-save refuses an
    // import that does not fit.
    static const JsonShape& shape();
    // Whether a saved game has a party: a hero of "roles" that is in the team and, unless
    // `heroes` is null (a tool without the game's data), is a hero of that registry. A game
    // without one is damaged: nothing could be played or fought with it.
    static bool hasParty(const JsonValue& json, const Config* heroes);
    static SlotContents readSlot(int slot);
    // Makes the saved game `json` (as a slot holds it, decoded) the current game of `slot`: what a
    // load does once the slot is read, for callers that start the same game many times.
    static void loadFrom(const JsonValue& json, int slot);

    // Reads a game into this fresh archive; false, reading nothing, when it has no party.
    bool init(const JsonValue& json);
    std::string toJsonString() const;

    Archive();
    ~Archive() override;

    // Where the game is.
    int getInitPositionId() const { return initPositionId_; }
    void setInitPositionId(int id) { initPositionId_ = id; }
    const std::optional<SavedPosition>& getSavedPosition() const { return savedPosition_; }
    void setSavedPosition(const SavedPosition& position) { savedPosition_ = position; }
    const std::string& getScenePath() const { return scenePath_; }
    void setScenePath(const std::string& path) { scenePath_ = path; }
    int getSceneId() const { return sceneId_; }
    const std::string& getSceneName() const { return sceneName_; }
    void setSceneInfo(int id, const std::string& name) {
        sceneId_ = id;
        sceneName_ = name;
    }

    // Party and pets.
    const std::vector<Ptr<Character>>& getParty() const { return party_; }
    const std::vector<Ptr<Character>>& getAbsentHeroes() const { return absent_; }
    Character* getPartyMember(int roleId) const;
    // A hero of the party, else an absent one.
    Character* getHero(int roleId) const;
    Character* characterJoin(int roleId);
    Character* characterLeave(int roleId);
    const std::vector<Ptr<Pet>>& getPets() const { return pets_; }
    Pet* getPet(int roleId) const;
    bool hasPet(int roleId) const { return getPet(roleId) != nullptr; }
    void petJoin(Ptr<Pet> pet);
    void petJoin(int roleId);
    int getPetsInWarCount() const;
    // Takes pets out of combat, in pet list order, until no more fight than PetMaxInWar allows.
    void limitPetsInWar();

    // Missions. Conditions read statuses without creating entries; touchMissionStatus creates a
    // 0 entry when there is none, so the saved game lists it.
    int getMissionStatus(int missionId) const override;
    int touchMissionStatus(int missionId);
    const std::map<int, int>& getMissionStatuses() const { return missionStatus_; }
    void changeMissionStatus(int missionId, int status);
    void addMissionStatus(int missionId, int status) { missionStatus_[missionId] = status; }
    const std::map<int, Ptr<UserMission>>& getVisibleMissions() const { return visibleMissions_; }
    UserMission* getVisibleMission(int missionId) const;
    // Counts a defeated enemy for every mission in the log.
    void killEnemy(int enemyId, int n);
    // Runs one step of a mission hand-in (called by the step sequence as each step runs).
    void applyMissionStep(const MissionStep& step);

    // The package.
    void obtainItem(ItemModel* record, int count);
    // Puts a copy of `item` into the package (equipment keeps its stars and enchantment).
    void obtainItem(const UserItem& item);
    void obtainItem(const ItemGrant& grant);
    // False, changing nothing, when the item is not in the package or fewer than n are owned.
    // Forge materials and pet food stay listed at amount 0; other items leave at 0.
    bool loseItem(UserItem* item, int n);
    bool loseItem(ItemModel* record, int n);
    UserItem* getUserItem(ItemModel* record) const;
    int getItemCount(ItemModel* record) const;
    int getItemCount(int itemId) const;
    const std::vector<Ptr<UserEquipment>>& getEquipmentList() const { return equipment_; }
    void addToEquipmentList(Ptr<UserEquipment> piece) { equipment_.push_back(std::move(piece)); }
    bool removeFromEquipmentList(UserEquipment* piece);
    const std::map<int, Ptr<UserCanUseItem>>& getCanUseItems() const { return canUseItems_; }
    const std::map<int, Ptr<UserItem>>& getOtherItems() const { return otherItems_; }

    // Coins, tower, mode and the saved-game attributes.
    int getMoney() const { return money_; }
    // Refused (false, unchanged) when the result would be negative.
    bool addMoney(int delta);
    int getTowerFloor() const { return towerFloor_; }
    void setTowerFloor(int floor) { towerFloor_ = floor; }
    GameMode getMode() const { return mode_; }
    void setMode(GameMode mode) { mode_ = mode; }
    int getSlot() const { return slot_; }
    int getAttribute(ArchiveAttr attr) const;
    void setAttribute(ArchiveAttr attr, int value) { attributes_[attr] = value; }
    void addAttribute(ArchiveAttr attr, int delta) { attributes_[attr] = getAttribute(attr) + delta; }
    bool canForge();

  private:
    static void makeCurrent(Ptr<Archive> archive);
    void addHero(Ptr<Character> hero);
    void sortParty();
    void commitMission(int missionId);
    void checkVisibleMissions();

    int initPositionId_ = 0;
    std::optional<SavedPosition> savedPosition_;
    std::string scenePath_;
    int sceneId_ = 0;
    std::string sceneName_;
    std::vector<Ptr<Character>> party_;
    std::vector<Ptr<Character>> absent_;
    std::vector<Ptr<Pet>> pets_;
    std::map<int, int> missionStatus_;
    std::map<int, Ptr<UserMission>> visibleMissions_;
    std::vector<Ptr<UserEquipment>> equipment_;
    std::map<int, Ptr<UserCanUseItem>> canUseItems_;
    std::map<int, Ptr<UserItem>> otherItems_;
    int money_ = 0;
    int towerFloor_ = 1;
    std::map<ArchiveAttr, int> attributes_;
    GameMode mode_ = GameMode::Normal;
    int slot_ = 0;
};

}  // namespace lodestar
