#pragma once

#include "platform/Button.h"
#include "platform/Node.h"
#include "state/MiniArchive.h"

namespace lodestar {

// One row of the save screen: the slot's name, its summary (party, time, scene), and the save,
// load and delete buttons. Saving over a slot that holds anything, loading and deleting ask first.
// A damaged slot says so and cannot be loaded.
class ArchiveEntry : public Node {
  public:
    enum Tag : int { BackgroundTag = 1, SaveTag, LoadTag, DeleteTag, TextTag, TimeTag, SceneNameTag };
    static constexpr const char* EmptyText = "无存档";
    static constexpr const char* DamagedText = "存档损坏";
    static constexpr const char* DeleteQuestion = "确定删除这个存档？";
    static constexpr uint8_t GreyOpacity = 153;

    static Ptr<ArchiveEntry> create(int slot, bool maySave);
    bool init(int slot, bool maySave);

    int getSlot() const { return slot_; }
    MiniArchive* getSummary() const { return summary_.get(); }
    // What the buttons do once any question has been answered yes.
    virtual void save();
    virtual void load();
    void remove();

    // The buttons' presses (the questions first).
    void pressSave();
    void pressLoad();
    void pressDelete();

  private:
    void build();

    int slot_ = 0;
    bool maySave_ = true;
    Ptr<MiniArchive> summary_;
};

}  // namespace lodestar
