/*
 * Shows a hero's acupoint chart on the right with one side panel next to it, and passes events
 * between the two. A tap or a gained level on the chart comes back through callbacks and rebuilds
 * the detail side, while a move picked on the moves side goes the other way and lights its
 * acupoints on the chart. Both sides live under SideTag, so one replaces the other. The chart has
 * to be a child before a side is built, because both paths look it up by tag.
 */
#include "menus/AcupointLayer.h"

#include "menus/MenuWidgets.h"
#include "menus/MoneyBar.h"

namespace lodestar {

namespace {
// The coins left of the screen's title, the diamonds right of it.
const Vec2 CoinsAt(-340, 245), DiamondsAt(320, 245);
}  // namespace

Ptr<AcupointLayer> AcupointLayer::create() {
    return createWithInit<AcupointLayer>();
}

bool AcupointLayer::init() {
    // The atlases come before the base init, which already builds the right side and needs their
    // pictures.
    for (const char* atlas : Atlases)
        if (!useImage(atlas)) return false;
    return CharacterListLayer::init();
}

void AcupointLayer::buildControls() {
    addChild(menu::sprite("word_skill_title.png", Vec2(0, menu::TitleY)), 1, ScreenTitleTag);
    if (Ptr<MoneyBar> bar = MoneyBar::create(CoinsAt, DiamondsAt)) addChild(bar, 1, MoneyBarTag);
    // The tabs play no sound.
    if (Ptr<Button> inner = Button::create("button_xinfa.png", [this](Button*) {
            side_ = Side::Detail;
            if (AcupointPracticePanel* chart = getChart()) {
                // Brings back the glow of the selected acupoint and the practice button, which the
                // moves side had switched off.
                chart->showSkillAcupoints(nullptr);
                buildAcupointDetailPanel(chart->getSelectedIndex());
            }
        })) {
        inner->setPosition(InnerArtsTabX, TabY);
        addChild(inner, 1, InnerArtsTabTag);
    }
    // No call to the chart is needed here: the new panel reports its selected move while it is
    // being built.
    if (Ptr<Button> moves =
            Button::create("button_zhaoshi.png", [this](Button*) { buildAcupointSkillPanel(); })) {
        moves->setPosition(MovesTabX, TabY);
        addChild(moves, 1, MovesTabTag);
    }
    addChild(menu::hintLine(), 1, HintTag);
}

void AcupointLayer::clearRight() {
    // Title, money bar, tabs and hint stay when the hero changes; only a rebuild of the screen
    // removes them.
    removeChildByTag(ChartTag);
    removeChildByTag(SideTag);
}

void AcupointLayer::buildRight() {
    // The screen's own controls come with the first right side after the base was (re)built.
    if (!getChildByTag(ScreenTitleTag)) buildControls();
    Character* hero = getSelectedMember();
    if (!hero) return;
    AcupointPracticePanel::Callbacks callbacks;
    callbacks.selected = [this](int index) {
        // Kept here because the chart is thrown away with its hero; the next hero's chart starts
        // at the same index.
        chartIndex_ = index;
        buildAcupointDetailPanel(index);
    };
    callbacks.practised = [this](int index) { buildAcupointDetailPanel(index); };
    Ptr<AcupointPracticePanel> chart =
        AcupointPracticePanel::create(Ptr<Character>(hero), chartIndex_, callbacks);
    if (!chart) return;
    addChild(chart, 1, ChartTag);
    if (side_ == Side::Detail)
        buildAcupointDetailPanel(chartIndex_);
    else
        buildAcupointSkillPanel();
}

void AcupointLayer::buildAcupointDetailPanel(int acupointIndex) {
    side_ = Side::Detail;
    // The old side goes first, so a missing acupoint leaves the place empty instead of showing
    // stale details.
    removeChildByTag(SideTag);
    markTabs();
    AcupointPracticePanel* chart = getChart();
    AcupointModel* acupoint = chart ? chart->getAcupoint(acupointIndex) : nullptr;
    if (!acupoint) return;
    if (Ptr<AcupointDetailPanel> detail =
            AcupointDetailPanel::create(Ptr<Character>(getSelectedMember()), Ptr<AcupointModel>(acupoint))) {
        detail->setPosition(SideX, SideY);
        addChild(detail, 1, SideTag);
    }
}

void AcupointLayer::buildAcupointSkillPanel() {
    side_ = Side::Moves;
    removeChildByTag(SideTag);
    markTabs();
    if (!getSelectedMember()) return;
    // The callback already runs inside create, before the panel is a child, so it may use the
    // chart but not getSkillPanel.
    if (Ptr<AcupointSkillPanel> moves =
            AcupointSkillPanel::create(Ptr<Character>(getSelectedMember()),
                                       [this](const SkillModel* skill) { showSkillAcupoints(skill); })) {
        moves->setPosition(SideX, SideY);
        addChild(moves, 1, SideTag);
    }
}

void AcupointLayer::showSkillAcupoints(const SkillModel* skill) {
    if (AcupointPracticePanel* chart = getChart()) chart->showSkillAcupoints(skill);
}

void AcupointLayer::markTabs() {
    bool detail = side_ == Side::Detail;
    if (auto* inner = getChildByTag<Sprite>(InnerArtsTabTag))
        inner->setSpriteFrame(detail ? "button_xinfa.png" : "button_xinfa_unselected.png");
    if (auto* moves = getChildByTag<Sprite>(MovesTabTag))
        moves->setSpriteFrame(detail ? "button_zhaoshi_unselected.png" : "button_zhaoshi.png");
}

}  // namespace lodestar
