/*
 * Runs the actions of nodes, grouped in one element per target and found through index_. Adding
 * starts an action at once, and update steps the unpaused ones each frame, stopping those that are
 * done. Removal just marks items; compact takes them out and rebuilds the index. While update
 * runs, updating_ holds compact back, so positions in elements_ and in the item lists stay valid,
 * and a final compact clears what was marked. An action removed before it finishes is released
 * without a call to stop here.
 */
#include "platform/ActionManager.h"

#include <algorithm>

#include "platform/Action.h"
#include "platform/Node.h"

namespace lodestar {

namespace {
// Marks the first live item that matches (or every one, when `all`) for removal at the next compact.
template <class Items, class Match>
void markRemoved(Items& items, bool all, bool& dirty, Match match) {
    for (auto& item : items) {
        // Skipping marked items lets repeated removals move on: with two actions of one tag, two
        // calls by tag within a frame mark the first and then the second.
        if (item.removed || !match(item)) continue;
        item.removed = true;
        dirty = true;
        if (!all) return;
    }
}
}  // namespace

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

void ActionManager::addAction(Ptr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        index_[target] = elements_.size();
        elements_.push_back(Element{target, {}});
        e = &elements_.back();
    }
    e->items.push_back(Item{action, paused, false});
    // Comes last because starting may add further actions, which can move elements_ and leave e
    // dangling.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Looked up by the original target, as setTarget can change the current one while the element
    // stays under the node given to addAction.
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    markRemoved(e->items, false, dirty_, [action](const auto& item) { return item.action.get() == action; });
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* e = find(target))
        markRemoved(e->items, false, dirty_,
                    [tag](const auto& item) { return item.action->getTag() == tag; });
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    // An item already marked is left as it is: dirty_ is set while any marked item remains.
    if (Element* e = find(target))
        markRemoved(e->items, true, dirty_, [tag](const auto& item) { return item.action->getTag() == tag; });
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target)) {
        for (auto& item : e->items)
            item.removed = true;
        dirty_ = true;
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (auto& e : elements_)
        for (auto& item : e.items)
            item.removed = true;
    dirty_ = true;
    if (!updating_) compact();
}

// Returns a borrowed pointer, which a later removal can end. A marked action is no longer found.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = find(target))
        for (auto& item : e->items)
            if (!item.removed && item.action->getTag() == tag) return item.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    return size_t(std::count_if(e->items.begin(), e->items.end(), [](const Item& i) { return !i.removed; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : elements_)
        n += getNumberOfRunningActionsInTarget(e.target);
    return n;
}

// Affects the actions present now; one added later follows the paused flag given to addAction.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target))
        for (auto& item : e->items)
            item.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target))
        for (auto& item : e->items)
            item.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Fixed up front: elements may be appended but are not taken out during the loop, so indexes
    // below this count stay valid.
    size_t elementCount = elements_.size();
    for (size_t ei = 0; ei < elementCount; ++ei) {
        // Actions added during this frame wait for the next one.
        size_t itemCount = elements_[ei].items.size();
        const auto& items = elements_[ei].items;
        if (std::none_of(items.begin(), items.end(), [](const Item& i) { return !i.removed; })) continue;
        // Keeps the node alive while its own actions may remove it from the scene.
        Ptr<Node> guard(elements_[ei].target);
        for (size_t i = 0; i < itemCount; ++i) {
            Item& item = elements_[ei].items[i];
            if (item.removed || item.paused) continue;
            // Holds its own pointer, because step may add to this list and move the item.
            Ptr<Action> action = item.action;
            action->step(dt);
            Item& after = elements_[ei].items[i];  // the vector may have grown
            // An action that was removed during its own step is not stopped.
            if (!after.removed && action->isDone()) {
                action->stop();
                after.removed = true;
                dirty_ = true;
            }
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!dirty_) return;
    // Cleared first: a destructor run at the end may mark more items, and that removal call then
    // compacts again.
    dirty_ = false;
    // Releasing an action may run its destructor, which may touch this manager again (a wrapper
    // unloading atlases); collect first, release after the containers are consistent.
    std::vector<Ptr<Action>> released;
    std::vector<Element> kept;
    kept.reserve(elements_.size());
    for (auto& e : elements_) {
        for (auto& item : e.items)
            if (item.removed) released.push_back(std::move(item.action));
        std::erase_if(e.items, [](const Item& i) { return i.removed; });
        if (!e.items.empty()) kept.push_back(std::move(e));
    }
    elements_ = std::move(kept);
    // Dropping an element shifts the later ones: of A, B and C, losing B moves C from 2 to 1.
    index_.clear();
    for (size_t i = 0; i < elements_.size(); ++i)
        index_[elements_[i].target] = i;
    released.clear();
}

}  // namespace lodestar
