/*
 * Keeps the registered listeners and hands them touches, keys, input actions and wheel scrolls. A
 * dispatch builds a fresh sorted list of the listeners of one type through orderedListeners and
 * walks that list, so callbacks can change listeners_ meanwhile; the registered_ flag tells the
 * walk which entries were removed since. Touches also carry state between calls: Began records in
 * touches_ who took the touch, and the later phases go to those listeners alone. A key press
 * passes the keyboard listeners first and may then go on as an action to the input listeners.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Director.h"
#include "platform/InputMap.h"
#include "platform/Scene.h"

namespace lodestar {

namespace {
// Numbers every node of the scene in drawing order (the order visit draws them).
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Sorting comes first because the split at 0 relies on the negative children leading the list.
    // Those get their numbers before the parent, the others after it: with children at -1, 0 and 2
    // and no grandchildren, the first child gets 0, the node itself 1 and the other two 2 and 3.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children[i].get(), order, next);
    order[node] = next++;
    for (; i < children.size(); ++i)
        numberInDrawingOrder(children[i].get(), order, next);
}

// A node counts as its own descendant, since the walk starts at `node` itself.
bool isDescendant(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// A null node gives true, which lets listeners without a node pass the test in dispatchAction.
bool isShown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
}  // namespace

Ptr<EventListenerInput> EventListenerInput::addTo(Node* node) {
    if (!node) return nullptr;
    Ptr<EventListenerInput> listener = create();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

// All four directions share onMove, so a listener that has it counts as handling each of them.
bool EventListenerInput::handles(InputAction action) const {
    switch (action) {
        case InputAction::Confirm:
            return bool(onConfirm);
        case InputAction::Back:
            return bool(onBack);
        case InputAction::Menu:
            return bool(onMenu);
        case InputAction::Up:
        case InputAction::Down:
        case InputAction::Left:
        case InputAction::Right:
            return bool(onMove);
    }
    return false;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(Ptr<EventListener> listener, Node* node) {
    // A listener is held at most once: registering it again before it is removed changes neither
    // its node nor its place in the order.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(std::move(listener));
}

bool EventDispatcher::addEventListenerWithFixedPriority(Ptr<EventListener> listener, int priority) {
    // Priority 0 is what orderedListeners takes as the mark of a scene-graph listener, whose node_
    // it follows; a listener stored here with 0 would have a null node_ there.
    if (!listener || priority == 0 || listener->registered_) return false;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(std::move(listener));
    return true;
}

// The flag is written before the erase because the erase may drop the last reference to the
// listener.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    listener->registered_ = false;  // a delivery in progress skips it from now on
    std::erase_if(listeners_, [listener](const Ptr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    std::erase_if(listeners_, [&](const Ptr<EventListener>& l) {
        // The test for a null node_ keeps fixed-priority listeners out of the match, even when
        // `node` is null.
        bool match = l->node_ && (l->node_ == node || (recursive && isDescendant(l->node_, node)));
        if (match) l->registered_ = false;
        return match;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_)
        l->registered_ = false;
    listeners_.clear();
}

std::vector<Ptr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::vector<Ptr<EventListener>> before, graph, after;
    std::unordered_map<const Node*, int> order;
    Scene* scene = Director::getInstance()->getRunningScene();
    int next = 0;
    if (scene) numberInDrawingOrder(scene, order, next);
    for (auto& l : listeners_) {
        if (l->type_ != type) continue;
        // node_ is a plain pointer that is followed here, so a node's listeners must be removed
        // before the node is destroyed. The lookup in `order` leaves out nodes outside the running
        // scene, and the sort below depends on it, as order.at throws for a node without a number.
        if (l->fixedPriority_ < 0)
            before.push_back(l);
        else if (l->fixedPriority_ > 0)
            after.push_back(l);
        else if (l->node_->isRunning() && order.count(l->node_))
            graph.push_back(l);
    }
    // Equal priorities fall back to the order of registration; std::sort is not stable and would
    // not keep it by itself.
    auto byPriority = [](const Ptr<EventListener>& a, const Ptr<EventListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    std::sort(graph.begin(), graph.end(), [&](const Ptr<EventListener>& a, const Ptr<EventListener>& b) {
        int oa = order.at(a->node_), ob = order.at(b->node_);
        if (oa != ob) return oa > ob;  // drawn last = front-most = first to hear
        return a->order_ < b->order_;
    });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Vec2& location) {
    if (!enabled_) return;
    if (phase == TouchPhase::Began) {
        // A second Began for an id still in progress reuses its Touch object, resets its start and
        // forgets the earlier claims without a cancel callback.
        ActiveTouch& active = touches_[touchId];
        if (!active.touch) active.touch = make<Touch>();
        active.touch->setTouchInfo(touchId, location, true);
        active.claimedBy.clear();
        // This copy stays valid if a callback ends the touch and so erases the map entry that
        // `active` refers to.
        Ptr<Touch> touch = active.touch;
        std::vector<Ptr<EventListenerTouchOneByOne>> claimed;
        for (auto& l : orderedListeners(EventListener::Type::TouchOneByOne)) {
            auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
            // registered_ is tested before node_ is followed, because an earlier callback may have
            // removed this listener together with its node.
            if (!t->registered_ || !t->enabled_ || !t->onTouchBegan) continue;
            // What a clipping node hides (list rows scrolled out of view) cannot be touched.
            if (t->node_ && !t->node_->isShownByAncestorsAt(location)) continue;
            Event event(Event::Type::Touch);
            event.setCurrentTarget(t->node_);
            // Only a listener that takes the touch can swallow it, while stopPropagation ends the
            // search even from one that declines. If A takes it without swallowing and B behind it
            // takes and swallows it, both are recorded and C behind them is not asked.
            if (t->onTouchBegan(touch.get(), &event)) {
                claimed.emplace_back(t);
                if (t->isSwallowTouches()) break;
            }
            if (event.isStopped()) break;
        }
        // The listeners may have started or ended touches themselves; store the claim last.
        touches_[touchId].touch = touch;
        touches_[touchId].claimedBy = std::move(claimed);
        return;
    }
    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;  // a move or end without a beginning
    Ptr<Touch> touch = it->second.touch;
    touch->setTouchInfo(touchId, location, false);
    // The claims are copied and a finished touch is erased before the callbacks run, so a callback
    // may begin a new touch with the same id without it being erased afterwards.
    std::vector<Ptr<EventListenerTouchOneByOne>> claimed = it->second.claimedBy;
    if (phase != TouchPhase::Moved) touches_.erase(it);
    for (auto& t : claimed) {
        if (!t->registered_ || !t->enabled_) continue;
        Event event(Event::Type::Touch);
        event.setCurrentTarget(t->node_);
        auto& callback = phase == TouchPhase::Moved   ? t->onTouchMoved
                         : phase == TouchPhase::Ended ? t->onTouchEnded
                                                      : t->onTouchCancelled;
        if (callback) callback(touch.get(), &event);
        if (event.isStopped() || t->isSwallowTouches()) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    // The ids are collected first because dispatchTouch erases from touches_, which would break a
    // loop over the map. Passing the last known location makes getDelta zero in the cancel
    // callbacks.
    std::vector<std::pair<int, Vec2>> active;
    for (auto& [id, t] : touches_)
        active.emplace_back(id, t.touch->getLocation());
    for (auto& [id, loc] : active)
        dispatchTouch(TouchPhase::Cancelled, id, loc);
}

bool EventDispatcher::canHearInput() const {
    if (!enabled_) return false;
    for (auto type :
         {EventListener::Type::TouchOneByOne, EventListener::Type::Keyboard, EventListener::Type::Input})
        for (auto& l : orderedListeners(type)) {
            if (!l->registered_ || !l->enabled_ || (l->node_ && !isShown(l->node_))) continue;
            // A touch listener without onTouchBegan can never take a touch, so it does not count.
            // Keyboard and input listeners count whether or not they have handlers set.
            if (type != EventListener::Type::TouchOneByOne ||
                static_cast<EventListenerTouchOneByOne*>(l.get())->onTouchBegan)
                return true;
        }
    return false;
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::getTouchClaimants(int touchId) const {
    std::vector<EventListenerTouchOneByOne*> out;
    if (auto it = touches_.find(touchId); it != touches_.end())
        for (auto& l : it->second.claimedBy)
            out.push_back(l.get());
    return out;
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    // The held keys are updated even while the dispatcher is disabled, so a release in that time
    // is not missed. Callbacks already see the new state through isKeyDown and getModifiers.
    if (pressed)
        keysDown_.insert(key);
    else
        keysDown_.erase(key);
    if (!enabled_) return;
    bool stopped = false;
    for (auto& l : orderedListeners(EventListener::Type::Keyboard)) {
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (!k->registered_ || !k->enabled_) continue;
        Event event(Event::Type::Keyboard);
        event.setCurrentTarget(k->node_);
        auto& callback = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (callback) callback(key, &event);
        if ((stopped = event.isStopped())) break;
    }
    // The scene is fetched after the keyboard callbacks because they may have changed it. Releases
    // end here; only presses become actions.
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!pressed || stopped || !scene || director->isInTransition()) return;
    if (auto action = scene->getInputMap()->getAction(key)) dispatchAction(*action);
}

unsigned EventDispatcher::getModifiers() const {
    unsigned mods = MOD_NONE;
    // Both keys of a pair set the same bit: left Shift with right Ctrl gives 1 | 2 = 3.
    auto held = [this](KeyCode a, KeyCode b) { return isKeyDown(a) || isKeyDown(b); };
    if (held(KeyCode::KEY_LEFT_SHIFT, KeyCode::KEY_RIGHT_SHIFT)) mods |= MOD_SHIFT;
    if (held(KeyCode::KEY_LEFT_CTRL, KeyCode::KEY_RIGHT_CTRL)) mods |= MOD_CTRL;
    if (held(KeyCode::KEY_LEFT_ALT, KeyCode::KEY_RIGHT_ALT)) mods |= MOD_ALT;
    if (held(KeyCode::KEY_LEFT_SUPER, KeyCode::KEY_RIGHT_SUPER)) mods |= MOD_SUPER;
    return mods;
}

void EventDispatcher::dispatchAction(InputAction action) {
    if (!enabled_) return;
    for (auto& l : orderedListeners(EventListener::Type::Input)) {
        auto* in = static_cast<EventListenerInput*>(l.get());
        if (!in->registered_ || !in->enabled_ || !isShown(in->node_)) continue;
        Event event(Event::Type::Input);
        event.setCurrentTarget(in->node_);
        switch (action) {
            case InputAction::Confirm:
                if (in->onConfirm) in->onConfirm(&event);
                break;
            case InputAction::Back:
                if (in->onBack) in->onBack(&event);
                break;
            case InputAction::Menu:
                if (in->onMenu) in->onMenu(&event);
                break;
            case InputAction::Up:
            case InputAction::Down:
            case InputAction::Left:
            case InputAction::Right:
                if (in->onMove) in->onMove(InputMap::stepOf(action), &event);
                break;
        }
        // Having a handler is enough to end the walk; the callback need not stop the event. A
        // listener without one lets the action through to the next unless it swallows actions.
        if (event.isStopped() || in->handles(action) || in->isSwallowActions()) break;
    }
}

void EventDispatcher::dispatchMouseScroll(const Vec2& location, const Vec2& scroll) {
    if (!enabled_) return;
    // Unlike touches, scrolls are not tested against clipping here, and a callback that ran does
    // not end the walk; only stopPropagation does.
    for (auto& l : orderedListeners(EventListener::Type::Mouse)) {
        auto* m = static_cast<EventListenerMouse*>(l.get());
        if (!m->registered_ || !m->enabled_) continue;
        Event event(Event::Type::Mouse);
        event.setCurrentTarget(m->node_);
        if (m->onMouseScroll) m->onMouseScroll(location, scroll, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace lodestar
