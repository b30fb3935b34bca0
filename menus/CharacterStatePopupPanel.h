#pragma once

#include "platform/Node.h"
#include "state/Character.h"

namespace lodestar {

// One party member's state card beside a medicine: name and level, blood, inner strength and
// fury as bars with their figures, and experience. Its pictures come from the status atlas,
// which the pop-up showing the cards loads.
class CharacterStatePopupPanel : public Node {
  public:
    static constexpr const char* StatusAtlas = "data/images/system_status.plist";
    enum Tag : int { WindowTag = 1, NameTag, HpTag, MpTag, ApTag, ExpTag };

    static Ptr<CharacterStatePopupPanel> create(Ptr<Character> member);
    bool init(Ptr<Character> member);
    // Draws the card again from the member's current figures.
    void rebuild();

    Character* getMember() const { return member_.get(); }

  private:
    Ptr<Character> member_;
};

}  // namespace lodestar
