#pragma once

#include <string>

#include "menus/CommonLayer.h"
#include "platform/Button.h"
#include "state/Pet.h"
#include "state/UserItem.h"

namespace lodestar {

// The pet screen: one pet of the party at a time (arrows move between them) with its picture,
// level, description, skills, spirit and speed now and at the next level, and experience. The
// player sends it to fight or to rest, feeds it a chosen food, and turns its skills on or off
// through their cards. Built again from the state after every change.
class PetLayer : public CommonLayer {
  public:
    enum Tag : int {
        WindowTag = 1,
        CloseTag,
        TitleTag,
        PhotoTag,
        LeftTag,
        RightTag,
        NameTag,
        LevelTag,
        BattleTag,
        LimitTag,
        DescriptionTag,
        MoneyBarTag,
        SpiritTag,
        SpeedTag,
        NextSpiritTag,
        NextSpeedTag,
        FoodSlotTag,
        FoodNameTag,
        FoodAmountTag,
        FoodExpTag,
        FeedTag,
        ExpBarTag,
        ExpTag,
        HintTag,
        PanelTag,
        FirstSkillTag = 100,
    };
    static constexpr const char* const Atlases[] = {
        "data/images/itemIcon.plist", "data/images/system_pet.plist", "data/images/skill_icon.plist"};

    static Ptr<PetLayer> create();
    bool init() override;
    void rebuild() override;

    void showPet(int index);
    // Puts a food into the slot (none when null).
    void refreshFood(UserItem* food);
    void feed();
    void switchBattle();

    Pet* getPet() const { return pet_.get(); }
    int getIndex() const { return index_; }
    UserItem* getFood() const { return food_.get(); }
    Button* getButton(int tag) const { return getChildByTag<Button>(tag); }
    CommonLayer* getPanel() const { return getChildByTag<CommonLayer>(PanelTag); }

  private:
    void build();
    void buildPet();
    void buildInfo();
    void buildFood();
    void showPanel(Ptr<CommonLayer> panel);
    void openFoodChooser();

    int index_ = 0;
    Ptr<Pet> pet_;
    Ptr<UserItem> food_;
};

}  // namespace lodestar
