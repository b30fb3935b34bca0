/*
 * Draws a hero's acupoints as a chain of buttons and spends the hero's practice on the selected
 * one. The vectors for acupoints, sprites and lines are filled once in init and read by index
 * afterwards, with lines shifted by one because the first acupoint has none. A tap moves the
 * selection, resets the glow and then tells the owner; the practice button raises the level
 * through the hero, redraws the greys and then tells the owner. Showing a move borrows the glow
 * for its required acupoints without changing the selection.
 */
#include "menus/AcupointPracticePanel.h"

#include <array>
#include <cmath>

#include "menus/MenuWidgets.h"
#include "platform/Animation.h"

namespace lodestar {

namespace {
// Each hero's chart, from the screen's centre: the acupoints zig-zag down the left half so that
// every name fits under its acupoint.
using Chart = std::array<Vec2, AcupointPracticePanel::AcupointCount>;
// Rows are 40 apart and a name hangs 37 below its acupoint, so it is almost level with the next
// one: the first name is at 93, the second acupoint at 90. Neighbours therefore need clearly
// different x values; the closest pair here is 80 apart.
const std::array<Chart, 3> Charts = {{
    {Vec2(-190, 130), Vec2(-300, 90), Vec2(-110, 50), Vec2(-280, 10), Vec2(-90, -30), Vec2(-260, -70),
     Vec2(-120, -110), Vec2(-200, -150)},
    {Vec2(-100, 130), Vec2(-260, 90), Vec2(-150, 50), Vec2(-310, 10), Vec2(-120, -30), Vec2(-240, -70),
     Vec2(-90, -110), Vec2(-280, -150)},
    {Vec2(-280, 130), Vec2(-130, 90), Vec2(-320, 50), Vec2(-170, 10), Vec2(-60, -30), Vec2(-210, -70),
     Vec2(-330, -110), Vec2(-150, -150)},
}};
constexpr float TitleX = -190, TitleY = 185, TitleLevelGap = 12, NameBelow = 37;
constexpr float PracticeX = -40, PracticeY = -215, LineThickness = 4;
const Color4B NameColour(121, 85, 51, 255);
const Color4B LevelColour(108, 85, 62, 255);

const Chart& chartOf(int heroId) {
    // An id outside 1 to 3 gets the first chart, so the index stays inside the table.
    return Charts[size_t(heroId >= 1 && heroId <= 3 ? heroId - 1 : 0)];
}
}  // namespace

Ptr<AcupointPracticePanel> AcupointPracticePanel::create(Ptr<Character> hero, int selected,
                                                         Callbacks callbacks) {
    return createWithInit<AcupointPracticePanel>(std::move(hero), selected, std::move(callbacks));
}

bool AcupointPracticePanel::init(Ptr<Character> hero, int selected, Callbacks callbacks) {
    if (!hero || !Node::init()) return false;
    hero_ = std::move(hero);
    callbacks_ = std::move(callbacks);
    // An index outside the chain falls back to the first acupoint, which keeps selected_ valid for
    // the lookups below.
    selected_ = selected >= 0 && selected < AcupointCount ? selected : 0;

    addChild(menu::sprite("system_titleBg_2.png", Vec2(TitleX, TitleY)), 0, TitleTag);
    Ptr<Label> name = menu::label(hero_->getCharacterModel()->getName(), 22, NameColour, Vec2(TitleX, TitleY),
                                  Vec2::ANCHOR_MIDDLE_RIGHT);
    // The name ends at the title's centre and the level starts 12 to the right of it, so names of
    // different length never run into the level.
    Ptr<Label> level =
        menu::label("Lv." + std::to_string(hero_->getAttribute(CharacterAttr::Level)), 22, LevelColour,
                    Vec2(TitleX + TitleLevelGap, TitleY), Vec2::ANCHOR_MIDDLE_LEFT);
    if (!name || !level) return false;
    addChild(name, 1, NameTag);
    addChild(level, 1, LevelTag);

    const Chart& chart = chartOf(hero_->getId());
    for (int k = 0; k < AcupointCount; ++k) {
        int id = acupointId(hero_->getId(), k);
        // A missing acupoint is stored as null rather than skipped, so that index k means the same
        // acupoint in every vector.
        acupoints_.push_back(hero_->getCharacterModel()->getAcupoint(id));
        if (k > 0) {
            Vec2 from = chart[size_t(k - 1)], to = chart[size_t(k)];
            // The line picture is centred between two acupoints, stretched to their distance and
            // turned. For hero 1 and k = 1 it goes from (-190, 130) to (-300, 90): centre (-245,
            // 110), length about 117, and atan2 gives about -160 degrees, so the rotation is 160.
            Ptr<Sprite> line = menu::sprite("acupoint_line.png", (from + to) * 0.5f);
            Size size = line->getContentSize();
            Vec2 d = to - from;
            if (size.width > 0)
                line->setScale(std::hypot(d.x, d.y) / size.width, LineThickness / size.height);
            // The engine turns clockwise.
            line->setRotation(-std::atan2(d.y, d.x) * 180 / float(M_PI));
            lines_.push_back(line.get());
            addChild(line, 0, FirstLineTag + k);
        }
        Ptr<Button> sprite = menu::button(
            "acupoint_" + std::to_string(id) + ".png", SelectSound, [this, k](Button*) { select(k); },
            chart[size_t(k)]);
        // One missing button fails the whole panel, since showLevels indexes sprites_ without a
        // check.
        if (!sprite) return false;
        sprites_.push_back(sprite.get());
        addChild(sprite, 2, FirstAcupointTag + k);
        Vec2 under = chart[size_t(k)] - Vec2(0, NameBelow);
        addChild(menu::sprite("AcupointName_bg.png", under), 1);
        addChild(menu::label(acupoints_.back() ? acupoints_.back()->getName() : "", 20, NameColour, under), 1,
                 FirstNameTag + k);
    }
    Ptr<Button> practice = menu::button(
        "system_equipment_word_practice.png", PracticeSound, [this](Button*) { practise(); },
        Vec2(PracticeX, PracticeY));
    if (!practice) return false;
    practice_ = practice.get();
    addChild(practice, 2, PracticeTag);
    // Both calls come last because they use the finished sprites, lines and practice button.
    showLevels();
    showSkillAcupoints(nullptr);
    return true;
}

AcupointModel* AcupointPracticePanel::getAcupoint(int index) const {
    return index >= 0 && size_t(index) < acupoints_.size() ? acupoints_[size_t(index)].get() : nullptr;
}

Button* AcupointPracticePanel::getAcupointSprite(int index) const {
    return index >= 0 && size_t(index) < sprites_.size() ? sprites_[size_t(index)] : nullptr;
}

bool AcupointPracticePanel::isLit(int index) const {
    Button* sprite = getAcupointSprite(index);
    return sprite && sprite->getChildByTag(GlowTag);
}

void AcupointPracticePanel::showLevels() {
    for (int k = 0; k < AcupointCount; ++k) {
        AcupointModel* acupoint = getAcupoint(k);
        // An acupoint without a record counts as unpractised. The line into an acupoint follows
        // that acupoint's level, not the level of the one it starts from.
        bool unpractised = !acupoint || hero_->getAcupointLevel(acupoint->getId()) == 0;
        sprites_[size_t(k)]->setGrayscale(unpractised);
        if (k > 0) lines_[size_t(k - 1)]->setGrayscale(unpractised);
    }
}

void AcupointPracticePanel::removeHighlights() {
    for (Button* sprite : sprites_)
        sprite->removeChildByTag(GlowTag);
}

void AcupointPracticePanel::light(int index) {
    Button* sprite = getAcupointSprite(index);
    // Indices outside the chart are ignored, which showSkillAcupoints relies on for ids of another
    // hero.
    if (!sprite) return;
    Ptr<Animation> turning = Animation::create();
    for (int i = 1; i <= GlowFrames; ++i)
        turning->addSpriteFrameWithName("action_point_" + std::to_string(i) + ".png");
    // Fourteen frames of 0.1 seconds make one turn in 1.4 seconds.
    turning->setDelayPerUnit(GlowFrameSeconds);
    Size size = sprite->getContentSize();
    Ptr<Sprite> glow = menu::sprite("action_point_1.png", Vec2(size.width / 2, size.height / 2));
    // Without frames the glow stays as a still picture, and isLit still finds it by its tag.
    if (!turning->getFrames().empty()) glow->runAction(RepeatForever::create(Animate::create(turning)));
    sprite->addChild(glow, -1, GlowTag);
}

void AcupointPracticePanel::showSkillAcupoints(const SkillModel* skill) {
    // Old glows go first, so that no acupoint carries two under the same tag.
    removeHighlights();
    if (!skill) {
        light(selected_);
        refreshPracticeButton();
        return;
    }
    // Undoes acupointId: for hero 2, id 24 gives 24 - 20 - 1 = 3. A move without requirements
    // lights nothing.
    if (const std::map<int, int>* needs = hero_->getAcupointRequirementsOfSkill(skill->getId()))
        for (const auto& [id, level] : *needs)
            light(id - 10 * hero_->getId() - 1);
    // The button would practise selected_, which need not be among the acupoints lit for the move.
    practice_->setEnabled(false);
}

void AcupointPracticePanel::refreshPracticeButton() {
    AcupointModel* acupoint = getAcupoint(selected_);
    practice_->setEnabled(acupoint && hero_->canPracticeAcupoint(*acupoint));
}

void AcupointPracticePanel::select(int index) {
    selected_ = index;
    // The chart is up to date before the owner hears of the tap; this also ends the highlight of a
    // move.
    showSkillAcupoints(nullptr);
    if (callbacks_.selected) callbacks_.selected(index);
}

void AcupointPracticePanel::practise() {
    AcupointModel* acupoint = getAcupoint(selected_);
    // When the hero refuses the practice, nothing is redrawn and the owner is not told.
    if (!acupoint || !hero_->practiceAcupoint(*acupoint)) return;
    showLevels();
    // The gained level can change whether a further one is possible, so the button is asked again.
    refreshPracticeButton();
    if (callbacks_.practised) callbacks_.practised(selected_);
}

}  // namespace lodestar
