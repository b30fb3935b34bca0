/*
 * Shows the tower as a scrolled column of floors with a card for the selected one, and handles the
 * daily power claim and the starting and sweeping of floors. init() sorts the floor records and
 * picks the opening floor before build() draws from them. A tap on a floor swaps just the card,
 * while a purchase, a sweep or a claim goes through rebuild(), which keeps floors_ and selected_.
 * A claim is answered later: the callback stores the text in answer_, update() picks it up and
 * handleAnswer() decides whether it pays.
 */
#include "tower/TowerLayer.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "combat_ui/SweepRules.h"
#include "commerce/MiniMarketLayer.h"
#include "commerce/OfferView.h"
#include "core/Config.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "core/HttpUtils.h"
#include "menus/MenuWidgets.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"
#include "platform/InstantActions.h"
#include "platform/ScrollView.h"
#include "script/CombatEntity.h"
#include "script/MyMessageBox.h"
#include "state/Archive.h"
#include "tower/TowerNode.h"
#include "tower/TowerRushLayer.h"

namespace lodestar {

namespace {
// TipRise lifts the tip image above its greyed button, for the claim and the sweep alike.
constexpr float ClaimX = 420, ClaimY = 120, TipRise = 40;
constexpr float AddX = -290, AddY = 245, PowerRight = -320;
constexpr float ViewX = -490, ViewY = -230, ViewWidth = 568, ViewHeight = 424;
constexpr float FloorScale = 0.5f, SelectedScale = 0.55f;
constexpr int CrownStoreys = 4;
constexpr float SkyAbove = 120;
constexpr float CardX = 0, CardY = 0;
constexpr float NameX = 300, NameY = 45, GoalX = 210, GoalY = -62, RewardX = 230, RewardY = -105;
constexpr float RewardStep = 50, HeadY = -10;
constexpr int RewardsPerRow = 5;
constexpr float SweepX = 190, SweepY = -215, StartStep = 210, CountY = -277, TicketX = 230, PowerX = 420;

// Gives the date in the device's time zone. The result is a copy and not the static buffer of
// localtime(), so isLaterDay() can hold two dates at once.
std::tm localDate(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// The service's time: a non-empty run of decimal digits that fits 64 bits.
std::optional<int64_t> decimalTime(const JsonValue& root) {
    // The time has to come as a JSON string; a bare number is refused.
    JsonValue time = root.member("time");
    if (!time.isString()) return std::nullopt;
    std::string text = time.asString();
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "1700000000.5" fails the end
    // test. Too many digits set the error, and the minus sign, which from_chars accepts, is
    // refused by hand.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || text[0] == '-')
        return std::nullopt;
    return value;
}
}  // namespace

Ptr<TowerLayer> TowerLayer::create() {
    return createWithInit<TowerLayer>();
}

// Compares calendar days, not elapsed time: 00:01 is a later day than 23:59 two minutes before,
// but 23:59 is not later than 00:01 of the same day. Year and month decide first, so 1 January
// beats 31 December of the year before.
bool TowerLayer::isLaterDay(int64_t later, int64_t earlier) {
    std::tm a = localDate(later), b = localDate(earlier);
    if (a.tm_year != b.tm_year) return a.tm_year > b.tm_year;
    if (a.tm_mon != b.tm_mon) return a.tm_mon > b.tm_mon;
    return a.tm_mday > b.tm_mday;
}

bool TowerLayer::init() {
    if (!CommonLayer::init() || !useImage(Atlas)) return false;
    // Unlike the first atlas, these two may fail to load without keeping the layer from opening.
    useImage(offer_view::IconAtlas);
    useImage("data/images/battle_queue.plist");
    std::vector<Ptr<TowerModel>> floors;
    // Empty records are dropped here, so the code that walks floors_ uses its entries without a
    // test.
    for (const auto& [number, record] : Config::getInstance()->getTowers())
        if (record) floors.push_back(record);
    // The order matters later: build() stacks the floors upwards in it and takes the front one as
    // the base, and the loop below keeps the last floor that fits.
    std::sort(floors.begin(), floors.end(), [](const Ptr<TowerModel>& a, const Ptr<TowerModel>& b) {
        return a->getFloor() < b->getFloor();
    });
    floors_ = std::move(floors);
    // The opening floor is the saved game's, at most the ninth, and always one that exists.
    Archive* archive = Archive::getInstance();
    int wanted = std::min(archive ? archive->getTowerFloor() : 1, MaxOpeningFloor);
    // With floors 1, 2 and 4 and 3 wanted, this ends on 2. With floors 5 and 6 it takes 5, because
    // nothing is selected yet, and then passes over 6.
    for (const Ptr<TowerModel>& record : floors_)
        if (record->getFloor() <= wanted || !selected_) selected_ = record->getFloor();
    build();
    // update() has to run for the answer to a claim to be noticed.
    scheduleUpdate();
    return true;
}

// Makes all children anew, so node pointers taken before the call are stale and the column scrolls
// back to the selected floor.
void TowerLayer::rebuild() {
    removeAllChildren();
    build();
}

// Searches by number because floors may have gaps; null when there is no such floor.
Ptr<TowerModel> TowerLayer::floorRecord(int floor) const {
    for (const Ptr<TowerModel>& record : floors_)
        if (record->getFloor() == floor) return record;
    return nullptr;
}

// The floor the game has reached, or 1 without a game. At 5, floors 1 to 4 count as cleared and
// can be swept, 5 can be selected but not swept, and a tap on 6 does nothing.
int TowerLayer::highestFloor() const {
    Archive* archive = Archive::getInstance();
    return archive ? archive->getTowerFloor() : 1;
}

// Sets the device's clock against the stored time of the last claim, which came from the service.
// A stored day that is ahead of the device's counts as claimed.
bool TowerLayer::claimedToday() const {
    return !isLaterDay(int64_t(std::time(nullptr)), GlobalData::getInstance()->getPowerObtainTime());
}

void TowerLayer::build() {
    addChild(menu::sprite("tower_window.png"), 0, WindowTag_);
    if (Ptr<Button> cancel =
            menu::button("tower_cancel.png", menu::CloseSound, [this](Button*) { close(); })) {
        cancel->setPosition(menu::closeButtonPosition(*cancel));
        addChild(cancel, 2, CancelTag);
    }
    if (floors_.empty()) {
        addChild(menu::label(NoFloors, 28, menu::TextBrown), 1, EmptyTag);
        return;
    }
    GlobalData* account = GlobalData::getInstance();
    if (Ptr<Button> claimButton = menu::button(
            "tower_button_getEnergy.png", menu::PressSound, [this](Button*) { claim(); },
            Vec2(ClaimX, ClaimY))) {
        // Grey both after today's claim and while an answer is awaited, so a second request cannot
        // be sent by tapping again.
        bool grey = claimedToday() || isClaiming();
        claimButton->setEnabled(!grey);
        addChild(claimButton, 1, ClaimTag);
        if (grey) addChild(menu::sprite("tower_tips2.png", Vec2(ClaimX, ClaimY + TipRise)), 1, ClaimTipTag);
    }
    addChild(menu::button(
                 "tower_button_add.png", menu::PressSound,
                 [this](Button*) {
                     // Holds a Ptr to the layer, not the bare pointer the buttons use, because the
                     // market may call back after the layer was closed.
                     MiniMarketLayer::showPower([self = Ptr<TowerLayer>(this)] { self->rebuild(); });
                 },
                 Vec2(AddX, AddY)),
             1, AddTag);
    addChild(menu::label(std::to_string(account->getPower()), 24, menu::TextBrown, Vec2(PowerRight, AddY),
                         Vec2::ANCHOR_MIDDLE_RIGHT),
             1, PowerTag);
    // The floors stand on one another in a scrolled column over the backdrop, the base at the
    // bottom and plain storeys above the last floor; drawn at half size so that several floors
    // show at once.
    Ptr<Node> column = Node::create();
    Ptr<ScrollView> view = ScrollView::create(Size(ViewWidth, ViewHeight), column);
    Ptr<Sprite> backdrop = menu::sprite("tower_bg.png");
    backdrop->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    backdrop->setPosition(ViewWidth / 2, 0);
    column->addChild(backdrop, 0);
    // Height of the stack so far. A floor image 200 high takes 100 at half size: its centre is
    // placed 50 above top, and top then grows by 100.
    float top = 0;
    float selectedY = 0;
    for (const Ptr<TowerModel>& record : floors_) {
        int floor = record->getFloor();
        Ptr<TowerNode> node =
            TowerNode::create(floor, floor == floors_.front()->getFloor(), floor < highestFloor(),
                              1 / FloorScale, [this, scroll = view.get()](int tapped) {
                                  // A drag that happens to end on a floor is not a choice. The
                                  // view is captured as a bare pointer, since a Ptr held by a
                                  // floor inside the view would make the two own each other.
                                  if (!scroll->isTouchMoved()) buildSelectedTower(tapped);
                              });
        if (!node) break;
        Size size = node->getContentSize();
        node->setPosition(ViewWidth / 2, top + size.height * FloorScale / 2);
        // The selected floor is drawn larger, but the stacking goes by FloorScale throughout, so a
        // change of selection moves no neighbour.
        node->setScale(floor == selected_ ? SelectedScale : FloorScale);
        if (floor == selected_) {
            selectedY = node->getPositionY();
            node->buildSelected();
        }
        top += size.height * FloorScale;
        // The tag carries the floor number, which is how getFloorNode() finds the node again.
        column->addChild(node, 1, FirstFloorTag + floor);
    }
    // Four plain storeys crown the tower, then the sky with its clouds.
    for (int i = 0; i < CrownStoreys && !floors_.empty(); ++i) {
        Ptr<Sprite> storey = menu::sprite("tower_node.png");
        storey->setScale(FloorScale);
        storey->setPosition(ViewWidth / 2, top + storey->getContentSize().height * FloorScale / 2);
        top += storey->getContentSize().height * FloorScale;
        column->addChild(storey, 1);
    }
    // Never less than the height of the view, which also keeps the lower limit of the clamp below
    // from rising above 0.
    float height = std::max({top + SkyAbove, backdrop->getContentSize().height, ViewHeight});
    column->addChild(menu::sprite("tower_cloud1.png", Vec2(ViewWidth * 0.25f, height * 0.55f)), 2);
    column->addChild(menu::sprite("tower_cloud2.png", Vec2(ViewWidth * 0.75f, height * 0.8f)), 2);
    // The offset below is worked out from this size. In a column 1000 high it may run from 424 -
    // 1000 = -576 to 0: a floor at 500 gives 212 - 500 = -288, one at 50 gives 162 and is held at
    // 0.
    column->setContentSize(Size(ViewWidth, height));
    view->setContainer(column);
    view->setPosition(ViewX, ViewY);
    // The selected floor shows in the middle of the view, as far as the ends allow.
    view->setContentOffset(
        Vec2(0, std::clamp(ViewHeight / 2 - selectedY, ViewHeight - column->getContentSize().height, 0.f)));
    addChild(view, 1, FloorsTag);
    buildCard();
}

// Adds a card without removing an old one, so the caller clears CardTag or all children first.
void TowerLayer::buildCard() {
    Ptr<TowerModel> record = floorRecord(selected_);
    if (!record) return;
    Ptr<Node> card = Node::create();
    card->setPosition(CardX, CardY);
    card->addChild(menu::label(record->getName(), 26, menu::TextBrown, Vec2(NameX, NameY)), 1, NameTag);
    float headX = RewardX;
    for (int enemyId : record->getEnemies()) {
        Ptr<RoleModel> role = Config::getInstance()->getRole(enemyId);
        // Null for a missing role and for one that is not a CombatRoleModel. Either gets an empty
        // image path and still takes its place in the row.
        auto* fighter = dynamic_cast<CombatRoleModel*>(role.get());
        Ptr<Sprite> head = menu::sprite(fighter ? fighter->getCombatQueueHeadPath() : "", Vec2(headX, HeadY));
        head->setScale(0.8f);
        card->addChild(head, 1);
        headX += RewardStep;
    }
    card->addChild(menu::label("消灭所有敌人", 22, menu::TextBrown, Vec2(GoalX, GoalY)));
    int n = 0;
    // Rows of five, running downwards: the seventh item has n = 6, so it goes to column 1 of row
    // 1, at x 230 + 50 = 280 and y -105 - 50 = -155.
    for (int itemId : record->getItems()) {
        Ptr<ItemModel> item = Config::getInstance()->getItem(itemId);
        Ptr<Sprite> icon = menu::sprite(item ? item->getImagePath() : "",
                                        Vec2(RewardX + RewardStep * float(n % RewardsPerRow),
                                             RewardY - RewardStep * float(n / RewardsPerRow)));
        icon->setScale(0.7f);
        card->addChild(icon, 1);
        ++n;
    }
    GlobalData* account = GlobalData::getInstance();
    card->addChild(menu::label(std::to_string(SweepRules::ticketCount()) + "/1", 20, menu::TextBrown,
                               Vec2(TicketX, CountY)),
                   1, TicketTag);
    card->addChild(menu::label(std::to_string(account->getPower()) + "/" + std::to_string(record->getPower()),
                               20, menu::TextBrown, Vec2(PowerX, CountY)),
                   1, PowerLineTag);
    if (Ptr<Button> sweepButton = menu::button(
            "tower_button_rush.png", menu::PressSound, [this](Button*) { sweep(); }, Vec2(SweepX, SweepY))) {
        bool cleared = selected_ < highestFloor();
        sweepButton->setEnabled(cleared);
        card->addChild(sweepButton, 1, SweepTag);
        if (!cleared) card->addChild(menu::sprite("tower_tips.png", Vec2(SweepX, SweepY + TipRise)), 1);
    }
    if (Ptr<Button> startButton = menu::button(
            "tower_button_start.png", menu::PressSound, [this](Button*) { start(); },
            Vec2(SweepX + StartStep, SweepY))) {
        startButton->setEnabled(account->getPower() >= record->getPower());
        card->addChild(startButton, 1, StartTag);
    }
    addChild(card, 1, CardTag);
}

// Looks inside the scrolled column, since the floors are not direct children of the layer. Null
// when no column was built or the floor has no node.
Node* TowerLayer::getFloorNode(int floor) const {
    auto* view = getChildByTag<ScrollView>(FloorsTag);
    return view ? view->getContainer()->getChildByTag(FirstFloorTag + floor) : nullptr;
}

void TowerLayer::buildSelectedTower(int floor) {
    if (floor > highestFloor() || !floorRecord(floor)) return;
    // The party moves to the floor and its card replaces the other; the tower stays as scrolled.
    if (auto* previous = dynamic_cast<TowerNode*>(getFloorNode(selected_))) {
        previous->removeSelected();
        previous->setScale(FloorScale);
    }
    // Changed between the two lookups: the one above needs the old floor, and buildCard() below
    // reads the new one.
    selected_ = floor;
    if (auto* node = dynamic_cast<TowerNode*>(getFloorNode(floor))) {
        node->buildSelected();
        node->setScale(SelectedScale);
    }
    removeChildByTag(CardTag);
    buildCard();
}

// Null when the record's text is not JSON or does not parse as a battle. sweep() calls this just
// to learn whether the floor can be read.
Ptr<CombatEntity> TowerLayer::floorBattle(const TowerModel& record) {
    Ptr<JsonDocument> doc = parseJsonQuietly(record.getCombatJson());
    Ptr<CombatEntity> battle =
        doc ? CombatEntity::parse(doc->root(), "tower/" + std::to_string(record.getFloor())) : nullptr;
    if (battle) battle->setTowerFloor(record.getFloor());
    return battle;
}

void TowerLayer::start() {
    Ptr<TowerModel> record = floorRecord(selected_);
    GlobalData* account = GlobalData::getInstance();
    if (!record || account->getPower() < record->getPower()) return;
    // Read before the power is spent, so a floor that cannot be fought costs nothing.
    Ptr<CombatEntity> battle = floorBattle(*record);
    if (!battle) {
        MyMessageBox::show(NoFloors);
        return;
    }
    account->addPower(-record->getPower());
    account->save();
    GameScene* scene = gameScene();
    // Captures the scene and the battle but not the layer, which is closing when this runs.
    close(CallFunc::create([scene, battle] {
        if (scene) battle->exec(scene);
    }));
}

void TowerLayer::sweep() {
    Ptr<TowerModel> record = floorRecord(selected_);
    // The rewards go to the game being played: without one nothing is spent.
    Archive* archive = Archive::getInstance();
    if (!record || !archive || selected_ >= highestFloor()) return;
    GlobalData* account = GlobalData::getInstance();
    auto refresh = [self = Ptr<TowerLayer>(this)] { self->rebuild(); };
    // Power is looked at before tickets, so a player short of both is offered power first. Nothing
    // has been spent at this point.
    if (account->getPower() < record->getPower()) {
        MiniMarketLayer::showPower(refresh);
        return;
    }
    if (SweepRules::ticketCount() < 1) {
        MiniMarketLayer::showTicket(refresh);
        return;
    }
    // A floor whose battle cannot be read spends nothing.
    if (!floorBattle(*record) || !SweepRules::takeTicket()) return;
    // takeTicket() comes last in the test above, so an unreadable battle leaves the ticket in
    // place. The power is charged and saved before the rewards are made.
    account->addPower(-record->getPower());
    account->save();
    TowerRushLayer::generate(*record);
    rebuild();
}

void TowerLayer::claim() {
    if (isClaiming() || claimedToday()) return;
    answer_ = ServiceAnswer::create();
    rebuild();  // the claim button turns grey while the answer is awaited
    HttpUtils* http = HttpUtils::getInstance();
    if (!http) {
        // The empty text takes the usual way through update() and ends as a failed claim, which
        // also frees the button.
        answer_->store("");
        return;
    }
    // The callback holds the answer box and not the layer, so an answer that comes after the layer
    // has gone does not touch it.
    http->send(HttpUtils::Endpoint::TowerObtain, "",
               [box = answer_](const std::string& text) { box->store(text); });
}

void TowerLayer::update(float) {
    if (!answer_) return;
    std::optional<std::string> text = answer_->take();
    if (!text) return;
    // Cleared before the answer is handled, because the rebuild in there asks isClaiming() again
    // to colour the button.
    answer_ = nullptr;
    handleAnswer(*text);
}

void TowerLayer::handleAnswer(const std::string& text) {
    Ptr<JsonDocument> doc = text.empty() ? nullptr : parseJsonQuietly(text);
    // Empty or unreadable text leaves a root that is no object, so code and time stay unset and
    // nothing is paid.
    JsonValue root = doc ? doc->root() : JsonValue();
    std::optional<int64_t> code = root.isObject() ? ServiceAnswer::wholeNumber(root, "code") : std::nullopt;
    std::optional<int64_t> time = root.isObject() ? decimalTime(root) : std::nullopt;
    GlobalData* account = GlobalData::getInstance();
    // Only a well-formed answer of a new service day pays, and never beyond the tower's cap.
    bool pays = code && *code == 100 && time && isLaterDay(*time, account->getPowerObtainTime()) &&
                account->getPower() + ClaimPower <= PowerCap;
    // Paid in full or not at all: an account with less than ClaimPower of room under the cap gets
    // nothing, and its claim time stays, so it can claim again the same day once power was spent.
    if (pays) {
        account->addPower(ClaimPower);
        // The service's time is stored, not the device's, so the next answer is measured against
        // the same clock.
        account->setPowerObtainTime(*time);
        account->save();
    }
    // Needed after a refusal too, since the button was greyed for the wait.
    rebuild();
    MyMessageBox::show(pays ? Claimed : ClaimFailed);
}

}  // namespace lodestar
