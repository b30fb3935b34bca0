/*
 * Draws the card of one talent from the hero's present state and lets the player learn the next
 * level from it. init refuses input that rebuild could not draw, and rebuild lays out the whole
 * card from nothing, so no child carries over from one state to the next. Closing is spread over
 * one touch: its start outside the frame only hides the card, and its end or cancel closes it.
 */
#include "menus/TalentPopupPanel.h"

#include <algorithm>

#include "menus/MenuWidgets.h"
#include "menus/TextColumn.h"

namespace lodestar {

namespace {
constexpr float Inset = 30, TopInset = 22, LearnY = -155;

std::string levelName(const TalentModel& talent, int level) {
    return talent.getName() + std::to_string(level) + "级";
}

// "A2级或B1级": the talents any one of which opens the level.
std::string parentsLine(Character& hero, const TalentLevelModel& level) {
    std::string line;
    for (const auto& [id, needed] : level.getParents()) {
        Ptr<TalentModel> parent = hero.getCharacterModel()->getTalent(id);
        line += (line.empty() ? "" : "或") + (parent ? parent->getName() : std::to_string(id)) +
                std::to_string(needed) + "级";
    }
    return line;
}
}  // namespace

Ptr<TalentPopupPanel> TalentPopupPanel::create(Ptr<Character> hero, Ptr<TalentModel> talent,
                                               std::function<void()> learnt) {
    return createWithInit<TalentPopupPanel>(std::move(hero), std::move(talent), std::move(learnt));
}

bool TalentPopupPanel::init(Ptr<Character> hero, Ptr<TalentModel> talent, std::function<void()> learnt) {
    // A talent without levels is refused because rebuild reads level 1 at once; hero_ and talent_
    // are used unchecked from here on.
    if (!hero || !talent || talent->getLevelCount() == 0 || !PopupPanel::init(false)) return false;
    hero_ = std::move(hero);
    talent_ = std::move(talent);
    learnt_ = std::move(learnt);
    rebuild();
    return true;
}

void TalentPopupPanel::rebuild() {
    removeAllChildren();
    int level = hero_->getTalentLevel(talent_->getId());
    // An unlearnt talent is presented as its level 1: level 0 gives shown 1 and next 1, level 2
    // gives shown 2 and next 3.
    int shown = std::max(level, 1);
    // Kept for the whole build: 0 enables the button, 2 marks the cost as unmet and 3 marks the
    // parents.
    answer_ = hero_->canLearnTalent(*talent_);
    bool top = level >= talent_->getLevelCount();

    Ptr<Sprite> frame = menu::sprite("system_popupWindow_talent.png");
    addChild(frame, 0, FrameTag);
    TextColumn column(this, -Width / 2 + Inset, Height / 2 - TopInset);
    Label* name = column.add(levelName(*talent_, shown), 22, NameColour, 0, NameTag);
    // The name's y is the top edge of the first line, so the kind, anchored at its top right,
    // shares that line without moving the column.
    if (name) {
        Ptr<Label> kind = menu::label(talent_->isPassive() ? "被动" : "主动", 22, KindColour,
                                      Vec2(Width / 2 - Inset, name->getPositionY()), Vec2::ANCHOR_TOP_RIGHT);
        addChild(kind, 1, KindTag);
    }
    column.add(talent_->getLevel(shown)->getDescription(), 20, level >= 1 ? LitColour : DimColour,
               DescriptionWidth, DescriptionTag);
    column.add(menu::sprite("system_talent_bar.png"), 10);
    // At level 0 the text above already describes the level to be learnt, so this part would
    // repeat it.
    if (level >= 1) {
        column.add("下一等级：", 20, LitColour);
        if (top) {
            column.add("已满级", 20, LitColour, 0, NextTag);
        } else {
            column.add(levelName(*talent_, shown + 1), 20, NameColour, 0, NextTag);
            column.add(talent_->getLevel(shown + 1)->getDescription(), 20, DimColour, DescriptionWidth,
                       NextDescriptionTag);
        }
    }
    if (!top) {
        Ptr<TalentLevelModel> next = talent_->getLevel(level + 1);
        column.add("学习条件：", 20, LitColour);
        column.add("消耗" + std::to_string(next->getCost()) + "个天赋点", 20,
                   answer_ == 2 ? UnmetColour : LitColour, 0, CostTag);
        column.add(parentsLine(*hero_, *next), 20, answer_ == 3 ? UnmetColour : LitColour, ParentsWidth,
                   ParentsTag);
    }
    if (Ptr<Button> button = menu::button(
            "system_talent_word_learn.png", LearnSound, [this](Button*) { learn(); }, Vec2(0, LearnY))) {
        button->setEnabled(answer_ == 0);
        addChild(button, 1, LearnTag);
    }
}

bool TalentPopupPanel::onTouchBegan(Touch* touch, Event*) {
    // Inside the card a touch does nothing; outside it the card goes at once. The card leaves the
    // tree when the finger does: the touch in progress still belongs to it.
    if (!getFrame()->hitTest(touch->getLocation())) setVisible(false);
    return true;
}

void TalentPopupPanel::onTouchEnded(Touch*, Event*) {
    if (!isVisible()) close();
}

void TalentPopupPanel::onTouchCancelled(Touch*, Event*) {
    if (!isVisible()) close();
}

// The hero changes first, so that rebuild and then the tree read the new level.
void TalentPopupPanel::learn() {
    hero_->learnTalent(*talent_);
    rebuild();
    if (learnt_) learnt_();
}

}  // namespace lodestar
