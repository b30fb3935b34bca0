#pragma once

#include <string>

#include "core/GameEnums.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Sprite.h"

namespace lodestar {

// The pieces every menu screen is built of, made one way. Positions are design units from the
// centre of the screen (a menu screen's origin).
namespace menu {

// The full-screen window and what sits on its rim.
constexpr float WindowHalfWidth = 550, WindowHalfHeight = 300;
constexpr float CloseInset = 10;  // the close button's edges from the window's top and right edges
constexpr float TitleY = 270;
// The drop-in of a screen or pop-up and the shrink of a closing one.
constexpr float DropSeconds = 0.2f;
constexpr float CloseSeconds = 0.2f;
constexpr float CloseScale = 0.8f;
// The black veil under a pop-up.
constexpr int VeilAlpha = 141;

// The button sounds: closing and switching tabs; pressing; buying, confirming a purchase, a sale.
constexpr const char* CloseSound = "sound40";
constexpr const char* PressSound = "sound41";
constexpr const char* BuySound = "sound45";
constexpr const char* SellSound = "sound46";

// Colours of the menus' text.
inline const Color4B TextBrown(121, 85, 51, 255);
inline const Color4B TextRed(209, 24, 24, 255);
inline const Color4B AmountBrown(81, 62, 47, 255);
inline const Color4B HintColour(159, 130, 101, 255);

// The fighting figures of a hero as the menus list them, in this order.
struct FigureLine {
    const char* name;
    CharacterAttr attr;
};
inline constexpr FigureLine FightingFigures[] = {
    {"物理伤害", CharacterAttr::PhysicalAttack}, {"物理防御", CharacterAttr::PhysicalDefense},
    {"法术伤害", CharacterAttr::MagicAttack},    {"法术防御", CharacterAttr::MagicDefense},
    {"暴    击", CharacterAttr::Crit},           {"闪    避", CharacterAttr::Dodge},
    {"速    度", CharacterAttr::Speed}};

// Blood, inner strength and fury as the menus draw them, in this order, each a bar on its frame.
struct VitalLine {
    const char* name;
    const char* fill;
    CharacterAttr value, maximum;
};
inline constexpr VitalLine VitalBars[] = {
    {"气  血", "system_Bar_Hp.png", CharacterAttr::HP, CharacterAttr::MaxHP},
    {"内  力", "system_Bar_Mp.png", CharacterAttr::MP, CharacterAttr::MaxMP},
    {"怒  气", "system_Bar_Ap.png", CharacterAttr::AP, CharacterAttr::MaxAP}};

// A sprite of an atlas frame; an empty sprite (drawing nothing) when the frame is not loaded.
Ptr<Sprite> sprite(const std::string& frame, Vec2 position = Vec2::ZERO);
// A button of an atlas frame with its sound; null when the frame is not loaded.
Ptr<Button> button(const std::string& frame, const char* sound, Button::Callback callback,
                   Vec2 position = Vec2::ZERO);
// A label in the system font.
Ptr<Label> label(const std::string& text, float size, const Color4B& colour = Color4B::WHITE,
                 Vec2 position = Vec2::ZERO, Vec2 anchor = Vec2::ANCHOR_MIDDLE);
// Plays one of the sounds above.
void playSound(const char* sound);
// The hint line at the foot of a screen: one of the loading tips, picked afresh at every call.
constexpr float HintX = -450, HintY = -270;
Ptr<Label> hintLine();
// A bar `full` wide when full on its background at `at` in `parent`, filled in proportion to
// value / maximum but never narrower than 10, with "value/maximum" over it as the label `tag`.
void addBar(Node& parent, const std::string& background, const std::string& fill, float full, Vec2 at,
            int value, int maximum, int tag, float figureSize = 14);
// The close button in the top-right corner of the full-screen window.
Vec2 closeButtonPosition(const Node& button);

}  // namespace menu
}  // namespace lodestar
