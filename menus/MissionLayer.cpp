/*
 * Shows the mission log as a list of rows beside a detail area for the selected mission. Building
 * the screen reads the visible missions from the Archive, sorts them, makes a row for each and
 * then fills the detail. Touching a row changes the selection and replaces just the detail node,
 * while giving a mission up changes its status in the Archive and rebuilds the whole screen. Rows,
 * missions_ and selected_ share the same indices, so they have to be renewed together.
 */
#include "menus/MissionLayer.h"

#include <algorithm>

#include "core/Config.h"
#include "menus/MenuWidgets.h"
#include "menus/TextColumn.h"
#include "platform/Button.h"
#include "platform/Scene.h"
#include "script/OptionBox.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
// From the centre: the list on the left, the mission's text above its rewards on the right.
constexpr float ListX = -395, ListY = -20, ListViewHeight = 450;
constexpr float InfoX = 150, InfoY = 95, RewardX = 150, RewardY = -150;
constexpr float DetailLeft = -180, DetailTop = 230, DescriptionWidth = 600, RequirementX = 180;
constexpr float RewardFigureY = -110, RewardFigureStep = 170, RewardBoxY = -170, RewardBoxStep = 86;
constexpr float StampX = 420, StampY = 150, GiveUpX = 420, GiveUpY = -262;
constexpr float SelectionInset = 3, MarkX = 24, NameX = 48;
const Size SelectionSize(219, 44);
}  // namespace

Ptr<MissionLayer> MissionLayer::create() {
    return createWithInit<MissionLayer>();
}

bool MissionLayer::init() {
    // The Archive is checked once here because build() and buildDetail() use it without a null
    // check.
    if (!CommonLayer::init() || !Archive::getInstance()) return false;
    for (const char* atlas : Atlases)
        if (!useImage(atlas)) return false;
    build();
    return true;
}

void MissionLayer::rebuild() {
    removeAllChildren();
    build();
}

void MissionLayer::build() {
    // A rebuild runs this again on the same object, so the old missions must go first or they
    // would be listed twice.
    missions_.clear();
    for (const auto& [id, mission] : Archive::getInstance()->getVisibleMissions())
        missions_.push_back(mission);
    // The log is kept by id; the main story comes first.
    std::stable_sort(missions_.begin(), missions_.end(), [](const auto& a, const auto& b) {
        // Two missions of the same kind compare as equal, and the stable sort then leaves them in
        // id order. Side 3, main 5, side 7, main 9 become 5, 9, 3, 7.
        return a->getRecord()->isMain() && !b->getRecord()->isMain();
    });
    // The old index may lie beyond the end of a log that has become shorter, so the selection
    // returns to the first row.
    selected_ = 0;

    addChild(menu::sprite("system_window.png"), 0, WindowTag);
    if (Ptr<Button> close =
            menu::button("system_cancel.png", menu::CloseSound, [this](Button*) { this->close(); })) {
        close->setPosition(menu::closeButtonPosition(*close));
        addChild(close, 2, CloseTag);
    }
    addChild(menu::sprite("system_titleBg_4.png", Vec2(0, menu::TitleY)), 1, TitleBgTag);
    addChild(menu::sprite("word_mission_title.png", Vec2(0, menu::TitleY)), 1, TitleTag);
    addChild(menu::sprite("mission_list_bg.png", Vec2(ListX, ListY)), 0, ListBgTag);
    addChild(menu::sprite("mission_info_bg.png", Vec2(InfoX, InfoY)), 0, InfoBgTag);
    addChild(menu::sprite("mission_reward_bg.png", Vec2(RewardX, RewardY)), 0, RewardBgTag);

    std::vector<Ptr<Node>> rows;
    for (size_t i = 0; i < missions_.size(); ++i)
        rows.push_back(buildRow(i));
    if (Ptr<ScrollGrid> list = ScrollGrid::create(Size(RowWidth, ListViewHeight), Size(RowWidth, RowHeight),
                                                  1, std::move(rows))) {
        // The position is the view's lower left corner, worked back from its centre: (-395 - 110,
        // -20 - 225) = (-505, -245).
        list->setPosition(ListX - RowWidth / 2, ListY - ListViewHeight / 2);
        addChild(list, 1, ListTag);
    }
    // Rows are made unselected, so the first is lit here. This has to follow adding the list,
    // because showRowSelected() finds it through its tag.
    if (!missions_.empty()) showRowSelected(0, true);
    buildDetail();
    addChild(menu::hintLine(), 1, HintTag);
}

Ptr<Node> MissionLayer::buildRow(size_t index) {
    const MissionModel& record = *missions_[index]->getRecord();
    // The index is captured by value and stays right for the life of the row, since missions_
    // changes only in build(), which makes new rows.
    Ptr<Button> row = Button::createWithSize(Size(RowWidth, RowHeight), [this, index](Button*) {
        // select() ignores the current row too, but checking here also keeps the sound from
        // playing.
        if (int(index) == selected_) return;
        menu::playSound(menu::CloseSound);
        select(int(index));
    });
    auto selection = LayerColor::create(SelectionColour, SelectionSize.width, SelectionSize.height);
    // The strip is centred in the row's height: (48 - 44) / 2 leaves 2 units below and above it.
    selection->setPosition(SelectionInset, (RowHeight - SelectionSize.height) / 2);
    selection->setVisible(false);
    row->addChild(selection, 0, RowSelectionTag);
    if (record.isMain())
        row->addChild(menu::sprite("mission_main_mark.png", Vec2(MarkX, RowHeight / 2)), 1, RowMarkTag);
    row->addChild(
        menu::label(record.getName(), 20, TextColour, Vec2(NameX, RowHeight / 2), Vec2::ANCHOR_MIDDLE_LEFT),
        1, RowNameTag);
    return row;
}

void MissionLayer::showRowSelected(size_t index, bool selected) {
    // The list is missing if its grid could not be made, and the cell may be missing as well; in
    // both cases there is nothing to recolour.
    Node* row = getList() ? getList()->getCell(index) : nullptr;
    if (!row) return;
    row->getChildByTag(RowSelectionTag)->setVisible(selected);
    if (auto* name = row->getChildByTag<Label>(RowNameTag))
        name->setTextColor(selected ? Color4B::WHITE : TextColour);
}

void MissionLayer::select(int index) {
    if (index < 0 || size_t(index) >= missions_.size() || index == selected_) return;
    // The old row must be unlit before selected_ is overwritten, as that is the only record of
    // which row is lit.
    showRowSelected(size_t(selected_), false);
    selected_ = index;
    showRowSelected(size_t(selected_), true);
    buildDetail();
}

void MissionLayer::buildDetail() {
    // Everything that depends on the selection hangs under one node, so removing that node clears
    // the previous mission's texts, boxes and buttons at once.
    removeChildByTag(DetailTag);
    Ptr<Node> detail = Node::create();
    addChild(detail, 1, DetailTag);
    if (missions_.empty()) {
        detail->addChild(menu::label("暂无任务", 22, TextColour, Vec2(InfoX, InfoY)), 1, EmptyTag);
        return;
    }
    // selected_ is a valid index here: the empty log has returned above, build() sets it to 0 and
    // select() checks the range.
    const UserMission& mission = *missions_[size_t(selected_)];
    const MissionModel& record = *mission.getRecord();
    Archive* game = Archive::getInstance();
    Config* config = Config::getInstance();

    TextColumn column(detail.get(), DetailLeft, DetailTop);
    column.add(record.getChapter(), 25, TitleColour, 0, ChapterTag);
    column.add(record.getName(), 22, TitleColour, 0, NameTag);
    column.add(record.getDescription(), 20, TextColour, DescriptionWidth, DescriptionTag);
    // What it asks for: items in the package, then kills counted for this mission.
    int line = 0;
    // Each requirement uses two tags, the name at 100 + 2 * line and its count one higher, so the
    // third line has 104 and 105. Fifty lines fit before the reward items' tags begin at 200.
    auto requirement = [&](const std::string& name, int have, int need) {
        Label* row = column.add(name, 20, TextColour, 0, FirstRequirementTag + 2 * line);
        // The count takes its height from the name's label, so the two stay level however far the
        // description has pushed the column down.
        if (row)
            detail->addChild(menu::label(std::to_string(have) + "/" + std::to_string(need), 20, TextColour,
                                         Vec2(RequirementX, row->getPositionY()), Vec2::ANCHOR_TOP_RIGHT),
                             1, FirstRequirementTag + 2 * line + 1);
        ++line;
    };
    for (const auto& [itemId, amount] : record.getItemRequired()) {
        Ptr<ItemModel> item = config->getItem(itemId);
        // An item the Config does not know is listed by its id as text, so the requirement still
        // shows; enemies below are treated the same way.
        requirement(item ? item->getName() : std::to_string(itemId), game->getItemCount(itemId), amount);
    }
    for (const auto& [enemyId, amount] : record.getEnemyRequired()) {
        Ptr<RoleModel> enemy = config->getRole(enemyId);
        requirement(enemy ? enemy->getName() : std::to_string(enemyId), mission.getEnemyAmount(enemyId),
                    amount);
    }

    // Rewards: experience, coins, a third figure the log always shows as 0, then the items.
    float figureLeft = RewardX - 330;
    const std::pair<const char*, int> figures[] = {{"经验：", record.getRewardExp()},
                                                   {"铜钱：", record.getRewardMoney()}};
    // The tag is counted up along with the figures, which relies on MoneyTag following ExpTag
    // directly in the enum. The captions start at x = -180 and -10, leaving 160 for the third
    // figure.
    int tag = ExpTag;
    for (const auto& [caption, value] : figures) {
        detail->addChild(menu::label(caption + std::to_string(value), 20, TextColour,
                                     Vec2(figureLeft, RewardFigureY), Vec2::ANCHOR_MIDDLE_LEFT),
                         1, tag++);
        figureLeft += RewardFigureStep;
    }
    detail->addChild(
        menu::label("0", 20, TextColour, Vec2(figureLeft, RewardFigureY), Vec2::ANCHOR_MIDDLE_LEFT), 1,
        ThirdFigureTag);
    float boxX = RewardX - 300;
    int box = 0;
    for (const ItemGrant& grant : record.getRewardItems()) {
        // Boxes run rightwards from x = 150 - 300 = -150 in steps of 86, so the second is at -64
        // and the third at 22.
        Ptr<Sprite> frame =
            menu::sprite("system_mission_box.png", Vec2(boxX + RewardBoxStep * float(box), RewardBoxY));
        Size size = frame->getContentSize();
        // A grant without an item still gets its empty box and takes up a place in the row.
        if (grant.item)
            frame->addChild(menu::sprite(grant.item->getImagePath(), Vec2(size.width / 2, size.height / 2)));
        // A single item shows no number; the amount is drawn from 2 upwards.
        if (grant.amount > 1)
            if (Ptr<Label> amount = menu::label(std::to_string(grant.amount), 18, Color4B::WHITE,
                                                Vec2(size.width - 6, 6), Vec2::ANCHOR_BOTTOM_RIGHT)) {
                amount->enableOutline(menu::AmountBrown, 2);
                frame->addChild(amount, 1);
            }
        detail->addChild(frame, 1, FirstRewardItemTag + box++);
    }

    if (game->getMissionStatus(record.getId()) == MissionReady)
        detail->addChild(menu::sprite("word_complete.png", Vec2(StampX, StampY)), 2, CompleteTag);
    if (!record.isMain()) {
        // The id is copied for the callback, so the button does not depend on a reference into the
        // mission's record.
        int id = record.getId();
        detail->addChild(menu::button(
                             "system_equipment_word_giveUp.png", menu::PressSound,
                             [this, id](Button*) { askGiveUp(id); }, Vec2(GiveUpX, GiveUpY)),
                         1, GiveUpTag);
    }
}

void MissionLayer::askGiveUp(int missionId) {
    // The confirmation holds a strong reference, so the screen still exists when the answer comes,
    // even if it has been closed in the meantime.
    Ptr<MissionLayer> self(this);
    OptionBox::confirm([self, missionId] {
        // The status must change before the rebuild, which reads the log from the Archive again.
        Archive::getInstance()->changeMissionStatus(missionId, MissionNone);
        self->rebuild();
    })->showGiveUpMission();
}

}  // namespace lodestar
