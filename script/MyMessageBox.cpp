/*
 * Builds notices and item lists from labels, usually over a stretched window, and closes them at a
 * tap or action. An operation adds its children to the box and finishes with open(), which puts
 * the box on the running scene; the plain notices all go through showMessage and the sized show.
 * dismiss() then removes the box and calls execEnd on entity_, which is how story steps and `then`
 * callbacks continue. Children are added and not replaced, so a box is meant for one operation.
 */
#include "script/MyMessageBox.h"

#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "models/MarketItem.h"
#include "platform/Label.h"
#include "platform/Scale9Sprite.h"
#include "platform/Sprite.h"
#include "script/CallFuncEntity.h"
#include "script/CompositeEntity.h"
#include "state/Character.h"
#include "state/Pet.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {

const Rect WindowInsets(20, 20, 3, 3);
constexpr float EmptyChestTextHeight = 70;
// Item rows: "获得"/"失去", the name, the count.
constexpr float RowHeight = 30, RowWordX = -105, RowWordWidth = 60, RowNameWidth = 150, RowCountX = 105;
// Learnt skills: who learnt on the left, the skill in orange on the right.
constexpr float SkillHalfWidth = 190, SkillX = 95;
const Color4B SkillColour(255, 134, 4, 255);
// The market's receipt.
constexpr float MarketFontSize = 18, MarketTextX = -85, MarketTextY = -5, MarketNoteDrop = 30;

Ptr<Label> text(const std::string& s, float width, float height, float size = MyMessageBox::FontSize) {
    return Label::createWithTTF(s, SysFont, size, Size(width, height), TextHAlignment::CENTER,
                                TextVAlignment::CENTER);
}

// A null node is skipped, so a missing picture or label leaves a gap while the rest of the box
// still appears.
void place(Node* parent, Ptr<Node> node, Vec2 at, int tag) {
    if (!node) return;
    node->setPosition(at);
    parent->addChild(std::move(node), 0, tag);
}

// Returns a reference, so the fallback for a role without a model has to be static.
const std::string& nameOf(const CombatRole& role) {
    static const std::string nobody;
    return role.getRoleModel() ? role.getRoleModel()->getName() : nobody;
}

}  // namespace

Ptr<MyMessageBox> MyMessageBox::create(Ptr<ExecutableEntity> entity) {
    return createWithInit<MyMessageBox>(std::move(entity));
}

bool MyMessageBox::init(Ptr<ExecutableEntity> entity) {
    entity_ = std::move(entity);
    holdAtlas(CommonAtlas);
    centreOnWindow();
    return true;
}

// `then` becomes the child of a composite step, which lets dismiss() treat it like any story step.
// An empty function gives a null entity, and dismissing only closes the box.
Ptr<MyMessageBox> MyMessageBox::show(const std::string& message, std::function<void()> then) {
    Ptr<MyMessageBox> box =
        create(then ? CompositeEntity::create(CallFuncEntity::create(std::move(then))) : nullptr);
    box->showMessage(message);
    return box;
}

void MyMessageBox::window(float width, float height) {
    if (Ptr<Scale9Sprite> w = Scale9Sprite::createWithSpriteFrameName("system_window_2.png", WindowInsets)) {
        w->setPreferredSize(Size(width, height));
        // The z-order of -1 keeps the window behind the labels, which place() adds at 0.
        addChild(w, -1, WindowTag);
    }
}

// A box that already has a parent stays where it is. With no running scene the box remains without
// a parent, which MessageResponseEntity::exec checks for.
void MyMessageBox::open() {
    if (!getParent()) addToRunningScene();
}

void MyMessageBox::show(const std::string& message, float width, float height) {
    window(width, height);
    place(this, text(message, width, height), Vec2(), TextTag);
    open();
}

void MyMessageBox::showMessage(const std::string& message) {
    show(message, WideWidth, LineHeight);
}

void MyMessageBox::showGainExp(const Character& member, int exp) {
    showMessage(nameOf(member) + "获得" + std::to_string(exp) + "经验");
}

void MyMessageBox::showLevelUp(const Character& member) {
    showMessage(nameOf(member) + "升至" + std::to_string(member.getAttribute(CharacterAttr::Level)) + "级");
}

void MyMessageBox::showGainEnergy(const Character& member, int energy) {
    showMessage(nameOf(member) + "获得" + std::to_string(energy) + "精元");
}

void MyMessageBox::showGainMoney(int money) {
    showMessage("获得" + std::to_string(money) + "金币");
}

void MyMessageBox::showEmptyChest() {
    window(NarrowWidth, LineHeight);
    place(this, text("宝箱里什么都没有", NarrowWidth, EmptyChestTextHeight), Vec2(), TextTag);
    open();
}

// The window is one row higher than the list, which leaves half a row free above and below. Three
// items give a height of 120.
void MyMessageBox::showItems(const std::vector<Ptr<UserItem>>& items, bool gained) {
    const float count = float(items.size());
    window(NarrowWidth, RowHeight * count + RowHeight);
    for (size_t i = 0; i < items.size(); ++i) {
        Ptr<Node> row = Node::create();
        const UserItem& item = *items[i];
        place(row.get(), text(gained ? "获得" : "失去", RowWordWidth, RowHeight), Vec2(RowWordX, 0), LeftTag);
        place(row.get(), text(item.getRecord()->getName(), RowNameWidth, RowHeight), Vec2(), TextTag);
        place(row.get(), text("x" + item.getAmountString(), RowWordWidth, RowHeight), Vec2(RowCountX, 0),
              RightTag);
        // Rows run downwards and are centred as a block: for three items the y values are 45 - 0 -
        // 15 = 30, then 0, then -30.
        place(this, row, Vec2(0, RowHeight / 2 * count - RowHeight * float(i) - RowHeight / 2),
              RowTag + int(i));
    }
    if (gained) LoadManager::getInstance()->playSoundEffect("sound38");
    open();
}

void MyMessageBox::showPetSkill(const Pet& pet, const PetSkill& skill) {
    LoadManager::getInstance()->playSoundEffect("sound30");
    window(WideWidth, LineHeight);
    place(this, text(nameOf(pet) + "习得技能", SkillHalfWidth, RowHeight), Vec2(-SkillX, 0), LeftTag);
    Ptr<Label> name = text(skill.getRecord()->getName(), SkillHalfWidth, RowHeight);
    // place() accepts null but setTextColor is called on the label itself, so it needs its own
    // check.
    if (name) name->setTextColor(SkillColour);
    place(this, name, Vec2(SkillX, 0), RightTag);
    open();
}

void MyMessageBox::showCharaterSkill(const Character& member, const UserSkill& skill) {
    LoadManager::getInstance()->playSoundEffect("sound30");
    window(WideWidth, LineHeight);
    SkillType type = skill.getRecord()->getType();
    // Any other type leaves the kind out, and the left text ends with "习得".
    const char* kind = type == SkillType::Magic ? "法术" : type == SkillType::Skill ? "武功" : "";
    place(this, text(nameOf(member) + "习得" + kind, SkillHalfWidth, RowHeight), Vec2(-SkillX, 0), LeftTag);
    Ptr<Label> name = text(skill.getRecord()->getName() + " " + std::to_string(skill.getLevel()) + "级",
                           SkillHalfWidth, RowHeight);
    if (name) name->setTextColor(SkillColour);
    place(this, name, Vec2(SkillX, 0), RightTag);
    open();
}

void MyMessageBox::showMarket(const MarketItem& item, int count) {
    // Takes the place of the window here. It is added first, so the labels, at the same z-order,
    // are drawn over it.
    place(this, Sprite::createWithSpriteFrameName("market_tip_successed.png"), Vec2(), PictureTag);
    // The number appears only above one: a count of 3 puts "3个" before the name, a count of 1 puts
    // nothing.
    std::string bought = "您成功购买了" + (count > 1 ? std::to_string(count) + "个" : "") + item.getName();
    auto line = [this](const std::string& words, float y, int tag) {
        if (Ptr<Label> label = Label::createWithTTF(words, SysFont, MarketFontSize)) {
            // Anchored at the left edge, so both lines start at the same x whatever their length.
            label->setAnchorPoint(Vec2(0, 0.5f));
            place(this, label, Vec2(MarketTextX, y), tag);
        }
    };
    line(bought, MarketTextY, TextTag);
    line("（游戏已自动存档）", MarketTextY - MarketNoteDrop, NoteTag);
    open();
}

// The box leaves the screen before the entity goes on, so a following step can open its own box
// without this one above or below it. `keep` protects entity_ after the removal, and the scene
// must be read while the box is still attached.
void MyMessageBox::dismiss() {
    Ptr<MyMessageBox> keep(this);
    Scene* scene = getScene();
    removeFromParent();
    if (entity_) entity_->execEnd(scene);
}

// The position does not matter: lifting the followed finger anywhere closes the box, while a
// cancelled touch leaves it open.
void MyMessageBox::touchEnded(const Vec2&) {
    dismiss();
}

}  // namespace lodestar
