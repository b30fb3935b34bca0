/*
 * Lays out the fusion side of the forge for one stone id, in a single pass: the upper half shows
 * the stone one id higher, the lower half the price, the owned count and the two buttons. Texts,
 * colours and button states are worked out while building and not updated later, so the owner
 * makes a new panel when the choice or the archive changes. The buttons do no forging or buying
 * themselves but pass the touch to the handlers.
 */
#include "menus/ForgeMaterialSynthesisPanel.h"

#include "core/Config.h"
#include "menus/MenuWidgets.h"
#include "menus/PackageCell.h"
#include "state/Archive.h"
#include "state/ForgeRules.h"

namespace lodestar {

namespace {
// From the panel's centre. Top: what fusion gives; bottom: what it takes.
constexpr float IconX = -185, IconY = 140, TextX = -120, NameY = 182, AboutY = 146, DescriptionY = 126;
constexpr float DescriptionWidth = 340, LineStep = 20;
constexpr float HeaderX = -235, HeaderY = 22, SlotX = -185, SlotY = -36, NeedY = -12, CostY = -40;
constexpr float CountX = -40, CountY = -92, AddX = 60, FuseX = 160, FuseY = -36;
constexpr float ExplainY = -136;
const Color4B CountBrown(121, 85, 51, 255);

// Anchored at the middle of the left edge, so lines given the same x start flush whatever their
// length.
Ptr<Label> text(const std::string& s, Vec2 at, const Color4B& colour = menu::TextBrown, float size = 18) {
    return menu::label(s, size, colour, at, Vec2::ANCHOR_MIDDLE_LEFT);
}
}  // namespace

Ptr<ForgeMaterialSynthesisPanel> ForgeMaterialSynthesisPanel::create(int stoneId, Handlers handlers) {
    return createWithInit<ForgeMaterialSynthesisPanel>(stoneId, std::move(handlers));
}

// The archive is checked once here; both build steps then use it unchecked.
bool ForgeMaterialSynthesisPanel::init(int stoneId, Handlers handlers) {
    if (!Archive::getInstance()) return false;
    stoneId_ = stoneId;
    handlers_ = std::move(handlers);
    buildResult();
    buildFusion();
    return true;
}

// The next grade is the stone with the following id. An id below the first stone has no result,
// and neither has the last stone, so both get the placeholder texts. The same happens when the
// archive gives no record for the next stone; its amount does not matter, as owning none of it is
// no bar.
void ForgeMaterialSynthesisPanel::buildResult() {
    Ptr<ItemModel> next = stoneId_ >= FirstStoneId && stoneId_ < LastStoneId
                              ? Config::getInstance()->getItem(stoneId_ + 1)
                              : nullptr;
    addChild(menu::sprite("system_item_box.png", Vec2(IconX, IconY)), 1);
    if (!next || !Archive::getInstance()->getUserItem(next.get())) {
        addChild(text("没有可以合成的物品", Vec2(TextX, NameY)), 1, ResultNameTag);
        addChild(text("物品说明", Vec2(TextX, AboutY)), 1);
        addChild(text("--无--", Vec2(TextX, DescriptionY)), 1, ResultTextTag);
        return;
    }
    addChild(text(next->getName(), Vec2(TextX, NameY), menu::TextBrown, 22), 1, ResultNameTag);
    addChild(menu::sprite(next->getImagePath(), Vec2(IconX, IconY)), 1, ResultIconTag);
    addChild(text("物品说明", Vec2(TextX, AboutY)), 1);
    // The description can wrap, so it hangs from its top edge and grows downwards. Its top is 126
    // + 20 / 2 = 136, half a line above the y where the one-line placeholder is centred, which
    // puts the first line at about the same height.
    if (Ptr<Label> about = menu::label(next->getDescription(), 16, menu::TextBrown,
                                       Vec2(TextX, DescriptionY + LineStep / 2), Vec2::ANCHOR_TOP_LEFT)) {
        about->setMaxLineWidth(DescriptionWidth);
        addChild(about, 1, ResultTextTag);
    }
}

void ForgeMaterialSynthesisPanel::buildFusion() {
    Archive* archive = Archive::getInstance();
    Ptr<ItemModel> stone = stoneId_ ? Config::getInstance()->getItem(stoneId_) : nullptr;
    // False for no stone and for the last grade. The last stone still shows its icon and owned
    // count, but its need and cost read as question marks.
    bool fusable = stone && stoneId_ < LastStoneId;
    int needed = synthesisStonesNeeded(*archive);
    addChild(text("融合铸石", Vec2(HeaderX, HeaderY), menu::TextBrown, 20), 1);
    addChild(menu::sprite("system_item_box.png", Vec2(SlotX, SlotY)), 1);
    if (stone) addChild(menu::sprite(stone->getImagePath(), Vec2(SlotX, SlotY)), 1, StoneSlotTag);
    // `getName()` is reached only when `fusable` holds, which implies a stone. The placeholder is
    // wrapped in `std::string` so that both branches have one type.
    addChild(
        text("需求：" + (fusable ? stone->getName() + " X " + std::to_string(needed) : std::string("？？？")),
             Vec2(TextX, NeedY)),
        1, NeedTag);
    addChild(
        text("花费：" + (fusable ? std::to_string(calculateSynthesisCost(stoneId_)) : std::string("？？？")),
             Vec2(TextX, CostY)),
        1, CostTag);

    addChild(menu::sprite("forge_textbox.png", Vec2(CountX, CountY)), 1);
    int owned = stone ? archive->getItemCount(stoneId_) : 0;
    // With a need of 3, owning 2 gives "2/3" in red and owning 3 gives "3/3" in brown. With no
    // stone chosen the owned part is 0.
    addChild(package_cell::amountLabel(std::to_string(owned) + "/" + std::to_string(needed),
                                       owned < needed ? menu::TextRed : CountBrown, Vec2(CountX, CountY),
                                       Vec2::ANCHOR_MIDDLE),
             2, CountTag);
    if (Ptr<Button> add = menu::button(
            "forge_button_add_s.png", menu::PressSound,
            [this](Button*) {
                // Calling an empty `std::function` throws, so a handler left unset is passed over.
                if (handlers_.add) handlers_.add();
            },
            Vec2(AddX, CountY))) {
        // Open to any chosen stone, the last grade included, although that one cannot be fused.
        add->setEnabled(stone != nullptr);
        addChild(add, 1, AddTag);
    }
    addChild(text("功能说明", Vec2(HeaderX, ExplainY), menu::TextBrown, 20), 1);
    addChild(text("将当前铸石融合成更高等级铸石。", Vec2(HeaderX, ExplainY - 30)), 1);

    if (Ptr<Button> fuse = menu::button(
            "system_equipment_word_compose.png", "sound48",
            [this](Button*) {
                if (handlers_.fuse) handlers_.fuse();
            },
            Vec2(FuseX, FuseY))) {
        // `fusable` is tested first, so the rule is not asked about a missing stone or the last
        // grade. The answer holds only until the archive changes.
        fuse->setEnabled(fusable && canSynthesize(*archive, stoneId_));
        addChild(fuse, 1, FuseTag);
    }
}

}  // namespace lodestar
