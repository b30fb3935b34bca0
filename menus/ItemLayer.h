#pragma once

#include "menus/CharacterListLayer.h"
#include "menus/EquipmentPanel.h"
#include "menus/ItemPackagePanel.h"

namespace lodestar {

// Items and equipment of the hero chosen on the left: the package (an equipment tab and an item
// tab) beside the hero's slots and attributes. Cards put pieces on and take them off, send one
// to the forge, and use medicines on the party.
class ItemLayer : public CharacterListLayer {
  public:
    enum Tag : int {
        EquipmentTag = 10,
        PackageTag = 11,
        TitleWordTag = 200,
        MoneyBarTag,
        EquipmentTabTag,
        ItemTabTag,
        PanelTag,
    };
    static constexpr const char* const Atlases[] = {"data/images/itemIcon.plist",
                                                    "data/images/system_equip.plist"};

    static Ptr<ItemLayer> create(bool equipmentTab = true);
    bool init(bool equipmentTab);
    void rebuild() override;

    void setEquipmentTab(bool equipmentTab);
    // Puts a piece of the package on (into its slot, or into the accessory slot the player picks).
    void replaceEquipment(UserEquipment* piece);
    // Takes off the piece of the slot last touched.
    void replaceEquipment();
    // Puts the piece waiting for an accessory slot into `slot` (3 or 4); any other slot cancels.
    void replaceEquipment(int slot);

    bool isEquipmentTab() const { return equipmentTab_; }
    EquipmentPanel* getEquipmentPanel() const { return getChildByTag<EquipmentPanel>(EquipmentTag); }
    ItemPackagePanel* getPackagePanel() const { return getChildByTag<ItemPackagePanel>(PackageTag); }
    CommonLayer* getPanel() const { return getChildByTag<CommonLayer>(PanelTag); }

  protected:
    void clearRight() override;
    void buildRight() override;

  private:
    void buildOwn();
    void buildTabs();
    void rebuildPackage();
    void showPanel(Ptr<CommonLayer> panel);
    void openPackageItem(UserItem* item, Node* cell);
    void openWornPiece(int slot, Node* slotNode);
    void openForge(Ptr<UserEquipment> piece);
    void afterChange();

    bool equipmentTab_ = true;
    int touchedSlot_ = -1;
    Ptr<UserEquipment> waiting_;  // the charm waiting for an accessory slot
};

}  // namespace lodestar
