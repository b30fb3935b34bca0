/*
 * Shows what a battle won without fighting has brought: experience bars that fill up, items,
 * energy and money. init() passes the battle's starter and a set of pictures to initWindow(),
 * which records the party, creates the result and then builds the window from both. The close
 * button, the confirm input and the back action all lead to closeWindow(), which acts once and
 * passes on the stored callback. For this layer that callback runs the starter's closing steps and
 * then the caller's `closed`.
 */
#include "combat_ui/CombatRushLayer.h"

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatResult.h"
#include "combat_ui/AutoCombatLayer.h"
#include "combat_ui/ExpProgressAction.h"
#include "combat_ui/StatusActions.h"
#include "combat_ui/SweepRules.h"
#include "commerce/OfferView.h"
#include "core/GameScene.h"
#include "menus/MenuWidgets.h"
#include "models/ItemModel.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar {

namespace {
// Offsets from the window's centre, with negative y below it. Heads stand at x = -265, -65, 135
// and so on, item boxes at -225, -140, -55.
constexpr float HeadX = -265, HeadStep = 200, HeadY = 75, LevelDrop = 55, BarRight = 90;
constexpr float ItemX = -225, ItemStep = 85, ItemY = -95, FiguresY = -220, EnergyX = 45, MoneyX = 200;
constexpr float FigureIconGap = 40;
}  // namespace

CombatRushLayer* CombatRushLayer::show(Ptr<Combat> combat, std::function<void()> closed) {
    Ptr<CombatRushLayer> layer = createWithInit<CombatRushLayer>(std::move(combat), std::move(closed));
    if (!layer) return nullptr;
    layer->showOn(nullptr);
    // The caller gets a borrowed pointer: the local Ptr ends here, and the layer lives on through
    // the scene it was shown on.
    return layer.get();
}

bool CombatRushLayer::init(Ptr<Combat> combat, std::function<void()> closed) {
    if (!combat) return false;
    static const Look AutoCombatLook{AutoCombatLayer::Atlas,
                                     "autoBattle_rush_bg.png",
                                     "autoBattle_button_close.png",
                                     "autoBattle_Expbar_bg.png",
                                     "autoBattle_Expbar.png",
                                     "autoBattle_item_box.png",
                                     SweepRules::getAutoCombatCharacterHead};
    BattleStarter& starter = combat->getStarter();
    // Capturing combat keeps the battle, and with it the starter, reachable until the window is
    // closed.
    return initWindow(starter, AutoCombatLook, [combat, closed] {
        // The starter goes on as after a won fight: its success path, then its post step.
        auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
        // The two steps need both a CombatStep starter and a running GameScene; otherwise only
        // `closed` runs.
        if (auto* step = dynamic_cast<CombatStep*>(&combat->getStarter()); step && scene) {
            step->execEnd(scene);
            step->execPost(scene);
        }
        if (closed) closed();
    });
}

bool CombatRushLayer::initWindow(BattleStarter& starter, const Look& look, std::function<void()> closed) {
    Archive* archive = Archive::getInstance();
    // These checks come before the result is created, so a window that cannot be set up grants
    // nothing.
    if (!archive || !PopupPanel::init(true) || !useImage(look.atlas)) return false;
    useImage(offer_view::IconAtlas);
    afterClose_ = std::move(closed);
    // The bars start from where the party stood before the rewards.
    int position = 0;
    // position goes up even when a snapshot cannot be made, so later members keep their party
    // position, while snapshots_ itself has no gap.
    for (const Ptr<Character>& hero : archive->getParty())
        if (Ptr<CombatItem> snapshot = CombatItem::create(hero, position++)) snapshots_.push_back(snapshot);
    // The snapshots must already exist: taken after this call, they would hold the new experience
    // and the bars would have nothing to count up.
    result_ = CombatResult::create(starter);
    if (!result_) return false;

    Ptr<Sprite> window = menu::sprite(look.window);
    const Size size = window->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    if (Ptr<Button> close = menu::button(look.close, menu::CloseSound, [this](Button*) { closeWindow(); })) {
        const Size cs = close->getContentSize();
        close->setPosition(size.width - menu::CloseInset - cs.width / 2,
                           size.height - menu::CloseInset - cs.height / 2);
        window->addChild(close, 2, CloseTag);
    }
    for (size_t i = 0; i < snapshots_.size(); ++i) {
        const Ptr<CombatItem>& member = snapshots_[i];
        const Vec2 at = centre + Vec2(HeadX + HeadStep * float(i), HeadY);
        Ptr<Sprite> head = menu::sprite(look.head(member->getRoleId()), at);
        window->addChild(head, 1, FirstMemberTag + int(i));
        Ptr<Label> level = menu::label("Lv." + std::to_string(member->getAttribute(CharacterAttr::Level)), 18,
                                       menu::TextBrown, at - Vec2(0, LevelDrop));
        window->addChild(level, 1);
        const Vec2 barAt = at + Vec2(BarRight, 0);
        window->addChild(menu::sprite(look.barBackground, barAt), 1);
        if (Ptr<StatusBar> bar = StatusBar::create(look.bar, BarWidth)) {
            // Places the bar's lower left corner so that it lies centred on its background, 52 to
            // the left of the middle for a width of 104.
            bar->setPosition(barAt.x - BarWidth / 2, barAt.y - bar->getContentSize().height / 2);
            // The first width comes from the snapshot, so the bar opens at the old experience.
            bar->setVisibleWidth(bar->widthFor(member->getAttribute(CharacterAttr::Exp),
                                               member->getAttribute(CharacterAttr::MaxExp)));
            window->addChild(bar, 2);
            // The action gets the head, the level label and the snapshot along with the bar. It
            // starts after 0.6 s; if it cannot be made, the bar stays at its old width.
            if (Ptr<TowerExpProgressAction> progress =
                    TowerExpProgressAction::create(bar, BarWidth, head, level, member))
                bar->runAction(Sequence::create(DelayTime::create(BarDelay), progress));
        }
    }
    float x = ItemX;
    int n = 0;
    for (const Ptr<UserItem>& stack : result_->getItems()) {
        Ptr<Sprite> box = menu::sprite(look.itemBox, centre + Vec2(x, ItemY));
        const Size bs = box->getContentSize();
        box->addChild(menu::sprite(stack->getRecord()->getImagePath(), Vec2(bs.width / 2, bs.height / 2)));
        // Item boxes are tagged 20, 21 and so on in the order of the result, as heads are from 10,
        // so they can be found by tag.
        window->addChild(box, 1, FirstItemTag + n++);
        x += ItemStep;
    }
    // What each figure counts, told by its icon.
    for (auto [icon, x] :
         {std::pair{"market_energy.png", EnergyX}, std::pair{offer_view::CoinIcon, MoneyX}}) {
        // Each icon sits 40 to the left of its figure, at x = 5 for energy and x = 160 for money.
        Ptr<Sprite> mark = menu::sprite(icon, centre + Vec2(x - FigureIconGap, FiguresY));
        mark->setScale(0.5f);
        window->addChild(mark, 1);
    }
    window->addChild(menu::label(std::to_string(result_->getEnergy()), 20, menu::TextBrown,
                                 centre + Vec2(EnergyX, FiguresY)),
                     1, EnergyTag);
    window->addChild(menu::label(std::to_string(result_->getMoney()), 20, menu::TextBrown,
                                 centre + Vec2(MoneyX, FiguresY)),
                     1, MoneyTag);
    window->setPosition(0, 0);
    dropIn(window, WindowTag);
    return true;
}

void CombatRushLayer::onEnter() {
    PopupPanel::onEnter();
    input_ = EventListenerInput::addTo(this);
    // While the window is open, input actions stop here instead of reaching what lies beneath.
    input_->setSwallowActions(true);
    input_->onConfirm = [this](Event*) { closeWindow(); };
}

void CombatRushLayer::closeWindow() {
    // Several inputs can ask to close, also while the window is already leaving. The flag lets
    // only the first through, so the starter's closing steps are not run twice.
    if (closing_) return;
    closing_ = true;
    if (input_) input_->setEnabled(false);
    AutoCombatLayer::closeWindow(*this, WindowTag, afterClose_);
}

}  // namespace lodestar
