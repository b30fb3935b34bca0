#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Ref.h"

namespace lodestar {

// The summary of a save slot shown by the save and load screens.
class MiniArchive : public Ref {
  public:
    // Null when the slot is empty. A slot whose value is not a saved game gives a summary marked
    // damaged (and nothing else), so the screens can show it as such.
    static Ptr<MiniArchive> load(int slot);

    bool isDamaged() const { return damaged_; }
    // Levels of the heroes in the party, by role id.
    const std::map<int, int>& getTeamLevels() const { return teamLevels_; }
    const std::string& getSceneName() const { return sceneName_; }
    int64_t getTime() const { return time_; }
    int getMoney() const { return money_; }
    int getMode() const { return mode_; }

  private:
    bool damaged_ = false;
    std::map<int, int> teamLevels_;
    std::string sceneName_;
    int64_t time_ = 0;
    int money_ = 0;
    int mode_ = 0;
};

}  // namespace lodestar
