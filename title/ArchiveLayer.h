#pragma once

#include "menus/CommonLayer.h"
#include "title/ArchiveEntry.h"

namespace lodestar {

// The in-game save screen: 31 slot rows in a scrolling panel, slot 0 on top. Made without saving
// it is the load screen (rows without the save button).
class ArchiveLayer : public CommonLayer {
  public:
    enum Tag : int { PanelTag = 1, ScrollbarTag };
    static constexpr int SlotCount = 31;
    static constexpr float RowStep = 155;

    static Ptr<ArchiveLayer> create(bool maySave = true);
    bool init(bool maySave);
    bool init() override { return init(true); }
    void rebuild() override;

    void buildArchivePanel();
    virtual Ptr<ArchiveEntry> createArchiveEntry(int slot);
    // The row of a slot, null when there is none.
    ArchiveEntry* getEntry(int slot) const;

  private:
    bool maySave_ = true;
};

}  // namespace lodestar
