#pragma once

#include <unordered_map>
#include <vector>

#include "platform/Action.h"
#include "platform/Ref.h"

namespace lodestar {

class Action;
class Node;

// Runs the actions of every node, one step per frame. Actions are held by reference and released
// when they finish, are stopped, or their node is cleaned up. Pausing a target freezes the
// actions it runs at that moment; actions added to it while paused run (see Scheduler).
class ActionManager {
  public:
    ~ActionManager();
    void addAction(Ptr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

  private:
    struct Item {
        Ptr<Action> action;
        bool paused;
        bool removed;
    };
    struct Element {
        Node* target;
        std::vector<Item> items;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void compact();
    std::unordered_map<const Node*, size_t> index_;
    std::vector<Element> elements_;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace lodestar
