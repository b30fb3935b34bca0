/*
 * Draws the turn order as a column of framed heads hanging from the top of the screen, with shown_
 * recording which queue item holds which slot. show() rebuilds the column at once, while refresh()
 * replaces shown_ immediately and lets the nodes catch up in timed phases. Both build nodes with
 * makeEntry() and place them with slotPosition(), which relies on the measurements init() takes
 * from the sprites.
 */
#include "combat_ui/CombatQueueWidget.h"

#include <algorithm>

#include "combat/CombatItem.h"
#include "combat/CombatQueue.h"
#include "models/RoleModel.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "state/CombatRole.h"

namespace lodestar {

Ptr<CombatQueueWidget> CombatQueueWidget::create(float screenHeight) {
    return createWithInit<CombatQueueWidget>(screenHeight);
}

bool CombatQueueWidget::init(float screenHeight) {
    screenHeight_ = screenHeight;
    if (Ptr<Sprite> bg = Sprite::createWithSpriteFrameName("combat_queue_bg.png")) {
        bg->setAnchorPoint(Vec2(0, 0));
        columnX_ = bg->getContentSize().width / 2;
        addChild(bg);
    }
    // Neighbouring frames overlap by SlotOverlap, so a frame 72 high gives a step of 60. If the
    // frame is missing, the default step from the header stays.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("queue_window_player.png"))
        slotStep_ = frame->getOriginalSize().height - SlotOverlap;
    if (Ptr<Sprite> highlight = Sprite::createWithSpriteFrameName("queue_window_selected.png")) {
        // The anchor is the top centre, as in makeEntry(), so the same slot position fits both the
        // highlight and the entry in slot 0.
        highlight->setAnchorPoint(Vec2(0.5f, 1));
        highlight->setPosition(slotPosition(0));
        addChild(highlight, HighlightZOrder);
    }
    return true;
}

Vec2 CombatQueueWidget::slotPosition(size_t index) const {
    // Slots run downwards from the top edge: with a height of 640 and a step of 60, slot 0 is at y
    // 640 and slot 2 at 520.
    return Vec2(columnX_, screenHeight_ - float(index) * slotStep_);
}

Ptr<Node> CombatQueueWidget::makeEntry(const QueueItem& entry) const {
    const CombatItem& fighter = *entry.getFighter();
    Ptr<Sprite> frame = Sprite::createWithSpriteFrameName(fighter.isEnemy() ? "queue_window_enemy.png"
                                                                            : "queue_window_player.png");
    // Without a frame picture an empty node stands in, so the entry still holds its slot and can
    // be animated.
    Ptr<Node> node = frame ? Ptr<Node>(frame) : Node::create();
    node->setAnchorPoint(Vec2(0.5f, 1));
    // The head is a child of the frame, so without this the fades in refresh() would leave it
    // fully opaque.
    node->setCascadeOpacityEnabled(true);
    const CombatRoleModel* model = fighter.getRole() ? fighter.getRole()->getRoleModel() : nullptr;
    if (model) {
        if (Ptr<Sprite> head = Sprite::createWithSpriteFrameName(model->getCombatQueueHeadPath())) {
            const Size s = node->getContentSize();
            head->setPosition(s.width / 2, s.height / 2);
            // The negative order draws the head behind its frame.
            node->addChild(head, -1);
        }
    }
    return node;
}

void CombatQueueWidget::show(const std::vector<Ptr<QueueItem>>& entries) {
    for (Shown& s : shown_)
        removeChild(s.node);
    shown_.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        Ptr<Node> node = makeEntry(*entries[i]);
        node->setPosition(slotPosition(i));
        addChild(node, EntryZOrder);
        shown_.push_back({entries[i], node.get()});
    }
}

void CombatQueueWidget::refresh(const std::vector<Ptr<QueueItem>>& entries, std::function<void()> then) {
    // Phase 1: entries no longer queued fade out and go.
    std::vector<Shown> staying;
    for (Shown& s : shown_) {
        // Entries are matched by queue item, not by fighter, so one fighter queued through two
        // items has two nodes.
        if (std::find(entries.begin(), entries.end(), s.item) != entries.end()) {
            staying.push_back(s);
            continue;
        }
        // Ends any slide or fade left from an earlier change, which would otherwise compete with
        // the fade-out.
        s.node->stopAllActions();
        s.node->runAction(Sequence::create(FadeOut::create(PhaseSeconds), RemoveSelf::create()));
    }
    // The new order is known at once; the nodes catch up over the phases.
    std::vector<Shown> next;
    // Held, not borrowed: a later change may drop a node before its phase comes.
    std::vector<std::pair<Ptr<Node>, Vec2>> moves, arrivals;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto it = std::find_if(staying.begin(), staying.end(),
                               [&](const Shown& s) { return s.item == entries[i]; });
        if (it != staying.end()) {
            next.push_back(*it);
            moves.emplace_back(Ptr<Node>(it->node), slotPosition(i));
            continue;
        }
        Ptr<Node> node = makeEntry(*entries[i]);
        // Newcomers are added now but wait hidden, 50 to the right of their slot, until the last
        // phase.
        node->setPosition(slotPosition(i) + Vec2(SlideFrom, 0));
        node->setOpacity(0);
        node->setVisible(false);
        addChild(node, EntryZOrder);
        next.push_back({entries[i], node.get()});
        arrivals.emplace_back(node, slotPosition(i));
    }
    // From here getShownOrder() reports the new order, and another refresh() compares against it,
    // even though the nodes are still moving.
    shown_ = std::move(next);
    auto move = CallFunc::create([moves] {
        for (const auto& [node, to] : moves) {
            node->stopAllActions();
            node->runAction(MoveTo::create(PhaseSeconds, to));
        }
    });
    auto arrive = CallFunc::create([arrivals] {
        for (const auto& [node, to] : arrivals) {
            node->setVisible(true);
            node->runAction(Spawn::create(MoveTo::create(PhaseSeconds, to), FadeIn::create(PhaseSeconds)));
        }
    });
    // The phases start at 0, 0.2 and 0.4 s and `then` runs at 0.6 s, even if nothing leaves, moves
    // or arrives. The sequence runs on the widget itself, so stopping the widget's actions also
    // drops the remaining phases and `then`.
    runAction(Sequence::create(DelayTime::create(PhaseSeconds), move, DelayTime::create(PhaseSeconds), arrive,
                               DelayTime::create(PhaseSeconds), CallFunc::create([then] {
                                   if (then) then();
                               })));
}

std::vector<const CombatItem*> CombatQueueWidget::getShownOrder() const {
    std::vector<const CombatItem*> order;
    for (const Shown& s : shown_)
        order.push_back(s.item->getFighter().get());
    return order;
}

Node* CombatQueueWidget::getEntryNode(size_t index) const {
    return index < shown_.size() ? shown_[index].node : nullptr;
}

}  // namespace lodestar
