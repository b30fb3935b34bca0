/*
 * Shows one pet at a time with its picture, battle button, experience, skills and figures, and
 * lets the player feed it. build() fixes the current pet and then calls buildPet(), buildInfo()
 * and buildFood(), which all rely on pet_. Changing the pet, the food or the battle state updates
 * the members or the pet first and then rebuilds the whole screen, so no label is adjusted in
 * place. The skill cards and the food chooser open as panels over the screen.
 */
#include "menus/PetLayer.h"

#include <algorithm>

#include "commerce/MiniMarketLayer.h"
#include "core/Config.h"
#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "menus/EquipmentPopupPanel.h"
#include "menus/MaterialChoosePanel.h"
#include "menus/MenuWidgets.h"
#include "menus/MoneyBar.h"
#include "menus/PackageCell.h"
#include "menus/PetSkillPopupPanel.h"
#include "state/Archive.h"
#include "state/PetCare.h"

namespace lodestar {

namespace {
// From the centre. Left: the picture with the name over it, the arrows beside it, the battle
// button on it and the experience under it. Right: the description and skills, then the details
// with the food.
constexpr float PhotoX = -300, PhotoY = -5, NamePlateY = 160, ArrowDx = 205;
constexpr float BattleY = -160, LimitY = -120, ExpY = -222, ExpLabelX = -470, ExpBarX = -240;
constexpr float ExpBarWidth = 369, ExpBarMinWidth = 10;
constexpr float RightX = 270, IntroY = 100, IntroWidth = 400, IntroHeight = 180;
constexpr float DescriptionWidth = 350, SkillY = 35, SkillStep = 80, SkillScale = 1.1f;
constexpr float InfoY = -145, FoodDy = -88, FoodSlotDx = -140, FeedDx = 120, FoodSlotSize = 84;
const Vec2 CoinsAt(170, 215), DiamondsAt(400, 215);
// A skill's card opens to the right of and above its icon.
constexpr float SkillCardDx = 175, SkillCardDy = 20;
const Color4B LevelBrown(108, 85, 62, 255);
const Color4B ExpGrey(132, 119, 106, 255);
// Words on the dark plates.
const Color4B TitleGold(255, 197, 65, 255);
constexpr const char* RefusedSound = "sound26";
constexpr const char* FeedSound = "sound15";

Ptr<Label> text(const std::string& s, Vec2 at, const Color4B& colour = menu::TextBrown, float size = 18,
                Vec2 anchor = Vec2::ANCHOR_MIDDLE_LEFT) {
    return menu::label(s, size, colour, at, anchor);
}
}  // namespace

Ptr<PetLayer> PetLayer::create() {
    return createWithInit<PetLayer>();
}

bool PetLayer::init() {
    // The Archive must exist before build(), which reads the pets from it without a check.
    if (!CommonLayer::init() || !Archive::getInstance()) return false;
    for (const char* atlas : Atlases)
        if (!useImage(atlas)) return false;
    build();
    return true;
}

void PetLayer::rebuild() {
    // Only the children go. index_ and food_ are members and survive, so the same pet and chosen
    // food are shown again.
    removeAllChildren();
    build();
}

void PetLayer::build() {
    const auto& pets = Archive::getInstance()->getPets();
    // The clamp keeps the index valid if the number of pets has shrunk: index 3 with three pets
    // becomes 2. The empty case is separate because the upper bound would be -1, below the lower
    // one.
    index_ = pets.empty() ? 0 : std::clamp(index_, 0, int(pets.size()) - 1);
    pet_ = pets.empty() ? nullptr : pets[size_t(index_)];

    addChild(menu::sprite("system_window.png"), 0, WindowTag);
    if (Ptr<Button> close =
            menu::button("system_cancel.png", menu::CloseSound, [this](Button*) { this->close(); })) {
        close->setPosition(menu::closeButtonPosition(*close));
        addChild(close, 2, CloseTag);
    }
    addChild(menu::sprite("system_titleBg_4.png", Vec2(0, menu::TitleY)), 1);
    addChild(menu::sprite("word_pet_title.png", Vec2(0, menu::TitleY)), 1, TitleTag);
    if (Ptr<MoneyBar> bar = MoneyBar::create(CoinsAt, DiamondsAt)) addChild(bar, 1, MoneyBarTag);
    if (Ptr<Label> hint = menu::hintLine()) addChild(hint, 1, HintTag);
    // Without a pet the window, title, money and hint remain, and the player can still close the
    // screen.
    if (!pet_) return;
    buildPet();
    buildInfo();
    buildFood();
}

void PetLayer::buildPet() {
    Archive* archive = Archive::getInstance();
    PetModel* record = pet_->getPetModel();
    addChild(menu::sprite("system_bg_2.png", Vec2(PhotoX, PhotoY)), 1);
    usePhoto(record->getPhoto());
    if (Ptr<Sprite> photo = Sprite::create(record->getPhoto())) {
        photo->setPosition(PhotoX, PhotoY);
        addChild(photo, 1, PhotoTag);
    }
    // With three pets `last` is 2, so the left arrow is grey at index 0 and the right one at index
    // 2; a single pet greys both.
    int last = int(archive->getPets().size()) - 1;
    if (Ptr<Button> left = menu::button(
            "pet_left.png", menu::PressSound, [this](Button*) { showPet(index_ - 1); },
            Vec2(PhotoX - ArrowDx, PhotoY))) {
        left->setEnabled(index_ > 0);
        addChild(left, 2, LeftTag);
    }
    if (Ptr<Button> right = menu::button(
            "pet_right.png", menu::PressSound, [this](Button*) { showPet(index_ + 1); },
            Vec2(PhotoX + ArrowDx, PhotoY))) {
        right->setEnabled(index_ < last);
        addChild(right, 2, RightTag);
    }
    addChild(menu::sprite("system_titleBg_2.png", Vec2(PhotoX, NamePlateY)), 2);
    // The name ends 10 left of the plate's centre and the level starts 10 right of it, so the gap
    // between them stays the same for a name of any length.
    addChild(text(record->getName(), Vec2(PhotoX - 10, NamePlateY), menu::TextBrown, 22,
                  Vec2::ANCHOR_MIDDLE_RIGHT),
             3, NameTag);
    addChild(text("Lv." + std::to_string(pet_->getAttribute(CharacterAttr::Level)),
                  Vec2(PhotoX + 10, NamePlateY), LevelBrown, 20),
             3, LevelTag);

    bool inWar = pet_->isInWar();
    if (Ptr<Button> battle = menu::button(
            inWar ? "system_pet_word_rest.png" : "system_pet_word_join.png", menu::PressSound,
            [this](Button*) { switchBattle(); }, Vec2(PhotoX, BattleY))) {
        // A pet already in battle can always be sent to rest; the limit matters only for joining.
        battle->setEnabled(inWar || canJoinWar(*archive, *pet_));
        addChild(battle, 2, BattleTag);
    }
    if (!inWar && !canJoinWar(*archive, *pet_))
        if (Ptr<Label> limit =
                text("最多参战" + std::to_string(archive->getAttribute(ArchiveAttr::PetMaxInWar)) + "只",
                     Vec2(PhotoX, LimitY), menu::TextRed, 20, Vec2::ANCHOR_MIDDLE)) {
            // A light rim keeps it readable over the picture.
            limit->enableOutline(Color4B::WHITE, 2);
            addChild(limit, 2, LimitTag);
        }

    // Experience.
    addChild(menu::sprite("pet_state_exp.png", Vec2(ExpLabelX, ExpY)), 1);
    addChild(menu::sprite("pet_Bar_Exp_bg.png", Vec2(ExpBarX, ExpY)), 1);
    int exp = pet_->getAttribute(CharacterAttr::Exp), maxExp = pet_->getAttribute(CharacterAttr::MaxExp);
    Ptr<Sprite> bar = menu::sprite("pet_Bar_Exp.png", Vec2(ExpBarX - ExpBarWidth / 2, ExpY));
    bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    // Experience 50 of 200 gives a width of 92.25 and scale 0.25. At 0 the bar is still 10 wide,
    // and above the maximum it stops at 369, though the text shows the true numbers. A maximum of
    // 0 skips the division.
    float width = maxExp > 0 ? ExpBarWidth * float(exp) / float(maxExp) : 0;
    bar->setScaleX(std::clamp(width, ExpBarMinWidth, ExpBarWidth) / ExpBarWidth);
    addChild(bar, 2, ExpBarTag);
    addChild(text(std::to_string(exp) + "/" + std::to_string(maxExp), Vec2(ExpBarX, ExpY), Color4B::WHITE, 16,
                  Vec2::ANCHOR_MIDDLE),
             3, ExpTag);
}

void PetLayer::buildInfo() {
    PetModel* record = pet_->getPetModel();
    Ptr<Sprite> intro = menu::sprite("pet_introductionBg.png", Vec2(RightX, IntroY));
    intro->setContentSize(Size(IntroWidth, IntroHeight));
    addChild(intro, 1);
    // The text's left edge is 270 - 200 + 20 = 90 and the top of the panel 100 + 90 = 190; the
    // title, description and skill icons are placed from these.
    float left = RightX - IntroWidth / 2 + 20, top = IntroY + IntroHeight / 2;
    addChild(menu::sprite("word_state_introductionPet.png", Vec2(left + 65, top - 22)), 2);
    if (Ptr<Label> about = text(record->getDescription(), Vec2(left, top - 44), menu::TextBrown, 17,
                                Vec2::ANCHOR_TOP_LEFT)) {
        about->setMaxLineWidth(DescriptionWidth);
        addChild(about, 2, DescriptionTag);
    }
    // Counts the icons really made, not the skills. One without a picture is skipped, leaving no
    // gap in the row or in the tags; the icons stand at x = 120, 200, 280 and so on.
    int i = 0;
    for (const auto& [id, skill] : pet_->getSkills()) {
        // This copy is captured by the callback and keeps the skill alive as long as its icon.
        Ptr<PetSkill> held = skill;
        Ptr<Button> icon = menu::button("pet_skill_" + std::to_string(id) + ".png", menu::PressSound, nullptr,
                                        Vec2(left + 30 + SkillStep * float(i), SkillY));
        if (!icon) continue;
        icon->setScale(SkillScale);
        // A plain pointer is enough, since the callback belongs to this very button; a counted one
        // would make the button hold itself alive. The callback is set after creation because it
        // needs this pointer.
        Button* at = icon.get();
        icon->setCallback([this, held, at](Button*) {
            showPanel(PetSkillPopupPanel::create(held, besideNode(*at, SkillCardDx, SkillCardDy)));
        });
        addChild(icon, 2, FirstSkillTag + i++);
    }

    // The details: spirit and speed now, and at the next level.
    addChild(menu::sprite("pet_info_window.png", Vec2(RightX, InfoY)), 1);
    Vec2 o(RightX, InfoY);
    addChild(menu::sprite("pet_info_bg.png", o + Vec2(0, 125)), 2);
    addChild(text("宠物详情", o + Vec2(0, 125), TitleGold, 20, Vec2::ANCHOR_MIDDLE), 3);
    addChild(text("［基本属性］", o + Vec2(-185, 90)), 2);
    int level = pet_->getAttribute(CharacterAttr::Level);
    // The two figures are gathered once and drawn by two loops, the first for the present values
    // and the second for the step to the next level.
    struct Line {
        CharacterAttr attr;
        int now, next, tag, nextTag;
    } lines[] = {{CharacterAttr::Spirit, pet_->getAttribute(CharacterAttr::Spirit),
                  pet_->calculateSpirit(level + 1), SpiritTag, NextSpiritTag},
                 {CharacterAttr::Speed, pet_->getAttribute(CharacterAttr::Speed),
                  pet_->calculateSpeed(level + 1), SpeedTag, NextSpeedTag}};
    for (int n = 0; n < 2; ++n) {
        const Line& line = lines[n];
        // The two columns lie at -95 and 95, evenly about the middle of the details window.
        float x = -95 + 190 * float(n);
        addChild(menu::sprite("system_wordbg_1.png", o + Vec2(x, 60)), 2);
        addChild(text(getAttrName(line.attr) + "  " + std::to_string(line.now), o + Vec2(x, 60),
                      Color4B::WHITE, 18, Vec2::ANCHOR_MIDDLE),
                 3, line.tag);
    }
    addChild(text("［下级能力］", o + Vec2(-185, 25)), 2);
    for (int n = 0; n < 2; ++n) {
        const Line& line = lines[n];
        float x = -95 + 190 * float(n);
        // The left side of the arrow is calculated for the current level, not taken from line.now,
        // so both sides come from the same formula, at level and level + 1.
        int now =
            line.attr == CharacterAttr::Spirit ? pet_->calculateSpirit(level) : pet_->calculateSpeed(level);
        addChild(text(getAttrName(line.attr) + " " + std::to_string(now), o + Vec2(x - 20, -5),
                      menu::TextBrown, 18, Vec2::ANCHOR_MIDDLE_RIGHT),
                 2);
        addChild(menu::sprite("pic_right.png", o + Vec2(x, -5)), 2);
        addChild(text(std::to_string(line.next), o + Vec2(x + 20, -5), menu::TextBrown, 18), 2, line.nextTag);
    }
}

void PetLayer::buildFood() {
    // The slot's centre is (270 - 140, -145 - 88) = (130, -233); the food's name and experience
    // are set to the right of it.
    Vec2 slotAt(RightX + FoodSlotDx, InfoY + FoodDy);
    Ptr<Button> slot =
        Button::createWithSize(Size(FoodSlotSize, FoodSlotSize), [this](Button*) { openFoodChooser(); });
    slot->setSoundName(LoadManager::audioPath(menu::PressSound));
    slot->setPosition(slotAt);
    Vec2 middle(FoodSlotSize / 2, FoodSlotSize / 2);
    // The slot opens the chooser whether filled or empty, so a chosen food can be exchanged for
    // another.
    if (food_) {
        slot->addChild(menu::sprite("pet_item_box.png", middle));
        slot->addChild(menu::sprite(food_->getRecord()->getImagePath(), middle));
        // Shows the amount owned against the one a feeding takes, such as 3/1, in red once none is
        // left.
        slot->addChild(package_cell::amountLabel(food_->getAmountString() + "/1",
                                                 food_->getAmount() > 0 ? menu::AmountBrown : menu::TextRed,
                                                 Vec2(FoodSlotSize - 14, 14)),
                       2, FoodAmountTag);
        addChild(text(food_->getRecord()->getName(), slotAt + Vec2(55, 15)), 2, FoodNameTag);
        addChild(text("EXP +" + std::to_string(foodExperience(*food_->getRecord())), slotAt + Vec2(55, -15),
                      ExpGrey),
                 2, FoodExpTag);
    } else {
        slot->addChild(menu::sprite("pet_refine_box1.png", middle));
    }
    addChild(slot, 2, FoodSlotTag);
    if (Ptr<Button> feed = menu::button(
            "system_pet_word_feed.png", FeedSound, [this](Button*) { this->feed(); },
            Vec2(RightX + FeedDx, InfoY + FoodDy))) {
        // Grey without a food, at amount 0, and at the pet's level cap.
        feed->setEnabled(canFeed(*pet_, food_.get()));
        addChild(feed, 2, FeedTag);
    }
}

void PetLayer::showPanel(Ptr<CommonLayer> panel) {
    // A panel that could not be made leaves the one already open in place.
    if (!panel) return;
    // Panels share one tag, so opening one replaces the last and two are never stacked.
    removeChildByTag(PanelTag);
    addChild(panel, TopZOrder, PanelTag);
}

void PetLayer::openFoodChooser() {
    std::vector<int> foods;
    // The foods have consecutive ids, so the list is simply PetFoodCount numbers counted from the
    // first.
    for (int i = 0; i < PetFoodCount; ++i)
        foods.push_back(FirstPetFoodId + i);
    showPanel(MaterialChoosePanel::create(MaterialChoosePanel::FoodLook, foods, [this](int slot, int id) {
        UserItem* food = Archive::getInstance()->getUserItem(Config::getInstance()->getItem(id).get());
        // A food the player has never held may have no entry, so null is treated like an amount of
        // 0.
        if (food && food->getAmount() > 0) {
            menu::playSound(menu::PressSound);
            // The rebuild inside removes all children, and the chooser, being one of them, goes
            // with it.
            refreshFood(food);
        } else {
            menu::playSound(RefusedSound);
            // Nothing is rebuilt on this path, so the chosen food stays as it was while the
            // quick-buy for that slot opens.
            MiniMarketLayer::showPetFood(slot);
        }
    }));
}

void PetLayer::showPet(int index) {
    // The index needs no check here because build() clamps it to the pets there are.
    index_ = index;
    rebuild();
}

void PetLayer::refreshFood(UserItem* food) {
    // The strong reference must be stored before the rebuild, as buildFood() draws the slot from
    // food_.
    food_ = Ptr<UserItem>(food);
    rebuild();
}

void PetLayer::feed() {
    // The order matters: the null checks protect the dereferences, and feedPet() comes last
    // because it does the feeding. If it refuses, the screen is left as it is.
    if (!pet_ || !food_ || !feedPet(*Archive::getInstance(), *pet_, *food_)) return;
    // A food that has run out is dropped before the rebuild, so the slot turns empty and the feed
    // button grey.
    if (food_->getAmount() <= 0) food_ = nullptr;
    rebuild();
}

void PetLayer::switchBattle() {
    if (!pet_) return;
    // The limit is asked again at the moment of the switch, and only for a pet about to join, so
    // resting is never blocked.
    if (!pet_->isInWar() && !canJoinWar(*Archive::getInstance(), *pet_)) return;
    pet_->setInWar(!pet_->isInWar());
    // The rebuild swaps the button's picture between join and rest and brings the limit text up to
    // date.
    rebuild();
}

}  // namespace lodestar
