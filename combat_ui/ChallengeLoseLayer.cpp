/*
 * Fills the defeat screen with a card for one tower floor and offers a paid retry. The floor is
 * looked up once in init and supplies the enemies, the rewards and the price. A retry compares the
 * account's power with that price, then either opens the market or pays and hands over to the
 * battle layer. Leaving goes to the same battle layer, with the battle reported as lost.
 */
#include "combat_ui/ChallengeLoseLayer.h"

#include "combat/Combat.h"
#include "combat_ui/CombatLayer.h"
#include "commerce/MiniMarketLayer.h"
#include "commerce/OfferView.h"
#include "core/Config.h"
#include "core/GlobalData.h"
#include "menus/MenuWidgets.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"
#include "models/TowerModel.h"

namespace lodestar {

namespace {
constexpr float RetryX = 465, RetryY = 100, BackStep = 230;
constexpr float EnergyX = 465, EnergyY = 60, PowerX = 470;
// The floor card, from the middle of the screen's upper half.
constexpr float CardX = 568 - 300, CardY = 400, HeadX = 230, HeadY = -10, HeadStep = 50;
constexpr float GoalX = 210, GoalY = -62, RewardY = -105, RowStep = 50;
constexpr int RewardsPerRow = 5;
}  // namespace

Ptr<ChallengeLoseLayer> ChallengeLoseLayer::create(Ptr<Combat> combat) {
    return createWithInit<ChallengeLoseLayer>(std::move(combat));
}

bool ChallengeLoseLayer::init(Ptr<Combat> combat) {
    if (!combat || !DefeatLayer::init()) return false;
    // A floor that is not found makes init fail, so the other methods can use floor_ without
    // testing it.
    floor_ = Config::getInstance()->getTower(combat->getStarter().getTowerFloor());
    if (!floor_ || !useImage(Atlas)) return false;
    combat_ = std::move(combat);
    // The results of these two loads are not tested: the screen is built even if one of them
    // fails.
    useImage(offer_view::IconAtlas);
    useImage("data/images/battle_queue.plist");
    if (!initButtons("tower_failure_bg.png", "tower_button_replay.png", Vec2(RetryX, RetryY),
                     "tower_button_return.png", Vec2(RetryX + BackStep, RetryY)))
        return false;

    Ptr<Node> card = Node::create();
    card->setPosition(CardX, CardY);
    float x = HeadX;
    int n = 0;
    for (int enemyId : floor_->getEnemies()) {
        Ptr<RoleModel> role = Config::getInstance()->getRole(enemyId);
        // A role that is no combat role has no queue head; it gets an empty path but still takes
        // up its place and its tag.
        auto* fighter = dynamic_cast<CombatRoleModel*>(role.get());
        Ptr<Sprite> head = menu::sprite(fighter ? fighter->getCombatQueueHeadPath() : "", Vec2(x, HeadY));
        head->setScale(0.8f);
        // Heads are tagged 20, 21 and so on, which leaves twenty tags before the rewards begin at
        // 40.
        card->addChild(head, 1, FirstEnemyHeadTag + n++);
        x += HeadStep;
    }
    card->addChild(menu::label("消灭所有敌人", 22, Color4B::WHITE, Vec2(GoalX, GoalY)));
    n = 0;
    for (int itemId : floor_->getItems()) {
        Ptr<ItemModel> item = Config::getInstance()->getItem(itemId);
        // Rewards wrap after five: the eighth, n = 7, is in column 2 of row 1, at x = 230 + 100 =
        // 330 and y = -105 - 50 = -155.
        Ptr<Sprite> icon = menu::sprite(
            item ? item->getImagePath() : "",
            Vec2(HeadX + HeadStep * float(n % RewardsPerRow), RewardY - RowStep * float(n / RewardsPerRow)));
        icon->setScale(0.7f);
        card->addChild(icon, 1, FirstRewardTag + n++);
    }
    addChild(card, 1);
    addChild(menu::sprite("tower_energy_bg.png", Vec2(EnergyX, EnergyY)), 1);
    showPower();
    return true;
}

// Replaces the label, so it serves for the first drawing, after a purchase and after a payment.
void ChallengeLoseLayer::showPower() {
    removeChildByTag(PowerTag);
    addChild(menu::label(std::to_string(GlobalData::getInstance()->getPower()) + "/" +
                             std::to_string(floor_->getPower()),
                         20, Color4B::WHITE, Vec2(PowerX, EnergyY)),
             2, PowerTag);
}

void ChallengeLoseLayer::refight() {
    GlobalData* account = GlobalData::getInstance();
    if (account->getPower() < floor_->getPower()) {
        // The callback holds a reference to this screen, so the screen still exists when the
        // market calls back. It just redraws the power; the player has to press retry again.
        MiniMarketLayer::showPower([self = Ptr<ChallengeLoseLayer>(this)] { self->showPower(); });
        return;
    }
    // The price is taken and the account saved before the battle restarts.
    account->addPower(-floor_->getPower());
    account->save();
    showPower();
    if (CombatLayer* layer = battle()) layer->refight();
}

void ChallengeLoseLayer::backToGame() {
    if (CombatLayer* layer = battle()) layer->endBattle(false);
}

}  // namespace lodestar
