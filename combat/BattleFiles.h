#pragma once

#include <filesystem>
#include <string>

#include "combat/BattleStarter.h"

namespace lodestar {

// The files a designer's battle is fought from (the simulator and the game's battle test): a
// battle step (BATTLE.json: "enemy", "canEscape", "canLose", "bossIndex", "music", "towerFloor")
// and a party, either a saved game file (GAME.json) or a save slot.
class BattleFiles {
  public:
    // A private store for a party file, removed with this object.
    struct PrivateStore {
        std::filesystem::path path;
        ~PrivateStore();
    };

    // Null, with the reason in `error`, when the file is unreadable or not a JSON object.
    static Ptr<FixedBattleStarter> readStarter(const std::string& path, std::string& error);
    // Makes `store` the writable directory (before anything is saved) and loads the saved game of
    // the file into slot 0 of it as the current game.
    static bool makePrivateStore(PrivateStore& store, std::string& error);
    static bool loadPartyFile(const std::string& path, std::string& error);
    // Loads a save slot of the store as the current game.
    static bool loadSlot(int slot, std::string& error);
};

}  // namespace lodestar
