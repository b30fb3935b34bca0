#include "menus/ForgeDetailPanel.h"

#include "core/Config.h"
#include "core/LoadManager.h"
#include "menus/EquipmentCard.h"
#include "menus/MenuWidgets.h"
#include "menus/PackageCell.h"
#include "platform/Animation.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "state/Archive.h"
#include "state/ForgeRules.h"

namespace lodestar {

namespace {
// From the panel's centre. Top: the piece; middle: strengthening; bottom: breaking.
constexpr float IconX = -185, IconY = 140, TextX = -120, NameY = 182, StarsY = 152, BasicY = 124;
constexpr float LineStep = 20, UsingY = 26, EnchantY = 88;
constexpr float HeaderX = -235, StrengthenHeaderY = 22, SlotX = -185, SlotY = -36;
constexpr float ChanceY = -12, CostY = -40, CheckX = -102, CheckY = -78, ButtonX = 160, StrengthenY = -36;
constexpr float BreakHeaderY = -112, BreakY = -166, BreakTextX = -120;
constexpr float SlotSize = 84, AmountInset = 16;
constexpr float FrameSeconds = 0.05f;
const Color4B BreakRed(250, 78, 78, 255);

Ptr<Animation> frames(std::initializer_list<std::pair<const char*, int>> runs) {
    Ptr<Animation> animation = Animation::create();
    for (const auto& [stem, count] : runs)
        for (int i = 1; i <= count; ++i)
            animation->addSpriteFrameWithName(std::string(stem) + std::to_string(i) + ".png");
    animation->setDelayPerUnit(FrameSeconds);
    return animation;
}

Ptr<Label> text(const std::string& s, Vec2 at, const Color4B& colour = menu::TextBrown, float size = 18) {
    return menu::label(s, size, colour, at, Vec2::ANCHOR_MIDDLE_LEFT);
}
}  // namespace

Ptr<ForgeDetailPanel> ForgeDetailPanel::create(const Selection& selection, Handlers handlers) {
    return createWithInit<ForgeDetailPanel>(selection, std::move(handlers));
}

bool ForgeDetailPanel::init(const Selection& selection, Handlers handlers) {
    if (!Archive::getInstance()) return false;
    selection_ = selection;
    handlers_ = std::move(handlers);
    buildPiece();
    buildStone();
    buildDecompose();
    return true;
}

Vec2 ForgeDetailPanel::starSpot(int index) const {
    return {TextX + StarStep * (float(index) + 0.5f), StarsY};
}

void ForgeDetailPanel::buildPiece() {
    const UserEquipment* piece = selection_.piece.get();
    if (!piece) {
        addChild(text("没有需要锻造的物品", Vec2(TextX, NameY)), 1, EmptyTag);
        addChild(text("基本属性", Vec2(TextX, BasicY)), 1);
        addChild(text("--无--", Vec2(TextX, BasicY - LineStep)), 1);
        return;
    }
    addChild(text(piece->getRecord()->getName(), Vec2(TextX, NameY), menu::TextBrown, 22), 1, NameTag);
    for (int i = 0; i < piece->getStar(); ++i) {
        Ptr<Sprite> star = menu::sprite("equipment_star1.png", starSpot(i));
        stars_.push_back(star.get());
        addChild(star, 1, StarsTag);
    }
    addChild(menu::sprite("system_item_box.png", Vec2(IconX, IconY)), 1);
    addChild(menu::sprite(piece->getRecord()->getImagePath(), Vec2(IconX, IconY)), 1, IconTag);
    if (piece->getCharacterId() != 0)
        addChild(menu::sprite("word_equipment_using.png", Vec2(IconX, IconY + UsingY)), 2);
    if (const UserEnchant* enchant = piece->getEnchant())
        addChild(
            menu::sprite("title_affix_" + std::to_string(enchant->getId()) + ".png", Vec2(IconX, EnchantY)),
            1);
    addChild(text("基本属性", Vec2(TextX, BasicY)), 1);
    equipment_card::addBasicLines(*this, *piece, Vec2(TextX, BasicY - LineStep / 2), LineStep);
}

void ForgeDetailPanel::buildStone() {
    Archive* archive = Archive::getInstance();
    const UserEquipment* piece = selection_.piece.get();
    const UserItem* stone = selection_.stone.get();
    addChild(text("铸入强化石", Vec2(HeaderX, StrengthenHeaderY), menu::TextBrown, 20), 1);

    Ptr<Button> slot = Button::createWithSize(Size(SlotSize, SlotSize), [this](Button*) {
        if (handlers_.stoneSlot) handlers_.stoneSlot();
    });
    slot->setSoundName(LoadManager::audioPath(menu::PressSound));
    slot->setPosition(SlotX, SlotY);
    Vec2 middle(SlotSize / 2, SlotSize / 2);
    if (stone) {
        slot->setUserObject(selection_.stone);
        slot->addChild(menu::sprite("system_item_box.png", middle));
        slot->addChild(menu::sprite(stone->getRecord()->getImagePath(), middle));
        slot->addChild(package_cell::amountLabel(stone->getAmountString() + "/1",
                                                 stone->getAmount() > 0 ? menu::AmountBrown : menu::TextRed,
                                                 Vec2(SlotSize - AmountInset, AmountInset)),
                       2);
    } else {
        slot->addChild(menu::sprite("system_refine_box1.png", middle));
    }
    addChild(slot, 1, StoneSlotTag);

    if (piece && stone) {
        addChild(text("成功概率：" + std::to_string(piece->calculateForgeProbability(*stone)) + "%",
                      Vec2(TextX, ChanceY)),
                 1, ChanceTag);
        addChild(text("花费：" + std::to_string(piece->calculateForgeCost()), Vec2(TextX, CostY)), 1,
                 CostTag);
    }

    // The blessing scroll's box.
    Ptr<Button> box = menu::button(
        "checkbox_1.png", menu::PressSound,
        [this](Button*) {
            if (handlers_.checkBox) handlers_.checkBox();
        },
        Vec2(CheckX, CheckY));
    if (box) {
        // Ticking without a scroll plays the refusal instead; the layer decides which.
        box->setSoundName("");
        if (selection_.blessed)
            box->addChild(menu::sprite(
                "check_1.png", Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2)));
        addChild(box, 1, CheckBoxTag);
    }
    addChild(text("祝福卷", Vec2(CheckX + 26, CheckY)), 1);
    addChild(text(std::to_string(archive->getItemCount(BlessingScrollId)) + "/1", Vec2(CheckX + 90, CheckY)),
             1, ScrollCountTag);

    UserItem* scroll = selection_.blessed
                           ? archive->getUserItem(Config::getInstance()->getItem(BlessingScrollId).get())
                           : nullptr;
    Ptr<Button> strengthen = menu::button(
        "system_equipment_word_strengthen.png", "sound48",
        [this](Button*) {
            if (handlers_.strengthen) handlers_.strengthen();
        },
        Vec2(ButtonX, StrengthenY));
    if (strengthen) {
        strengthen->setEnabled(piece && canStrengthen(*archive, *piece, stone, scroll));
        addChild(strengthen, 1, StrengthenTag);
    }
}

void ForgeDetailPanel::buildDecompose() {
    Archive* archive = Archive::getInstance();
    const UserEquipment* piece = selection_.piece.get();
    addChild(text("提炼强化石", Vec2(HeaderX, BreakHeaderY), menu::TextBrown, 20), 1);
    addChild(menu::sprite("system_item_box.png", Vec2(SlotX, BreakY)), 1);
    if (piece) {
        DecomposeYield yield = calculateDecompose(*piece);
        if (Ptr<ItemModel> stone = Config::getInstance()->getItem(yield.stoneId)) {
            addChild(menu::sprite(stone->getImagePath(), Vec2(SlotX, BreakY)), 1, DecomposeStoneTag);
            if (yield.amount > 1)
                addChild(package_cell::amountLabel(
                             std::to_string(yield.amount), menu::AmountBrown,
                             Vec2(SlotX + SlotSize / 2 - AmountInset, BreakY - SlotSize / 2 + AmountInset)),
                         2);
        }
    }
    addChild(text("-将无用装备分解-", Vec2(BreakTextX, BreakY), BreakRed), 1);
    Ptr<Button> decompose = menu::button(
        "system_equipment_word_decompose.png", "sound49",
        [this](Button*) {
            if (handlers_.decompose) handlers_.decompose();
        },
        Vec2(ButtonX, BreakY));
    if (decompose) {
        decompose->setEnabled(piece && canDecompose(*archive, *piece));
        addChild(decompose, 1, DecomposeTag);
    }
}

float ForgeDetailPanel::playStarChange(int starsNow) {
    int shown = getShownStars();
    Ptr<Sprite> spark = menu::sprite("action_base_1.png", starSpot(shown));
    addChild(spark, 3);
    Ptr<Animation> show =
        starsNow > shown ? frames({{"action_base_", 8}, {"action_successful_", 4}, {"equipment_star", 1}})
                         : frames({{"action_base_", 8}, {"action_failed_", 4}});
    if (starsNow > shown) {
        spark->runAction(Animate::create(show));  // the last frame is the new star: it stays
    } else {
        spark->runAction(Sequence::create(Animate::create(show), Hide::create()));
    }
    if (starsNow < shown && !stars_.empty()) {
        Sprite* last = stars_.back();
        stars_.pop_back();
        last->runAction(Animate::create(frames({{"action_failed_", 4}})));
        last->runAction(Sequence::create(DelayTime::create(4 * FrameSeconds), Hide::create()));
    }
    return float(show->getFrames().size()) * FrameSeconds;
}

}  // namespace lodestar
