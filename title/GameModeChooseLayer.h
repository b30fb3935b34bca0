#pragma once

#include "core/GameEnums.h"
#include "platform/Button.h"
#include "platform/Scene.h"
#include "title/ButtonFocus.h"

namespace lodestar {

// The mode choice of a new game: the normal and hell cards, cancel (back to the bare title) and
// start, which makes the new game in the slot and plays the picture story before the first map.
class GameModeChooseLayer : public Layer {
  public:
    enum Tag : int { CancelTag = 1, NormalTag, HellTag, StartTag, TitleTag };
    enum CardChild : int { SelectedMarkTag = 1, PointerTag };
    static constexpr float CurtainSeconds = 0.6f;

    static Ptr<GameModeChooseLayer> create(int slot);
    bool init(int slot);

    // 0 normal, 1 hell.
    void choose(int mode);
    void start();
    void cancel();

    int getSelectedMode() const { return selected_; }
    GameMode getGameMode() const { return mode_; }
    bool isStartEnabled() const { return start_ && start_->isEnabled(); }
    ButtonFocus& focus() { return focus_; }

  private:
    Button* card(int mode) const;

    int slot_ = 0;
    Button* start_ = nullptr;
    int selected_ = -1;
    GameMode mode_ = GameMode::Normal;
    ButtonFocus focus_;
};

}  // namespace lodestar
