/*
 * Builds the box for one line of dialogue, types its text out and passes the player's tap on to
 * the step. init lays out the pictures and the label, update advances position_ through the
 * entity's text, and showText copies that much into the label. finished_ links typing and tapping:
 * update or a first proceed sets it, and a proceed after that closes the box and calls the
 * entity's execEnd, from which the story goes on.
 */
#include "script/Dialog.h"

#include "core/Config.h"
#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "core/MainScene.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/IntervalActions.h"
#include "platform/Sprite.h"

namespace lodestar {

namespace {

// Dialogue box layout, in design units from the box's bottom-left corner.
constexpr float NameBoxX = 145, NameBoxY = 130;
constexpr float NameWidth = 167, NameHeight = 50, NameFontSize = 36;
constexpr float PortraitX = 150, PortraitY = 165;
constexpr float TextX = 100, TextFontSize = 32;
constexpr float TitleTextMargin = 200, TitleTextHeight = 100;  // the opening story: no name box
constexpr float TextMargin = 230, TextHeight = 105;
constexpr float PassRightMargin = 40, PassY = 55, PassMarkRise = 10;
constexpr float BobHeight = 5, BobSeconds = 0.2f;

// Bytes of the UTF-8 character that starts with `lead`; a stray continuation byte (or a byte no
// character starts with) counts as one, so typing never stops inside a character.
size_t characterLength(unsigned char lead) {
    // The length comes from the lead byte alone: 0xE4 gives 3, a plain ASCII letter gives 1.
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

Ptr<Dialog> Dialog::create(DialogEntity* entity) {
    return createWithInit<Dialog>(entity);
}

bool Dialog::init(DialogEntity* entity) {
    if (!entity) return false;
    entity_ = Ptr<DialogEntity>(entity);
    holdAtlas(CommonAtlas);
    setScale(ScaleFactor);
    setAnchorPoint(Vec2(0, 0));
    // The box itself is scaled by ScaleFactor, so the window width is divided by it to place
    // children in the box's own units.
    const float w = Director::getInstance()->getWinSize().width / ScaleFactor;

    if (Ptr<Sprite> background = Sprite::createWithSpriteFrameName("dialog_bg.png")) {
        background->setAnchorPoint(Vec2(0, 0));
        addChild(background, 0, BackgroundTag);
    }

    Size textArea(w - TextMargin, TextHeight);
    // On the main scene the speaker is not looked up at all, so neither name box nor portrait
    // appears and the text gets the wider area.
    if (dynamic_cast<MainScene*>(Director::getInstance()->getRunningScene())) {
        textArea = Size(w - TitleTextMargin, TitleTextHeight);
    } else if (Ptr<RoleModel> role = Config::getInstance()->getRole(entity->getSpeaker())) {
        if (Ptr<Sprite> nameBox = Sprite::createWithSpriteFrameName("dialog_nameBox.png")) {
            nameBox->setPosition(NameBoxX, NameBoxY);
            Size box = nameBox->getContentSize();
            if (Ptr<Label> name = Label::createWithTTF(role->getName(), DialogFont, NameFontSize,
                                                       Size(NameWidth, NameHeight), TextHAlignment::CENTER,
                                                       TextVAlignment::CENTER)) {
                name->setPosition(box.width / 2, box.height / 2);
                nameBox->addChild(name, 0, NameTag);
            }
            addChild(nameBox, 0, NameBoxTag);
        }
        const std::string& picture = role->getAvatarBig();
        if (!picture.empty() && LoadManager::getInstance()->loadTexture(picture)) {
            // Recorded only after a successful load, and before the sprite is made, so the
            // destructor unloads exactly what was loaded even if the sprite could not be created.
            portrait_ = picture;
            if (Ptr<Sprite> portrait = Sprite::create(picture)) {
                portrait->setAnchorPoint(Vec2(0.5f, 0));
                portrait->setPosition(PortraitX, PortraitY);
                addChild(portrait, -1, PortraitTag);
            }
        }
    }

    Ptr<Label> text = Label::createWithTTF("", DialogFont, TextFontSize, textArea, TextHAlignment::LEFT,
                                           TextVAlignment::TOP);
    // The label is the one child the box cannot do without, since showText writes to it unchecked;
    // a missing picture is just left out.
    if (!text) return false;
    text->setAnchorPoint(Vec2(0, 0));
    text->setPosition(TextX, 0);
    label_ = text.get();
    addChild(text, 0, TextTag);

    if (Ptr<Sprite> passBackground = Sprite::createWithSpriteFrameName("dialog_passBg.png")) {
        passBackground->setPosition(w - passBackground->getContentSize().width / 2 - PassRightMargin, PassY);
        if (Ptr<Sprite> mark = Sprite::createWithSpriteFrameName("dialog_pass.png")) {
            mark->setPosition(passBackground->getPosition() + Vec2(0, PassMarkRise));
            mark->runAction(
                RepeatForever::create(Sequence::create(MoveBy::create(BobSeconds, Vec2(0, BobHeight)),
                                                       MoveBy::create(BobSeconds, Vec2(0, -BobHeight)))));
            addChild(mark, 0, PassMarkTag);
        }
        addChild(passBackground, 0, PassBackgroundTag);
    }

    scheduleUpdate();
    return true;
}

Dialog::~Dialog() {
    if (!portrait_.empty()) LoadManager::getInstance()->unloadTexture(portrait_);
}

void Dialog::update(float dt) {
    // Runs on the first update after the line is complete: typing ends and the pass mark stops
    // bobbing.
    if (finished_) {
        unscheduleUpdate();
        for (const auto& child : getChildren())
            child->stopAllActions();
        return;
    }
    typingTime_ += dt;
    if (typingTime_ <= TypingSeconds) return;
    // Reset to zero instead of keeping the remainder, so an update types one character at most. At
    // 60 updates a second the time passes 0.03 on every second update, which gives about 30
    // characters a second.
    typingTime_ = 0;
    const std::string& text = entity_->getText();
    if (position_ < text.size()) position_ += characterLength(static_cast<unsigned char>(text[position_]));
    // Checked after the step, so an empty text also finishes on its first typing tick.
    if (position_ >= text.size()) finished_ = true;
    showText();
}

void Dialog::showText() {
    const std::string& text = entity_->getText();
    // position_ can run past the end when the text stops in the middle of a character, hence the
    // clamp.
    label_->setString(text.substr(0, std::min(position_, text.size())));
}

void Dialog::proceed() {
    if (!finished_) {
        position_ = entity_->getText().size();
        finished_ = true;
        showText();
        return;
    }
    // Removing the box may drop the last other reference to it, so keep holds it, and with it
    // entity_, until execEnd returns. The scene is fetched first because a detached box no longer
    // belongs to one. The box is gone before execEnd runs, as that call may open the next one.
    Ptr<Dialog> keep(this);
    Scene* scene = getScene();
    removeFromParent();
    entity_->execEnd(scene);
}

void Dialog::touchEnded(const Vec2&) {
    proceed();
}

}  // namespace lodestar
