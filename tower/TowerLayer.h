#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ServiceAnswer.h"
#include "menus/CommonLayer.h"
#include "models/TowerModel.h"

namespace lodestar {

class CombatEntity;

// The tower: its floors, the power they cost, the floor card with start and sweep, and the daily
// power claim at the game service. The claim's answer is taken by the per-frame step, so an
// answer after the screen has left touches nothing.
class TowerLayer : public CommonLayer {
  public:
    enum Tag : int {
        WindowTag_ = 1,
        CancelTag,
        ClaimTag,
        ClaimTipTag,
        AddTag,
        PowerTag,
        EmptyTag,
        CardTag,
        NameTag,
        TicketTag,
        FloorsTag,
        PowerLineTag,
        SweepTag,
        StartTag,
        FirstFloorTag = 100
    };
    // The highest floor the tower screen selects at opening.
    static constexpr int MaxOpeningFloor = 9;
    // Power one daily claim gives, and the most power a claim may leave the account with.
    static constexpr int ClaimPower = 12;
    static constexpr int PowerCap = 999;
    static constexpr const char* NoFloors = "试炼塔尚未开放";
    static constexpr const char* Claimed = "领取成功";
    static constexpr const char* ClaimFailed = "领取失败";
    static constexpr const char* Atlas = "data/images/system_tower.plist";

    static Ptr<TowerLayer> create();
    bool init() override;
    void rebuild() override;
    void update(float dt) override;

    // Selects a floor: the party's heads move to its node and its card is shown. One above the
    // highest that may be fought, or one without a record, is ignored.
    void buildSelectedTower(int floor);
    // A floor's node on the tower, if shown.
    Node* getFloorNode(int floor) const;
    int getSelectedFloor() const { return selected_; }
    const std::vector<Ptr<TowerModel>>& getFloors() const { return floors_; }
    bool isClaiming() const { return answer_ != nullptr; }
    // Sends the daily claim; nothing while one is pending or today's has been taken.
    void claim();
    // Spends the floor's power and fights it on the scene.
    void start();
    // Spends the floor's power and a ticket and grants its rewards at once, shown in the sweep
    // result window.
    void sweep();
    // The floor's battle, fought as that tower floor; null when its record holds none that reads.
    static Ptr<CombatEntity> floorBattle(const TowerModel& record);

    // Whether the local date of `later` comes after the local date of `earlier`.
    static bool isLaterDay(int64_t later, int64_t earlier);

  private:
    void build();
    void buildCard();
    Ptr<TowerModel> floorRecord(int floor) const;
    int highestFloor() const;
    bool claimedToday() const;
    void handleAnswer(const std::string& text);

    std::vector<Ptr<TowerModel>> floors_;  // by floor number
    int selected_ = 0;
    Ptr<ServiceAnswer> answer_;
};

}  // namespace lodestar
