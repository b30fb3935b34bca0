#pragma once

#include "menus/CommonLayer.h"
#include "menus/ForgeDetailPanel.h"
#include "menus/ForgeMaterialSynthesisPanel.h"
#include "menus/ForgePackagePanel.h"
#include "platform/Button.h"

namespace lodestar {

// The forge: two tabs. Strengthening: pick a piece from the package (through its card), set a
// stone into it, optionally protected by a blessing scroll, or break a piece nobody wears into
// stones. Fusion: pick a stone and fuse several into one of the next grade. The rules are the
// forge rules of the saved game's state; the screen shows them and rebuilds after each change.
class ForgeLayer : public CommonLayer {
  public:
    using Mode = ForgePackagePanel::Mode;
    enum Tag : int {
        RightTag = 1,
        PackageTag = 2,
        WindowTag,
        CloseTag,
        TitleBgTag,
        TitleTag,
        MoneyBarTag,
        StrengthenTabTag,
        FusionTabTag,
        HintTag,
        PanelTag,
    };
    static constexpr const char* const Atlases[] = {"data/images/affix.plist", "data/images/itemIcon.plist",
                                                    "data/images/system_equip.plist",
                                                    "data/images/system_forge.plist"};

    // With `piece` already chosen (from the item screen), or none.
    static Ptr<ForgeLayer> create(Ptr<UserEquipment> piece = nullptr);
    bool init(Ptr<UserEquipment> piece);

    void rebuild() override;
    void rebuildPackage();
    // Marks the item in the package and builds the right side for it.
    void rebuildLeft(UserItem* item);
    // Puts a stone into the stone slot (strengthening only).
    void buildForge(UserItem* stone);
    void setMode(Mode mode);

    Mode getMode() const { return mode_; }
    UserEquipment* getPiece() const { return piece_.get(); }
    UserItem* getStone() const { return stone_.get(); }
    bool isBlessed() const { return blessed_; }
    bool isPlaying() const { return playing_; }
    ForgePackagePanel* getPackagePanel() const { return getChildByTag<ForgePackagePanel>(PackageTag); }
    ForgeDetailPanel* getDetailPanel() const { return getChildByTag<ForgeDetailPanel>(RightTag); }
    ForgeMaterialSynthesisPanel* getSynthesisPanel() const {
        return getChildByTag<ForgeMaterialSynthesisPanel>(RightTag);
    }
    // The pop-up open on the forge (a piece's card, the stone chooser), if any.
    CommonLayer* getPanel() const { return getChildByTag<CommonLayer>(PanelTag); }

    void strengthen();
    void decompose();
    void fuse();

  private:
    void build();
    void buildTabs();
    void buildRight();
    void showPanel(Ptr<CommonLayer> panel);
    void onPackageCell(UserItem* item, Node* cell);
    void onCheckBox();
    void openStoneChooser();

    Mode mode_ = Mode::Strengthen;
    Ptr<UserEquipment> piece_;
    Ptr<UserItem> stone_;
    bool blessed_ = false;
    int fusionStone_ = 0;
    // Input waits while the strengthening show plays.
    bool playing_ = false;
};

}  // namespace lodestar
