#pragma once

#include "platform/Node.h"
#include "platform/ScrollView.h"

namespace lodestar {

// The scroll bar the list screens put beside their scroll view: its handle follows the view, at the
// bottom of the track when the view shows the bottom of its content and at the top for the top.
class Scrollbar : public Node, public ScrollViewDelegate {
  public:
    static constexpr float TrackLength = 415;
    static constexpr int HandleTag = 1;
    static constexpr float HandleOffset = 5;  // the handle sits a little below its track position

    // Becomes the view's delegate; null when the track or handle frame is not loaded.
    static Ptr<Scrollbar> create(ScrollView* view);
    bool init(ScrollView* view);
    ~Scrollbar() override;

    void scrollViewDidScroll(ScrollView* view) override;

  private:
    Ptr<ScrollView> view_;
};

}  // namespace lodestar
