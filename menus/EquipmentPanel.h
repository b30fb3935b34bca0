#pragma once

#include <array>
#include <functional>

#include "platform/Button.h"
#include "platform/Node.h"
#include "state/Character.h"

namespace lodestar {

// The item screen's right side: the hero's name and level, the five equipment slots with the
// pieces worn, and the combat attributes. Touching a slot that holds a piece opens its card.
// While the player picks an accessory slot for a new charm, both accessory slots pulse; the next
// release on one of them puts the charm there, anywhere else cancels.
class EquipmentPanel : public Node {
  public:
    enum Tag : int { NameTag = 1, LevelTag, FirstSlotTag = 10, FirstValueTag = 20, PulseTag = 30, ChoiceTag };

    struct Handlers {
        std::function<void(int slot, Node* slotNode)> worn;  // a slot holding a piece was touched
        std::function<void(int slot)> accessoryChosen;       // -1 when the choice was cancelled
    };
    static Ptr<EquipmentPanel> create(Ptr<Character> hero, Handlers handlers);
    bool init(Ptr<Character> hero, Handlers handlers);

    // Starts waiting for the player to pick slot 3 or 4.
    void chooseAccessorySlot();
    bool isChoosing() const { return choosing_; }

    Character* getHero() const { return hero_.get(); }
    // A slot's box: a button when it holds a piece.
    Node* getSlot(int slot) const { return slots_[size_t(slot)]; }

  private:
    void endChoice(Vec2 worldPoint);

    Ptr<Character> hero_;
    Handlers handlers_;
    std::array<Node*, Character::kSlotCount> slots_{};
    bool choosing_ = false;
};

}  // namespace lodestar
