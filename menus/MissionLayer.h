#pragma once

#include <vector>

#include "menus/CommonLayer.h"
#include "menus/ScrollGrid.h"
#include "state/UserMission.h"

namespace lodestar {

// The mission log: the missions the player has taken on down the left (main missions first, then
// by id), and the selected one's chapter, name, description, what it asks for with the progress,
// its rewards, a stamp when it is ready to hand in, and for a side mission the give-up button.
class MissionLayer : public CommonLayer {
  public:
    enum Tag : int {
        WindowTag = 1,
        CloseTag,
        TitleBgTag,
        TitleTag,
        ListBgTag,
        InfoBgTag,
        RewardBgTag,
        ListTag,
        DetailTag,
        HintTag,
        // in a row
        RowSelectionTag = 20,
        RowMarkTag,
        RowNameTag,
        // in the detail
        ChapterTag = 40,
        NameTag,
        DescriptionTag,
        ExpTag,
        MoneyTag,
        ThirdFigureTag,
        CompleteTag,
        GiveUpTag,
        EmptyTag,
        FirstRequirementTag = 100,
        FirstRewardItemTag = 200,
    };
    static constexpr const char* const Atlases[] = {"data/images/itemIcon.plist",
                                                    "data/images/system_mission.plist"};
    static constexpr float RowWidth = 220, RowHeight = 48;
    static inline const Color4B TitleColour{66, 147, 156, 255};
    static inline const Color4B TextColour{132, 119, 106, 255};
    static inline const Color4B SelectionColour{183, 159, 132, 255};

    static Ptr<MissionLayer> create();
    bool init() override;
    // Reads the log again and selects the first row.
    void rebuild() override;

    const std::vector<Ptr<UserMission>>& getMissions() const { return missions_; }
    int getSelectedIndex() const { return selected_; }
    ScrollGrid* getList() const { return getChildByTag<ScrollGrid>(ListTag); }
    Node* getDetail() const { return getChildByTag(DetailTag); }
    // Moves the selection to a row (as touching it does).
    void select(int index);

  private:
    void build();
    Ptr<Node> buildRow(size_t index);
    void showRowSelected(size_t index, bool selected);
    void buildDetail();
    void askGiveUp(int missionId);

    std::vector<Ptr<UserMission>> missions_;
    int selected_ = 0;
};

}  // namespace lodestar
