#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/EventListener.h"
#include "platform/Label.h"

namespace lodestar {

// A single-line text entry. Tapping it starts SDL text input (so the system's input methods, the
// Chinese ones included, work, with their composition shown in place); tapping elsewhere, or
// Return, ends it. The text is held in UTF-8 and limited to a number of characters (not bytes).
// The placeholder shows while the text and the composition are both empty.
class TextField : public Node {
  public:
    enum class EventType { Attach, Detach, Insert, Delete };

    static Ptr<TextField> create(const std::string& placeholder, const std::string& fontFile, float fontSize,
                                 const Size& size = Size::ZERO);
    bool init(const std::string& placeholder, const std::string& fontFile, float fontSize, const Size& size);
    ~TextField() override;

    void setString(const std::string& text);  // cut to the maximum length
    const std::string& getString() const { return text_; }
    void setPlaceholder(const std::string& text);
    const std::string& getPlaceholder() const { return placeholder_; }
    void setTextColor(const Color4B& color);
    void setPlaceholderColor(const Color4B& color);
    void setFontFile(const std::string& fontFile);
    void setFontSize(float size);
    // 0: no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    // The input method's unfinished text, shown after the text but not part of it.
    const std::string& getComposition() const { return composition_; }
    // What is on screen: the text (with the composition) or the placeholder.
    const Label* getLabel() const { return label_.get(); }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_ == this; }
    // The field that takes the keyboard now, or null.
    static TextField* getAttached() { return attached_; }

    std::function<void(TextField*, EventType)> onEvent;

    void onEnter() override;
    void onExit() override;

    static size_t utf8Length(const std::string& text);

  private:
    static int eventWatch(void* self, SDL_Event* event);
    void handle(const SDL_Event& event);
    void insert(const std::string& text);
    void deleteBackward();
    void refresh();

    std::string text_, placeholder_, composition_;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(127, 127, 127, 255);
    int maxLength_ = 0;
    Ptr<Label> label_;
    Ptr<EventListenerTouchOneByOne> listener_;
    static inline TextField* attached_ = nullptr;  // one field takes the keyboard at a time
};

}  // namespace lodestar
