/*
 * A one-line text input that takes its text from SDL events while it is attached. A touch ending
 * inside the field attaches it, which registers eventWatch and starts SDL text input; handle then
 * routes the events to insert, deleteBackward or the composition. text_ holds the committed text
 * and composition_ what the input method is still working on, and refresh shows both in the label.
 * attached_ names the field that has the keyboard, so attaching one field first detaches the
 * other.
 */
#include "platform/TextField.h"

#include "platform/Director.h"
#include "platform/RenderView.h"

namespace lodestar {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx. In "é", C3 A9, only A9 matches, so
// counting the other bytes counts characters.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The first `characters` characters of a UTF-8 text.
std::string utf8Prefix(const std::string& text, size_t characters) {
    size_t count = 0, i = 0;
    for (; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            // Stops at the lead byte of the first character too many, so no character is cut: one
            // character of "éa" gives i = 2, both bytes of "é". A shorter text is returned whole.
            if (count == characters) break;
            ++count;
        }
    }
    return text.substr(0, i);
}

}  // namespace

size_t TextField::utf8Length(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        n += !isContinuation(static_cast<unsigned char>(c));
    return n;
}

Ptr<TextField> TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize,
                                 const Size& size) {
    Ptr<TextField> f = make<TextField>();
    if (!f->init(placeholder, fontFile, fontSize, size)) return nullptr;
    return f;
}

bool TextField::init(const std::string& placeholder, const std::string& fontFile, float fontSize,
                     const Size& size) {
    placeholder_ = placeholder;
    label_ = Label::createWithTTF(placeholder, fontFile, fontSize);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    addChild(label_);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(size == Size::ZERO ? Size(fontSize * 8, fontSize * 1.5f) : size);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        Vec2 p = convertToNodeSpace(touch->getLocation());
        bool inside = p.x >= 0 && p.y >= 0 && p.x <= getContentSize().width && p.y <= getContentSize().height;
        // A touch elsewhere ends the input, even though the field does not claim that touch.
        if (!inside && isAttached()) detachWithIME();
        return inside && isVisible();
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        Vec2 p = convertToNodeSpace(touch->getLocation());
        // Checked again, as the finger may have slid out since the touch began.
        if (p.x >= 0 && p.y >= 0 && p.x <= getContentSize().width && p.y <= getContentSize().height)
            attachWithIME();
    };
    refresh();
    return true;
}

TextField::~TextField() {
    // The event watch holds a plain pointer to this field, so it must be gone before the field is.
    if (attached_ == this) detachWithIME();
}

void TextField::setString(const std::string& text) {
    // Trims to the limit but, unlike insert, sends no onEvent.
    text_ = maxLength_ > 0 ? utf8Prefix(text, maxLength_) : text;
    refresh();
}

void TextField::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refresh();
}

void TextField::setPlaceholderColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setFontFile(const std::string& fontFile) {
    label_->setFontFile(fontFile);
    refresh();
}

void TextField::setFontSize(float size) {
    label_->setFontSize(size);
    refresh();
}

void TextField::setMaxLength(int characters) {
    // 0 stands for no limit, and negative values become 0. Setting the text again trims what is
    // already there.
    maxLength_ = characters > 0 ? characters : 0;
    setString(text_);
}

void TextField::refresh() {
    // The placeholder also gives way to a composition that has no committed text yet.
    bool empty = text_.empty() && composition_.empty();
    label_->setString(empty ? placeholder_ : text_ + composition_);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    label_->setPosition(0, getContentSize().height / 2);
}

void TextField::attachWithIME() {
    if (attached_ == this) return;
    // Runs before attached_ changes, since detachWithIME ignores a field that is not the attached
    // one.
    if (attached_) attached_->detachWithIME();
    attached_ = this;
    SDL_AddEventWatch(eventWatch, this);
    // Tell the input method where the field is, so its candidate window opens beside it.
    if (RenderView* view = Director::getInstance()->getRenderView()) {
        Rect box = (view->getFrameTransform() * getNodeToWorldTransform())
                       .applyToRect(Rect(Vec2::ZERO, getContentSize()));
        SDL_Rect r{int(box.getMinX()), int(box.getMinY()), int(box.size.width), int(box.size.height)};
        SDL_SetTextInputRect(&r);
    }
    SDL_StartTextInput();
    if (onEvent) onEvent(this, EventType::Attach);
}

void TextField::detachWithIME() {
    if (attached_ != this) return;
    // Cleared first, so a nested call, say from onEvent, returns at once.
    attached_ = nullptr;
    SDL_DelEventWatch(eventWatch, this);
    SDL_StopTextInput();
    // An unfinished composition is dropped, not added to text_.
    composition_.clear();
    refresh();
    if (onEvent) onEvent(this, EventType::Detach);
}

int TextField::eventWatch(void* self, SDL_Event* event) {
    static_cast<TextField*>(self)->handle(*event);
    // SDL ignores the result of an event watch, so the events still reach the queue.
    return 0;
}

void TextField::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_TEXTINPUT:
            // The committed text replaces the composition, which would otherwise show beside it.
            composition_.clear();
            insert(e.text.text);
            break;
        case SDL_TEXTEDITING:
            composition_ = e.edit.text;
            refresh();
            break;
        case SDL_KEYDOWN:
            // While composing, the input method owns the keys.
            if (!composition_.empty()) break;
            if (e.key.keysym.sym == SDLK_BACKSPACE) deleteBackward();
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) detachWithIME();
            break;
        default:
            break;
    }
}

void TextField::insert(const std::string& input) {
    std::string text;
    for (char c : input)
        if (c != '\n' && c != '\r') text.push_back(c);  // one line only
    if (maxLength_ > 0) {
        // With a limit of 5 and "abcd" in place, room is 1 and "xyz" adds only "x". The comparison
        // keeps the unsigned subtraction from wrapping when the text is already over the limit.
        size_t room = maxLength_ > int(utf8Length(text_)) ? maxLength_ - utf8Length(text_) : 0;
        text = utf8Prefix(text, room);
    }
    if (text.empty()) {
        // Still needed with nothing to add: handle has just cleared the composition, and the label
        // must drop it.
        refresh();
        return;
    }
    text_ += text;
    refresh();
    if (onEvent) onEvent(this, EventType::Insert);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    size_t i = text_.size() - 1;
    // Steps back to the last character's lead byte: in "aé", bytes 61 C3 A9, i goes from 2 to 1
    // and "a" remains.
    while (i > 0 && isContinuation(static_cast<unsigned char>(text_[i])))
        --i;
    text_.erase(i);
    refresh();
    if (onEvent) onEvent(this, EventType::Delete);
}

void TextField::onEnter() {
    Node::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void TextField::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    // A field outside the scene must not keep taking keys; this does nothing if it is not
    // attached.
    detachWithIME();
    Node::onExit();
}

}  // namespace lodestar
