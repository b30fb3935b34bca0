#pragma once

#include <vector>

#include "platform/Button.h"
#include "platform/Scene.h"
#include "state/MiniArchive.h"
#include "title/ButtonFocus.h"

namespace lodestar {

// The slot chooser over the title: three slot cards, cancel, and the action button (start a new
// game in the chosen slot, or load it). A damaged slot shows as damaged and cannot be loaded; a
// new game over a slot that holds anything asks first.
class MainArchiveLayer : public Layer {
  public:
    enum Tag : int { CancelTag = 1, ActionTag, TitleTag, CardTag = 10 };  // cards CardTag + slot
    enum CardChild : int { SelectedMarkTag = 1, SceneNameTag, TimeTag, ModeTag, EmptyTag };
    static constexpr int SlotCount = 3;
    static constexpr const char* DamagedText = "存档损坏";
    static constexpr const char* EmptyText = "无存档";

    static Ptr<MainArchiveLayer> create(bool newGameFlag);
    bool init(bool newGameFlag);
    ~MainArchiveLayer() override;

    Ptr<Button> initArchvie(int slot);
    void newgame(int slot);
    void load(int slot);
    void select(int slot);
    void cancel();
    void action();

    int getSelectedSlot() const { return selected_; }
    bool isActionEnabled() const { return action_ && action_->isEnabled(); }
    Button* getCard(int slot) const;
    ButtonFocus& focus() { return focus_; }

  private:
    bool newGameFlag_ = true;
    Button* action_ = nullptr;
    std::vector<Ptr<MiniArchive>> summaries_;
    int selected_ = -1;
    bool atlasesLoaded_ = false;
    ButtonFocus focus_;
};

// The chooser and the mode choice drop in from above with the same motion.
void dropIn(Node* layer);

}  // namespace lodestar
