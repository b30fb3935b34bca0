/*
 * Sets a hero's talent buttons over the line picture and keeps them in step with the hero. init
 * fills nodes_ and talents_ together, so one index names a button, its talent and, added to
 * FirstNodeTag, the button's tag. A tap opens the card for that index, and the card calls refresh
 * after learning, which updates the existing buttons instead of placing them again.
 */
#include "menus/TalentTreePanel.h"

#include "core/GameGlobals.h"
#include "menus/MenuWidgets.h"
#include "menus/TalentTreeLayout.h"

namespace lodestar {

namespace {
constexpr float PointsGap = 10, LevelTagY = -4;
const Color4B PointsColour(121, 85, 51, 255);
}  // namespace

Ptr<TalentTreePanel> TalentTreePanel::create(Ptr<Character> hero) {
    return createWithInit<TalentTreePanel>(std::move(hero));
}

bool TalentTreePanel::init(Ptr<Character> hero) {
    if (!hero || !Node::init()) return false;
    hero_ = std::move(hero);
    Ptr<Sprite> mark = menu::sprite("talent_pointMark.png", Vec2(PointsX, PointsY));
    float markRight = PointsX + mark->getContentSize().width / 2;
    addChild(mark, 0, PointsMarkTag);
    Ptr<Label> points =
        menu::label("", 30, PointsColour, Vec2(markRight + PointsGap, PointsY), Vec2::ANCHOR_MIDDLE_LEFT);
    if (!points) return false;
    // The bare pointers here and in nodes_ own nothing; they hold good as long as the nodes stay
    // children of this panel.
    points_ = points.get();
    addChild(points, 0, PointsTag);

    int heroId = hero_->getId();
    addChild(menu::sprite("system_talent_line" + std::to_string(heroId) + ".png", Vec2(LinesX, LinesY)), 0,
             LinesTag);
    // The talents the hero's record lacks are left out of the tree.
    namespace tree = TalentTreeLayout;
    // The layout counts y downwards, hence the minus below. The corner is (90 - 350, -15 + 235) =
    // (-260, 220); hero 1's first talent, at (233.3, 47) in the picture, lands at about (-26.7,
    // 173).
    Vec2 corner(LinesX - tree::ImageWidth / 2, LinesY + tree::ImageHeight / 2);
    for (int t = 0; t < tree::TierCount; ++t)
        for (int i = 0; i < tree::tierSize(heroId, t); ++i) {
            int id = tree::talentId(heroId, t, i);
            Ptr<TalentModel> talent = hero_->getCharacterModel()->getTalent(id);
            if (!talent) continue;
            // Counts the placed nodes only, so a talent left out makes no gap. Both lists must
            // grow together, after the last check that can skip a talent.
            size_t index = nodes_.size();
            Ptr<Button> node = menu::button(
                "system_talent_" + std::to_string(id) + ".png", OpenSound,
                [this, index](Button*) { openPopup(index); },
                corner + Vec2(tree::nodeX(heroId, t, i), -tree::nodeY(t)));
            if (!node) continue;
            nodes_.push_back(node.get());
            talents_.push_back(talent);
            addChild(node, 1, FirstNodeTag + int(index));
        }
    refresh();
    return true;
}

void TalentTreePanel::refresh() {
    points_->setString(std::to_string(hero_->getAttribute(CharacterAttr::TalentPoint)));
    for (size_t i = 0; i < nodes_.size(); ++i) {
        nodes_[i]->setGrayscale(hero_->getTalentLevel(talents_[i]->getId()) == 0);
        buildLevelTag(nodes_[i]);
    }
}

void TalentTreePanel::buildLevelTag(Button* node) {
    // The old tag goes first, or each refresh would stack another on the button.
    node->removeAllChildren();
    // A tag below FirstNodeTag turns into a huge unsigned index, which the next check rejects too.
    size_t index = size_t(node->getTag() - FirstNodeTag);
    if (index >= talents_.size()) return;
    const TalentModel& talent = *talents_[index];
    Size size = node->getContentSize();
    Ptr<Sprite> tag = menu::sprite("system_talentLevel_bg.png", Vec2(size.width / 2, LevelTagY));
    Size tagSize = tag->getContentSize();
    tag->addChild(menu::label(std::to_string(hero_->getTalentLevel(talent.getId())) + "/" +
                                  std::to_string(talent.getLevelCount()),
                              18, LevelColour, Vec2(tagSize.width / 2, tagSize.height / 2)),
                  0, LevelTextTag);
    node->addChild(tag, 0, LevelTagTag);
}

// The card goes 190 to the right of the node, or to the left when the node is beyond x = 240; half
// the card is 165, which leaves 25 to the node's centre. A node at (-26.7, 173) gets its card at
// (163.3, 130).
Vec2 TalentTreePanel::popupPosition(Vec2 nodeAt) {
    float x = nodeAt.x > 240 ? nodeAt.x - 190 : nodeAt.x + 190;
    float y = nodeAt.y < -160 ? -130 : nodeAt.y > 160 ? 130 : nodeAt.y;
    return {x, y};
}

Button* TalentTreePanel::getNode(int talentId) const {
    for (size_t i = 0; i < talents_.size(); ++i)
        if (talents_[i]->getId() == talentId) return nodes_[i];
    return nullptr;
}

void TalentTreePanel::openPopup(size_t index) {
    // Any card already open is dropped first, so PopupTag names at most one.
    removeChildByTag(PopupTag);
    Ptr<TalentPopupPanel> popup = TalentPopupPanel::create(hero_, talents_[index], [this] { refresh(); });
    if (!popup) return;
    popup->setPosition(popupPosition(nodes_[index]->getPosition()));
    addChild(popup, TopZOrder, PopupTag);
}

}  // namespace lodestar
