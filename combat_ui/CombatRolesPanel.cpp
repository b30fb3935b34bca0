/*
 * Lays out a battle's fighters and lets the player pick targets for the current command. init()
 * creates the sprites and enters them in sprites_, the map from fighter to child sprite that the
 * lookups and the target choice go through. A choice fills candidates_ from the command; taps and
 * the keyboard both end in confirm(), which closes the choice and hands the fighters to the
 * caller's callback. sprites_, candidates_ and lit_ hold borrowed pointers to children, so code
 * that removes a sprite has to drop it from them too.
 */
#include "combat_ui/CombatRolesPanel.h"

#include <algorithm>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatQueue.h"
#include "combat_ui/CombatQueueWidget.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/CombatStatusGroup.h"
#include "combat_ui/CombatUiStyle.h"
#include "core/LoadManager.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "state/CombatRole.h"
#include "state/UserItem.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {
constexpr int DeathKey = static_cast<int>(BuffFlag::Death);
constexpr Vec2 PetPoints[] = {{955, 265}, {885, 180}, {715, 210}, {1010, 450}};

Size screenSize() {
    return Director::getInstance()->getWinSize();
}

// The skill or item the command names, as its target rules.
const CanUseModel* targetRules(const CombatCommand& command) {
    // Only item and skill commands come here; showTargetChooseLayer() settles attack and escape
    // itself. Null means the command carries no item or skill, or that it has no record.
    if (command.operation == CombatOperation::Item)
        return command.item ? command.item->getCanUseRecord() : nullptr;
    return command.skill ? command.skill->getRecord() : nullptr;
}

// For a skill the skill object itself answers, not its record as in targetRules(). Null makes
// canTake() refuse fallen candidates.
const HasTargetBuff* removeRules(const CombatCommand& command) {
    if (command.operation == CombatOperation::Item)
        return command.item ? command.item->getCanUseRecord() : nullptr;
    return command.skill.get();
}
}  // namespace

Ptr<CombatRolesPanel> CombatRolesPanel::create(const Ptr<Combat>& combat) {
    return createWithInit<CombatRolesPanel>(combat);
}

CombatRolesPanel::~CombatRolesPanel() {
    // The listener's callback captures this panel, so it is unregistered before anything else is
    // torn down.
    if (targetListener_)
        Director::getInstance()->getEventDispatcher()->removeEventListener(targetListener_.get());
    // The sprites go before the atlases they draw from. images_ has one entry for each successful
    // load, so loads and unloads pair up even when fighters share an atlas.
    removeAllChildrenWithCleanup(true);
    for (auto it = images_.rbegin(); it != images_.rend(); ++it)
        LoadManager::getInstance()->unloadImage(*it);
}

Vec2 CombatRolesPanel::enemyPosition(int p, const Size& screen) {
    const float W = screen.width, H = screen.height;
    // Positions fill three rows, then start a new column shifted 150 right and 50 down. On a 960
    // by 640 screen p = 0 gives (360, 508), and p = 4, in row 2 of column 1, gives (390, 326).
    const float row = float(p % 3 + 1), column = float(p / 3);
    return Vec2(W / 2 - (W / 2) * 0.25f * row + column * EnemyRowX,
                H - (H - EnemyFieldBottom) * 0.25f * row - column * EnemyRowY);
}

Vec2 CombatRolesPanel::partyPosition(int p, int partySize) {
    // e is the place along a diagonal through (800, 285). In a party of three, p = 0, 1, 2 give e
    // = 0, 1, -1, so the first stands in the middle, the second at (890, 345) and the third at
    // (710, 225). For other sizes even positions take -1 and odd ones 1.
    const int e = partySize == 3 ? ((p + 1) % 3) - 1 : 2 * (p % 2) - 1;
    return Vec2(PartyX + PartyStepX * float(e), PartyY + PartyStepY * float(e));
}

Vec2 CombatRolesPanel::petPosition(int index) {
    // An index outside the table is clamped: a negative one takes the first point, and anything
    // above 3 shares the last.
    return PetPoints[std::clamp(index, 0, int(std::size(PetPoints)) - 1)];
}

bool CombatRolesPanel::init(const Ptr<Combat>& combat) {
    if (!combat || !Layer::init()) return false;
    combat_ = combat;
    const Size screen = screenSize();
    addChild(LayerColor::create(Color4B(0, 0, 0, ShadeAlpha)), -100000, ShadeTag);
    if (Ptr<Sprite> backdrop = Sprite::createWithSpriteFrameName("combat_sence_bg.png")) {
        backdrop->setPosition(screen.width / 2, screen.height / 2);
        addChild(backdrop, -99999, BackdropTag);
    }
    const auto& party = combat->getParty();
    const auto& fallen = combat->getDeadParty();
    // The fallen count towards the size, so the formation does not change with who is alive when
    // the panel is built.
    const int partySize = int(party.size() + fallen.size());
    for (const Ptr<CombatItem>& hero : party)
        addPartyMember(hero, hero->getPosition(), partySize, true);
    for (const Ptr<CombatItem>& hero : fallen)
        addPartyMember(hero, hero->getPosition(), partySize, false);
    for (const Ptr<CombatItem>& enemy : combat->getEnemies())
        addEnemy(enemy, false);
    for (const Ptr<CombatItem>& pet : combat->getPets()) {
        loadFighterImages(*pet);
        if (Ptr<CombatSprite> sprite = CombatSprite::create(pet))
            addSprite(sprite, petPosition(pet->getPosition()));
    }
    Ptr<CombatQueueWidget> queue = CombatQueueWidget::create(screen.height);
    queue->setPosition(QueueX, 0);
    queue->show(combat->getQueue().entries());
    queue_ = queue.get();
    addChild(queue, StatusZOrder, QueueTag);
    return true;
}

void CombatRolesPanel::loadFighterImages(const CombatItem& fighter) {
    const CombatRoleModel* model = fighter.getRole() ? fighter.getRole()->getRoleModel() : nullptr;
    if (!model) return;
    const std::string& atlas = model->getFightPrepare()->getPath();
    // Only atlases that did load are noted, because the destructor unloads everything in images_.
    if (!atlas.empty() && LoadManager::getInstance()->loadImage(atlas)) images_.push_back(atlas);
}

void CombatRolesPanel::addSprite(Ptr<CombatSprite> sprite, const Vec2& at) {
    sprite->setPosition(at);
    // The key is the fighter's address, so lookups need the same CombatItem object, not an equal
    // copy.
    sprites_[&sprite->getFighter()] = sprite.get();
    // A lower fighter is drawn in front of a higher one: y = 225 gives order -225, which lies
    // above the -345 of y = 345.
    addChild(sprite, -int(at.y));
    sprite->playIdle();
}

void CombatRolesPanel::addPartyMember(const Ptr<CombatItem>& fighter, int index, int partySize, bool alive) {
    loadFighterImages(*fighter);
    Ptr<CombatStatusGroup> status = CombatStatusGroup::create(fighter);
    if (status) {
        status->setPosition(StatusX + StatusStepX * float(index), StatusY);
        status->setScale(StatusScale);
        addChild(status, StatusZOrder);
    }
    // The status panel is made first because the sprite takes it, and lightStatusGroup() later
    // reaches it through the sprite.
    Ptr<CombatCharacterSprite> sprite = CombatCharacterSprite::create(fighter, status);
    if (!sprite) return;
    addSprite(sprite, partyPosition(index, partySize));
    // A member may be fallen by list or by buff; either is enough for the death pose, which
    // replaces the idle look addSprite() has just started.
    if (!alive || fighter->containsBuff(DeathKey)) {
        // The fallen show their last death frame from the start.
        if (Ptr<FiniteTimeAction> fall = sprite->dead()) sprite->runAction(fall);
    }
}

void CombatRolesPanel::addEnemy(const Ptr<CombatItem>& fighter, bool fadeIn) {
    // A fighter that already has a sprite is left alone, so adding the same enemy twice does not
    // overwrite its map entry and orphan the first sprite.
    if (!fighter || sprites_.count(fighter.get())) return;
    loadFighterImages(*fighter);
    Ptr<CombatEnemySprite> sprite = CombatEnemySprite::create(fighter);
    if (!sprite) return;
    addSprite(sprite, enemyPosition(fighter->getPosition(), screenSize()));
    if (fadeIn) {
        sprite->setOpacity(0);
        sprite->runAction(FadeIn::create(FadeInSeconds));
    }
}

void CombatRolesPanel::removeEnemy(CombatSprite* sprite) {
    if (!sprite) return;
    auto it = sprites_.find(&sprite->getFighter());
    // The sprite must be the one registered for its fighter; a stale or foreign sprite changes
    // nothing.
    if (it == sprites_.end() || it->second != sprite) return;
    sprites_.erase(it);
    // Candidates are borrowed pointers, so the sprite leaves the list before removeChild() can
    // destroy it.
    candidates_.erase(std::remove(candidates_.begin(), candidates_.end(), sprite), candidates_.end());
    removeChild(sprite);
}

CombatSprite* CombatRolesPanel::getCombatSprite(const CombatItem& fighter) const {
    auto it = sprites_.find(&fighter);
    return it == sprites_.end() ? nullptr : it->second;
}

CombatCharacterSprite* CombatRolesPanel::getCharacterSprite(const CombatItem& fighter) const {
    // A missing sprite and a sprite of another kind both give null.
    return dynamic_cast<CombatCharacterSprite*>(getCombatSprite(fighter));
}

CombatEnemySprite* CombatRolesPanel::getEnemySprite(const CombatItem& fighter) const {
    return dynamic_cast<CombatEnemySprite*>(getCombatSprite(fighter));
}

CombatSprite* CombatRolesPanel::getPetSprite(const CombatItem& fighter) const {
    return fighter.isPet() ? getCombatSprite(fighter) : nullptr;
}

// ---- target choice

void CombatRolesPanel::showTargetChooseLayer(TargetsChosen chosen) {
    // Cancels a choice still open, without calling its callback. This has to come before chosen_
    // is set, since the removal clears it.
    removeTargetChooseLayer();
    chosen_ = std::move(chosen);
    const CombatCommand& command = combat_->getCommand();
    std::vector<Ptr<CombatItem>> fighters;
    const char* tip = "点击选择对象";
    switch (command.operation) {
        case CombatOperation::Attack:
            fighters = combat_->getEnemies();
            takesAll_ = false;
            break;
        case CombatOperation::Escape:
            // Escape uses the enemies as one group, so a single tap anywhere confirms it.
            fighters = combat_->getEnemies();
            takesAll_ = true;
            tip = "点击确定逃跑";
            break;
        default: {
            const CanUseModel* rules = targetRules(command);
            // Without rules no choice opens: there are no candidates, tip or listener, and the
            // callback is not called.
            if (!rules) return;
            fighters = rules->getTargetType() == RoleType::Player ? combat_->getAllCharacterList()
                                                                  : combat_->getEnemies();
            takesAll_ = rules->isTargetAll();
            if (takesAll_) tip = command.operation == CombatOperation::Item ? "点击使用道具" : "点击施放技能";
            break;
        }
    }
    // Fighters without a sprite are skipped, so highlighted_ counts places in candidates_, not in
    // the battle's own list.
    for (const Ptr<CombatItem>& f : fighters)
        if (CombatSprite* s = getCombatSprite(*f)) candidates_.push_back(s);
    if (candidates_.empty()) return;
    highlighted_ = 0;
    if (takesAll_) {
        for (CombatSprite* s : candidates_)
            s->addSign();
    } else {
        showHighlight();
    }
    Ptr<Node> window = CombatUiStyle::tipWindow(tip, screenSize());
    addChild(window, TipZOrder, TargetTipTag);

    targetListener_ = EventListenerTouchOneByOne::create();
    targetListener_->setSwallowTouches(true);
    // Claiming the touch here is what makes onTouchEnded arrive; with swallowing on, listeners
    // below do not receive it.
    targetListener_->onTouchBegan = [](Touch*, Event*) { return true; };
    targetListener_->onTouchEnded = [this](Touch* touch, Event*) { tapAt(touch->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(targetListener_,
                                                                                          this);
}

void CombatRolesPanel::removeTargetChooseLayer() {
    if (targetListener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(targetListener_.get());
        targetListener_ = nullptr;
    }
    // The signs come off while the list still names the sprites that carry them.
    for (CombatSprite* s : candidates_)
        s->removeSign();
    candidates_.clear();
    chosen_ = nullptr;
    removeChildByTag(TargetTipTag);
}

bool CombatRolesPanel::canTake(const CombatSprite& candidate) const {
    // A living fighter can always be taken, a fallen one only when the command's item or skill can
    // remove death.
    if (!candidate.getFighter().containsBuff(DeathKey)) return true;
    const HasTargetBuff* rules = removeRules(combat_->getCommand());
    return rules && rules->canRemoveDeath();
}

void CombatRolesPanel::showHighlight() {
    for (CombatSprite* s : candidates_)
        s->removeSign();
    if (!takesAll_ && highlighted_ >= 0 && size_t(highlighted_) < candidates_.size())
        candidates_[size_t(highlighted_)]->addSign();
}

void CombatRolesPanel::moveHighlight(int step) {
    if (candidates_.empty() || takesAll_) return;
    const int n = int(candidates_.size());
    // The remainder of a negative number is negative in C++, hence the added n. With three
    // candidates, a step of -1 from 0 gives -1, then 2, which wraps to the last one.
    highlighted_ = ((highlighted_ + step) % n + n) % n;
    showHighlight();
}

void CombatRolesPanel::confirmHighlighted() {
    if (candidates_.empty()) return;
    if (takesAll_) return confirm(candidates_);
    // removeEnemy() can shorten the list after the highlight was set, so the index is clamped
    // before use. If the candidate may not be taken, the choice stays open.
    CombatSprite* chosen = candidates_[size_t(std::clamp(highlighted_, 0, int(candidates_.size()) - 1))];
    if (canTake(*chosen)) confirm({chosen});
}

void CombatRolesPanel::tapAt(const Vec2& point) {
    if (candidates_.empty()) return;
    if (takesAll_) return confirm(candidates_);
    // Sprite positions are relative to this panel, so the touch is converted before they are
    // compared.
    const Vec2 local = convertToNodeSpace(point);
    for (CombatSprite* s : candidates_) {
        const Vec2 d = local - s->getPosition();
        // The square reaches 75 each way: a sprite at (800, 285) is hit for x from 725 to 875 and
        // y from 210 to 360. Party members stand only 90 by 60 apart, so squares can overlap; the
        // first hit in candidate order decides the tap.
        if (std::abs(d.x) > TargetSquare / 2 || std::abs(d.y) > TargetSquare / 2) continue;
        if (!canTake(*s)) return;
        return confirm({s});
    }
}

// The list is passed by value because callers may hand over candidates_ itself, which
// removeTargetChooseLayer() empties.
void CombatRolesPanel::confirm(std::vector<CombatSprite*> chosen) {
    std::vector<Ptr<CombatItem>> targets;
    for (CombatSprite* s : chosen)
        targets.push_back(s->getFighterPtr());
    // The callback is moved out before the removal clears it, and runs last, so it may open a new
    // target choice itself.
    TargetsChosen handler = std::move(chosen_);
    removeTargetChooseLayer();
    if (handler) handler(targets);
}

// ---- tips and panels

std::string CombatRolesPanel::roundTipText(const CombatItem& actor, const CombatCommand& command) {
    switch (command.operation) {
        case CombatOperation::Attack:
            return actor.getName() + "攻击";
        case CombatOperation::Escape:
            return actor.getName() + "逃跑";
        case CombatOperation::Item:
            return actor.getName() + "使用了" + (command.item ? command.item->getRecord()->getName() : "");
        default:
            // Operations without a case of their own are worded as skills; with no skill set, the
            // text ends after the verb.
            return actor.getName() + "使用了" + (command.skill ? command.skill->getRecord()->getName() : "");
    }
}

void CombatRolesPanel::showRoundTips(const CombatItem& actor, const CombatCommand& command) {
    // A tip still on screen is replaced at once, so two never overlap. Undisturbed, a tip is gone
    // after 0.8 + 0.5 = 1.3 s.
    removeChildByTag(TipTag);
    Ptr<Node> tip = CombatUiStyle::tipWindow(roundTipText(actor, command), screenSize());
    tip->runAction(
        Sequence::create(DelayTime::create(TipStays), FadeOut::create(TipFades), RemoveSelf::create()));
    addChild(tip, TipZOrder, TipTag);
}

void CombatRolesPanel::lightStatusGroup(const CombatItem& actor) {
    // At most one panel is lit. When an enemy or pet acts, the lookup gives null and the previous
    // panel simply goes dark.
    darkStatusGroup();
    lit_ = getCharacterSprite(actor);
    if (lit_ && lit_->getStatusGroup()) lit_->getStatusGroup()->light();
}

void CombatRolesPanel::darkStatusGroup() {
    if (lit_ && lit_->getStatusGroup()) lit_->getStatusGroup()->dark();
    lit_ = nullptr;
}

}  // namespace lodestar
