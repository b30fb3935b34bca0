/*
 * Puts the victory screen together from a finished battle and runs its chest offer. init() makes
 * the CombatResult, builds the title, member, item and button parts from it, and then may add the
 * chest panel. Opening a chest takes its price and reward from WinRules by the number already
 * opened, changes the archive, and only then updates the price tags and plays the opening. The
 * chest methods find their nodes again by tag, so the tags set while building must match those
 * looked up later. Leaving hands control to the parent CombatLayer.
 */
#include "combat_ui/WinLayer.h"

#include <cstdio>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatResult.h"
#include "combat_ui/CombatLayer.h"
#include "combat_ui/ExpProgressAction.h"
#include "combat_ui/StatusActions.h"
#include "combat_ui/WinRules.h"
#include "commerce/MiniMarketLayer.h"
#include "commerce/OfferView.h"
#include "core/GameRand.h"
#include "core/GlobalData.h"
#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "menus/PopupPanel.h"
#include "models/ItemModel.h"
#include "platform/ActionEase.h"
#include "platform/Animation.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar {

namespace {
constexpr float TitleX = 345, TitleY = 528;
// Member panels down the right side, the item and chest panels on the left.
constexpr float MemberX = 850, FirstMemberY = 545, MemberStep = 150;
constexpr float ItemPanelX = 300, ItemPanelY = 370, ItemPanelStartX = -550;
constexpr float ChestPanelX = 300, ChestPanelY = 165, ChestStep = 170, ChestY = 30;
constexpr float PriceY = -45, ReceiveY = -88;
constexpr float ContinueY = 150, ContinueInset = 130;
constexpr float IconStep = 60;
// On a member panel: the head on the left, the info strip and the bar to its right.
constexpr float BarCentreX = 220;

Size screenSize() {
    return Director::getInstance()->getWinSize();
}

// EaseBackOut carries the node slightly past its target before it settles there.
Ptr<FiniteTimeAction> slideTo(Vec2 to) {
    return EaseBackOut::create(MoveTo::create(WinLayer::SlideSeconds, to));
}
}  // namespace

Ptr<WinLayer> WinLayer::create(Ptr<Combat> combat) {
    return createWithInit<WinLayer>(std::move(combat));
}

void WinLayer::generateMoney(int bracket, int chestNumber, int& price, int& nextPrice) {
    WinRules::generateMoney(bracket, chestNumber, price, nextPrice);
}

Ptr<ItemModel> WinLayer::generateReward(int bracket, int chestNumber) {
    return WinRules::generateReward(bracket, chestNumber);
}

bool WinLayer::init(Ptr<Combat> combat) {
    if (!combat || !CommonLayer::init()) return false;
    combat_ = std::move(combat);
    // build() reads the experience shares, items, money and energy from this result, so it has to
    // exist first; without it init() fails before any panel is made.
    result_ = CombatResult::create(*combat_);
    if (!result_) return false;
    useImage(offer_view::IconAtlas);
    useImage(Atlas);
    LoadManager::getInstance()->loadMusic(Music);
    bracket_ = WinRules::bracketOfBattle(*combat_);
    build();
    // No chest after the tower, nor after a battle without a kill (there is no bracket then).
    if (combat_->getStarter().getTowerFloor() == 0 && bracket_ >= 0 && gameRand(0, ChestChance - 1) == 0)
        offerChests();
    return true;
}

void WinLayer::onEnter() {
    CommonLayer::onEnter();
    LoadManager::getInstance()->playMusic(Music, false);
    input_ = EventListenerInput::addTo(this);
    input_->setSwallowActions(true);
    input_->onConfirm = [this](Event*) {
        // While a popup is open on the scene, confirm is ignored, so it cannot end the battle
        // underneath it.
        if (!PopupPanel::isOpenOnScene()) continueGame();
    };
}

void WinLayer::build() {
    const Size screen = screenSize();
    if (Ptr<Sprite> background =
            menu::sprite("battle_background.png", Vec2(screen.width / 2, screen.height / 2)))
        addChild(background, -1);

    // The light and the two word pictures share this node, so a single scale action grows all
    // three together while the light keeps turning behind the words.
    Ptr<Node> title = Node::create();
    title->setPosition(TitleX, TitleY);
    Ptr<Sprite> light = menu::sprite("action_light.png");
    light->runAction(RepeatForever::create(RotateBy::create(1, LightDegreesPerSecond)));
    title->addChild(light, 0);
    title->addChild(menu::sprite("battleWin_word_win_bg.png"), 1);
    title->addChild(menu::sprite("battleWin_word_win.png"), 2);
    title->setScale(0);
    title->runAction(ScaleTo::create(TitleSeconds, 1));
    addChild(title, 1, TitleTag);

    // The position in this list sets both the tag and the height of a panel: the first three
    // members sit at y 545, 395 and 245 with tags 10, 11 and 12.
    const std::vector<Ptr<CombatItem>> members = combat_->getAllCharacterList();
    for (size_t i = 0; i < members.size(); ++i)
        addMemberPanel(i, members[i], FirstMemberY - MemberStep * float(i));
    addItemPanel();

    if (Ptr<Button> next =
            menu::button("button_continueGame.png", menu::PressSound, [this](Button*) { continueGame(); })) {
        // Starts a full button width beyond the right edge, then slides to 130 inside it.
        next->setPosition(screen.width + next->getContentSize().width, ContinueY);
        next->runAction(slideTo(Vec2(screen.width - ContinueInset, ContinueY)));
        addChild(next, 5, ContinueTag);
    }
}

void WinLayer::addMemberPanel(size_t index, const Ptr<CombatItem>& member, float y) {
    Ptr<Sprite> panel = menu::sprite("battle_background_body.png");
    const Size size = panel->getContentSize();
    panel->setPosition(screenSize().width + size.width, y);
    panel->runAction(slideTo(Vec2(MemberX, y)));
    addChild(panel, 2, FirstMemberTag + int(index));

    auto* hero = dynamic_cast<Character*>(member->getRole().get());
    // The head stays null for a role that is not a Character or a picture that is not found. The
    // panel is then built without it, and ExpProgressAction receives the null pointer.
    Ptr<Sprite> head = hero ? Sprite::createWithSpriteFrameName(hero->getCombatHead()) : nullptr;
    if (head) {
        head->setPosition(60, size.height / 2 + 8);
        panel->addChild(head, 1, HeadTag);
    }
    Ptr<Sprite> info = menu::sprite("combat_window_info_background.png", Vec2(BarCentreX, size.height - 28));
    const Size is = info->getContentSize();
    info->addChild(
        menu::label(member->getName(), 16, Color4B::WHITE, Vec2(is.width / 2 - 20, is.height / 2)));
    Ptr<Label> level = menu::label(std::to_string(member->getAttribute(CharacterAttr::Level)), 18,
                                   Color4B::WHITE, Vec2(is.width - 30, is.height / 2));
    info->addChild(level, 1, LevelTag);
    panel->addChild(info, 1);

    const Vec2 barAt(BarCentreX, size.height / 2);
    panel->addChild(menu::sprite("battle_Bar_background.png", barAt), 1);
    // BarDelay equals SlideSeconds, 0.3 s each, so the bar begins to count when its panel has
    // arrived. Changing one alone makes the count start early or late.
    if (Ptr<StatusBar> bar = StatusBar::create("battle_Bar_Exp.png", ExpBarWidth)) {
        // A StatusBar is anchored at its lower left corner, so half its size is subtracted to
        // centre it on the background: x is 220 - 102 = 118.
        bar->setPosition(barAt.x - ExpBarWidth / 2, barAt.y - bar->getContentSize().height / 2);
        bar->setVisibleWidth(bar->widthFor(member->getAttribute(CharacterAttr::Exp),
                                           member->getAttribute(CharacterAttr::MaxExp)));
        panel->addChild(bar, 2, BarTag);
        // The bar counts from the snapshot (the values before the reward) to the character's.
        if (Ptr<ExpProgressAction> progress =
                ExpProgressAction::create(bar, ExpBarWidth, head, level, member))
            bar->runAction(Sequence::create(DelayTime::create(BarDelay), progress));
    }

    const auto& shares = result_->getExperience();
    // Shares are keyed by role id; a member without an entry is shown with 0 experience.
    auto share = shares.find(member->getRoleId());
    std::string words = " 获得经验 " + std::to_string(share == shares.end() ? 0 : share->second);
    // Only the wording changes here: the number before it is the share as the result holds it, not
    // multiplied by this method.
    if (GlobalData::getInstance()->getRechargeAmount() > 0) words += " X 1.2";
    Ptr<Sprite> strip = menu::sprite("battle_background_word.png", Vec2(size.width / 2, 24));
    const Size ss = strip->getContentSize();
    strip->addChild(menu::label(words, 16, Color4B::WHITE, Vec2(ss.width / 2, ss.height / 2)), 1, ExpWordTag);
    panel->addChild(strip, 1);
}

void WinLayer::addItemPanel() {
    Ptr<Sprite> panel = menu::sprite("battle_background_normalreward.png");
    const Size size = panel->getContentSize();
    panel->setPosition(ItemPanelStartX, ItemPanelY);
    panel->runAction(slideTo(Vec2(ItemPanelX, ItemPanelY)));
    addChild(panel, 2, ItemPanelTag);

    const auto& items = result_->getItems();
    const float iconY = size.height / 2 + 15;
    if (items.empty()) {
        panel->addChild(menu::label("--战利品君不见了--", 20, menu::TextBrown, Vec2(size.width / 2, iconY)));
    } else {
        // Centres the row of icons: three items start 60 left of the middle and stand at -60, 0
        // and +60. The empty case is handled above, so the unsigned size() - 1 cannot wrap around.
        float x = size.width / 2 - IconStep * float(items.size() - 1) / 2;
        for (const Ptr<UserItem>& stack : items) {
            Ptr<Sprite> icon = menu::sprite(stack->getRecord()->getImagePath(), Vec2(x, iconY));
            const Size is = icon->getContentSize();
            // Anchored at its lower right on the icon's lower right corner, so longer amounts grow
            // to the left and stay clear of the next icon's side.
            icon->addChild(menu::label("X" + stack->getAmountString(), 20, Color4B::WHITE, Vec2(is.width, 0),
                                       Vec2(1, 0)),
                           1);
            panel->addChild(icon, 1);
            x += IconStep;
        }
    }
    Ptr<Node> money = Node::create();
    money->setPosition(45, 20);
    money->addChild(menu::sprite("battle_label_coin.png"));
    money->addChild(menu::label(
        "+" + std::to_string(result_->getMoney()) + "  精元 +" + std::to_string(result_->getEnergy()), 18,
        menu::TextBrown, Vec2(22, 0), Vec2(0, 0.5f)));
    panel->addChild(money, 1);
}

// ---- the chests

void WinLayer::offerChests() {
    // This method is public, so it repeats the bracket test, and a second call does not add a
    // second panel.
    if (isChestOffered() || bracket_ < 0) return;
    Ptr<Sprite> panel = menu::sprite("battle_background_reward.png");
    const Size size = panel->getContentSize();
    panel->setPosition(ItemPanelStartX, ChestPanelY);
    panel->runAction(slideTo(Vec2(ChestPanelX, ChestPanelY)));
    addChild(panel, 2, ChestPanelTag);
    panel->addChild(menu::sprite("word_addition.png", Vec2(70, size.height - 10)), 3);
    int price = 0, next = 0;
    // The price depends on how many chests have been opened, not on which one is picked, so all
    // three start with the price of the first opening. The follow-up price is not needed yet.
    generateMoney(bracket_, 1, price, next);
    // Chests are numbered from 1, which gives tags 21 to 23 for the boxes and 31 to 33 for the
    // price tags. Chest 2 stands in the middle, with 1 and 3 at 170 to either side.
    for (int chest = 1; chest <= WinRules::ChestCount; ++chest) {
        const float x = size.width / 2 + ChestStep * float(chest - 2);
        if (Ptr<Button> box = menu::button("battle_chest1.png", menu::PressSound,
                                           [this, chest](Button*) { processChest(chest); })) {
            box->setPosition(x, size.height / 2 + ChestY);
            panel->addChild(box, 1, FirstChestTag + chest);
        }
        panel->addChild(menu::sprite("battle_price_bg.png", Vec2(x, size.height / 2 + PriceY)), 1,
                        FirstPriceTag + chest);
        panel->addChild(menu::sprite("system_battle_word_receive.png", Vec2(x, size.height / 2 + ReceiveY)),
                        1);
        showPrice(chest, price);
    }
}

bool WinLayer::isChestOpened(int chest) const {
    // The range test comes first because chest 0 would turn into a huge index once cast to size_t.
    return chest >= 1 && chest <= WinRules::ChestCount && chestOpened_[size_t(chest - 1)];
}

void WinLayer::showPrice(int chest, int price) {
    Node* panel = getChildByTag(ChestPanelTag);
    Node* tag = panel ? panel->getChildByTag(FirstPriceTag + chest) : nullptr;
    if (!tag) return;
    // The same tag is filled again after each opening, so the old price has to go before the new
    // one is added.
    tag->removeAllChildren();
    const Size ts = tag->getContentSize();
    if (price == 0) {
        tag->addChild(menu::label("免费", 20, Color4B::WHITE, Vec2(ts.width / 2, ts.height / 2)));
        return;
    }
    tag->addChild(menu::sprite("battle_label_coin.png", Vec2(ts.width / 2 - 28, ts.height / 2)));
    tag->addChild(menu::label(std::to_string(price), 20, Color4B::WHITE,
                              Vec2(ts.width / 2 - 8, ts.height / 2), Vec2(0, 0.5f)));
}

// Reuses the price tag of the opened chest. The name stays there because processChest() gives new
// prices only to chests that are still closed.
void WinLayer::showItemName(int chest, const ItemModel& item) {
    Node* panel = getChildByTag(ChestPanelTag);
    Node* tag = panel ? panel->getChildByTag(FirstPriceTag + chest) : nullptr;
    if (!tag) return;
    tag->removeAllChildren();
    const Size ts = tag->getContentSize();
    tag->addChild(menu::label(item.getName(), 20, Color4B::WHITE, Vec2(ts.width / 2, ts.height / 2)));
}

void WinLayer::processChest(int chest) {
    Archive* archive = Archive::getInstance();
    // An opened chest is turned away here, so another tap neither charges nor rewards a second
    // time. All the tests that can end the call come before the first change to the archive or to
    // this screen.
    if (!archive || !isChestOffered() || chest < 1 || chest > WinRules::ChestCount || isChestOpened(chest))
        return;
    int price = 0, next = 0;
    // Counts openings, not positions: if chest 3 is tapped first it costs the price of number 1,
    // and chest 1 tapped afterwards costs that of number 2. next is what the remaining chests will
    // cost after this one.
    generateMoney(bracket_, opened_ + 1, price, next);
    // The chest stays closed and the count unchanged, so the player can tap it again after getting
    // money.
    if (archive->getMoney() < price) {
        MiniMarketLayer::showMoney();
        return;
    }
    // The reward is drawn before anything is paid: a chest that can give nothing costs nothing.
    Ptr<ItemModel> reward = generateReward(bracket_, opened_ + 1);
    if (!reward) {
        std::fprintf(stderr, "lodestar: the chest has no item to give; it stays closed\n");
        return;
    }
    // Payment, item and opened state are settled before anything is shown, so the outcome does not
    // depend on the animation finishing.
    archive->addMoney(-price);
    archive->obtainItem(reward.get(), 1);
    ++opened_;
    // Set before the loop so that this chest is skipped there; after the third opening the loop
    // has no tag left to change.
    chestOpened_[size_t(chest - 1)] = true;
    for (int other = 1; other <= WinRules::ChestCount; ++other)
        if (!isChestOpened(other)) showPrice(other, next);
    showItemName(chest, *reward);
    playOpening(chest, *reward);
}

void WinLayer::playOpening(int chest, const ItemModel& item) {
    Node* panel = getChildByTag(ChestPanelTag);
    auto* box = panel ? panel->getChildByTag<Button>(FirstChestTag + chest) : nullptr;
    if (!box) return;
    box->setEnabled(false);
    Ptr<Animation> animation = Animation::create();
    for (int n = 1; n <= 8; ++n)
        animation->addSpriteFrameWithName("openChest_" + std::to_string(n) + ".png");
    animation->setDelayPerUnit(ChestFrameSeconds);
    // The path is copied because the callback runs after the frames, 0.8 s for all eight, when the
    // item reference may no longer be valid. The button is held by a counted pointer for the same
    // reason.
    const std::string icon = item.getImagePath();
    Ptr<Button> keep(box);
    auto opened = CallFunc::create([keep, icon] {
        keep->setSpriteFrame("battle_chest2.png");
        // Measured after the change of picture, so the light and the item are centred on the open
        // chest.
        const Size bs = keep->getContentSize();
        Ptr<Sprite> light = menu::sprite("action_light.png", Vec2(bs.width / 2, bs.height / 2));
        light->setScale(0.5f);
        light->runAction(RepeatForever::create(RotateBy::create(1, LightDegreesPerSecond)));
        keep->addChild(light, 0);
        keep->addChild(menu::sprite(icon, Vec2(bs.width / 2, bs.height / 2)), 1);
    });
    // With no frames to play, the chest goes straight to its open look.
    if (animation->getFrames().empty())
        box->runAction(opened);
    else
        box->runAction(Sequence::create(Animate::create(animation), opened));
}

void WinLayer::continueGame() {
    // Turned off first so that a repeated confirm does not end the battle twice. input_ is null
    // until onEnter() has run, hence the test.
    if (input_) input_->setEnabled(false);
    // The battle ends only when this layer is a direct child of a CombatLayer; under another
    // parent nothing more happens.
    if (auto* battle = dynamic_cast<CombatLayer*>(getParent())) battle->endBattle(true);
}

}  // namespace lodestar
