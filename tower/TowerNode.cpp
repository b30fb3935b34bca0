/*
 * Builds the button for one tower floor, with its number and its cleared or not cleared word
 * placed once at creation. The party's heads are a separate child group, found again by its tag,
 * so selecting a floor leaves the other children alone. A tap runs the button callback, then
 * onClick, which passes the floor to the function given at creation.
 */
#include "tower/TowerNode.h"

#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "platform/LabelAtlas.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
constexpr float WordDrop = 42, HeadsRise = 45, HeadStep = 56;
}  // namespace

std::string getTowerCharacterHead(int characterId) {
    if (characterId < 1 || characterId > 3) return "";
    return "tower_head_" + std::to_string(characterId) + ".png";
}

Ptr<TowerNode> TowerNode::create(int floor, bool base, bool cleared, float glyphScale,
                                 std::function<void(int)> onClick) {
    Ptr<TowerNode> node = make<TowerNode>();
    if (!node->setSpriteFrame(base ? "tower_base.png" : "tower_node.png")) return nullptr;
    node->floor_ = floor;
    node->onClick_ = std::move(onClick);
    node->setSoundName(LoadManager::audioPath(menu::PressSound));
    // The node stores this callback itself, so it captures a raw pointer; an owning one would keep
    // the node alive.
    node->setCallback([raw = node.get()](Button*) { raw->onClick(); });
    Size size = node->getContentSize();
    // Kept because buildSelected places the heads from it later: a storey has its number at 90,
    // word at 48 and heads at 135.
    node->numberY_ = base ? BaseNumberY : StoreyNumberY;
    if (Ptr<LabelAtlas> number =
            LabelAtlas::create(std::to_string(floor), NumberFont, NumberWidth, NumberHeight, '0')) {
        number->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        number->setPosition(size.width / 2, node->numberY_);
        number->setScale(glyphScale);
        node->addChild(number, 1, NumberTag);
    }
    node->addChild(menu::sprite(cleared ? "tower_word_clear.png" : "tower_word_fail.png",
                                Vec2(size.width / 2, node->numberY_ - WordDrop)),
                   1, WordTag);
    return node;
}

void TowerNode::onClick() {
    if (onClick_) onClick_(floor_);
}

void TowerNode::buildSelected() {
    // Clearing first keeps repeated calls from stacking head groups.
    removeSelected();
    Archive* archive = Archive::getInstance();
    if (!archive) return;
    const auto& party = archive->getParty();
    Ptr<Node> heads = Node::create();
    // Centres the row: three members start 56 left of the middle.
    float x = getContentSize().width / 2 - HeadStep * float(party.size() - 1) / 2;
    for (const Ptr<Character>& member : party) {
        heads->addChild(menu::sprite(getTowerCharacterHead(member->getId()), Vec2(x, numberY_ + HeadsRise)));
        x += HeadStep;
    }
    addChild(heads, 2, HeadsTag);
}

void TowerNode::removeSelected() {
    removeChildByTag(HeadsTag);
}

}  // namespace lodestar
