/*
 * Darkens the screen except for one hole and lets only a tap on the hole's mark through to what
 * lies below. Each show...Guide function passes a Layout to show, which builds the shade, mark,
 * arrow, window and text; addTo then puts the layer on a scene. While it is there its listener
 * swallows other touches. A tap on the mark turns encounter checks back on and removes the layer.
 */
#include "script/GuideLayer.h"

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/LoadManager.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/RichText.h"
#include "platform/Scene.h"

namespace lodestar {

namespace {
const Color3B Orange(255, 197, 65);
constexpr float TextOffsetX = 35, TextOffsetY = -55;

// The layer is scaled by ScaleFactor in addTo, so layouts are worked out in window units divided
// by it.
Size visibleSize() {
    Size win = Director::getInstance()->getWinSize();
    return Size(win.width / ScaleFactor, win.height / ScaleFactor);
}
}  // namespace

Ptr<GuideLayer> GuideLayer::create() {
    return createWithInit<GuideLayer>();
}

bool GuideLayer::init() {
    if (!Node::init()) return false;
    atlasLoaded_ = LoadManager::getInstance()->loadImage(Atlas);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        // Returning true claims the touch, and with swallowing on nothing below receives it.
        if (!isOnMark(touch->getLocation())) return true;
        touchedHole();
        return false;  // the tap goes on to what lies under the hole
    };
    return true;
}

GuideLayer::~GuideLayer() {
    // Gives the atlas back only if init managed to load it, so loads and unloads stay paired.
    if (atlasLoaded_) LoadManager::getInstance()->unloadImage(Atlas);
}

void GuideLayer::onEnter() {
    Node::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

// Mirrors onEnter, so the listener, which captures a plain this, is registered only while the
// layer is on stage.
void GuideLayer::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    Node::onExit();
}

bool GuideLayer::isOnMark(const Vec2& worldPoint) const {
    Sprite* mark = getMark();
    // The bounding box is in the layer's coordinates, as the mark is its direct child, so the
    // world point is converted first. With no mark, no point counts as a hit.
    return mark && mark->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint));
}

void GuideLayer::touchedHole() {
    // The call comes from the layer's own listener, and removal may drop the last reference to the
    // layer; keep holds it until the function ends.
    Ptr<Node> keep(this);
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* game = dynamic_cast<GameScene*>(node)) game->setEncounterCheckEnabled(true);
    removeFromParent();
}

void GuideLayer::addTo(Scene* scene) {
    if (!scene) return;
    setScale(ScaleFactor);
    scene->addChild(Ptr<Node>(this), TopZOrder);
}

bool GuideLayer::show(const Layout& layout) {
    // Clears an earlier guide, so the layer can be shown again with another layout.
    removeAllChildren();
    const Size size = visibleSize();
    Ptr<Sprite> stencil = Sprite::createWithSpriteFrameName("guide_stencil.png");
    Ptr<ClippingNode> clip = ClippingNode::create(stencil);
    if (!clip || !stencil) return false;
    stencil->setPosition(layout.hole);
    // Inverted, the shade is drawn everywhere but where the stencil is, which leaves the hole.
    clip->setInverted(true);
    clip->setAlphaThreshold(AlphaThreshold);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, ShadeOpacity), size.width, size.height));
    addChild(clip, 0, ClipTag);

    auto place = [this](Ptr<Sprite> sprite, Vec2 at, int tag) -> Sprite* {
        if (!sprite) return nullptr;
        sprite->setPosition(at);
        addChild(sprite, 1, tag);
        return sprite.get();
    };
    place(Sprite::createWithSpriteFrameName("guide_tag.png"), layout.hole, MarkTag);
    // Positions build on one another, so moving the hole moves everything. For the save guide the
    // hole at (62, 348) puts the arrow at (142, 348), the window at (322, 348) and the text at
    // (357, 293).
    const Vec2 arrowAt = layout.hole + layout.arrowOffset;
    if (Sprite* arrow = place(Sprite::createWithSpriteFrameName("guide_arrow.png"), arrowAt, ArrowTag))
        arrow->setRotation(layout.arrowRotation);
    const Vec2 windowAt = arrowAt + layout.windowOffset;
    place(Sprite::createWithSpriteFrameName("guide_window.png"), windowAt, WindowTag);

    Ptr<RichText> text = RichText::create();
    // Only the middle of the three texts, the name of the button to press, is orange.
    const Color3B colours[3] = {Color3B(255, 255, 255), Orange, Color3B(255, 255, 255)};
    for (int i = 0; i < 3; ++i)
        text->pushBackElement(
            RichElementText::create(i, colours[i], 255, layout.texts[i], SysFont, FontSize));
    text->setContentSize(layout.textBox);
    text->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2));
    text->setPosition(windowAt.x + TextOffsetX, windowAt.y + TextOffsetY);
    addChild(text, 2, TextTag);
    // The mark decides success, because without it the layer would swallow every touch and could
    // not be dismissed by a tap.
    return getMark() != nullptr;
}

bool GuideLayer::showMissionGuide() {
    const Size s = visibleSize();
    return show({Vec2(s.width - 50, s.height - 150),
                 Vec2(-80, 0),
                 180,
                 Vec2(-180, 0),
                 Size(200, 60),
                 {"点击", "\"任务\"", "查看当前任务进度"}});
}

bool GuideLayer::showDialogGuide() {
    const Size s = visibleSize();
    return show({Vec2(s.width - 69, 90),
                 Vec2(0, 75),
                 270,
                 Vec2(-75, 125),
                 Size(210, 60),
                 {"靠近人物点击", "\"对话\"", "与人物进行对话"}});
}

bool GuideLayer::showCombatGuide() {
    const Size s = visibleSize();
    return show({Vec2(s.width - 50, s.height / 12 * 9),
                 Vec2(-80, 0),
                 180,
                 Vec2(-180, 0),
                 Size(200, 60),
                 {"点击", "\"攻击\"", "选择目标进行攻击"}});
}

bool GuideLayer::showSaveGuide() {
    if (!show({Vec2(62, 348),
               Vec2(80, 0),
               0,
               Vec2(180, 0),
               Size(200, 60),
               {"战斗后别忘了点击", "\"存档\"", "保存哦！"}}))
        return false;
    // Encounter checks are switched off only once the guide has been built; touchedHole switches
    // them on again.
    if (auto* game = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene()))
        game->setEncounterCheckEnabled(false);
    return true;
}

}  // namespace lodestar
