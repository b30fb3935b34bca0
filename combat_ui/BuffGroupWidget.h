#pragma once

#include <map>
#include <set>

#include "platform/Node.h"

namespace lodestar {

class CombatItem;

// The buff icons of one fighter, keyed by buff key, in the order the buffs were put on: rows of
// three, with a counter for buffs stacked more than once.
class BuffGroupWidget : public Node {
  public:
    static constexpr float IconScale = 1.2f, Step = 30, PartyStartX = -30, CounterTextSize = 18;
    static constexpr int PerRow = 3;
    static constexpr int CircleCounterBelow = 10;

    // `party`: icons start at the left; otherwise each row is centred.
    static Ptr<BuffGroupWidget> create(bool party);
    // Brings the icons of these keys up to date with the fighter (a key it no longer holds loses
    // its icon; the Death key clears the whole group).
    void refresh(const CombatItem& fighter, const std::set<int>& keys);
    void clear();
    Node* getIcon(int key) const;
    size_t getIconCount() const { return icons_.size(); }

  private:
    void layout(const CombatItem& fighter);
    static Ptr<Node> makeIcon(const CombatItem& fighter, int key);

    bool party_ = true;
    std::map<int, Node*> icons_;  // children
};

}  // namespace lodestar
