/*
 * Turns a slot's summary into display form: its save time as text, and its party as a row of
 * figures with optional level labels.
 */
#include "title/SlotSummary.h"

#include <ctime>

#include "menus/MenuWidgets.h"
#include "platform/Sprite.h"

namespace lodestar::slot_summary {

// tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become "2024/1"; five past nine reads
// "9:5".
std::string formatTime(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
           std::to_string(local.tm_mday) + " " + std::to_string(local.tm_hour) + ":" +
           std::to_string(local.tm_min);
}

void addFigures(Node* parent, const MiniArchive& summary, Vec2 first, float step, float levelOffset,
                float levelSize) {
    int k = 0;
    for (const auto& [roleId, level] : summary.getTeamLevels()) {
        // k advances even when a figure's picture is missing, so the gap stays and the label still
        // stands in its own column.
        Vec2 at = first + Vec2(step * float(k++), 0);
        if (Ptr<Sprite> figure = Sprite::createWithSpriteFrameName(std::to_string(roleId) + "_ws0.png")) {
            figure->setPosition(at);
            parent->addChild(figure);
        }
        if (levelSize > 0)
            parent->addChild(menu::label("Lv." + std::to_string(level), levelSize, Color4B::WHITE,
                                         at - Vec2(0, levelOffset)));
    }
}

}  // namespace lodestar::slot_summary
