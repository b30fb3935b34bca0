#include "core/MapPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/GameGlobals.h"
#include "map/TMXMap.h"
#include "platform/Director.h"
#include "platform/Scene.h"

namespace lodestar {

namespace {

void addArea(TMXMap& map, const TMXValueMap& object, Color4B colour) {
    auto number = [&](const char* key) {
        auto it = object.find(key);
        return it == object.end() ? 0 : it->second.asInt();
    };
    int w = number("width"), h = number("height");
    if (w <= 0 || h <= 0) return;
    Ptr<LayerColor> area = LayerColor::create(colour, float(w), float(h));
    area->setPosition(
        TMXMap::transformToWorld(*map.getMapInfo(), Vec2(float(number("x")), float(number("y") + h))));
    map.addMapObj(area, 0, std::numeric_limits<int>::max());  // over everything on the map
}

}  // namespace

bool MapPreview::frameSize(const std::string& mapPath, float scale, int& width, int& height,
                           std::string& error) {
    Ptr<TMXMapInfo> info = TMXMapInfo::parse(mapPath, &error);
    if (!info) return false;
    width = std::max(1, static_cast<int>(std::lround(info->getWidth() * info->getTileWidth() * scale)));
    height = std::max(1, static_cast<int>(std::lround(info->getHeight() * info->getTileHeight() * scale)));
    return true;
}

Ptr<Node> MapPreview::createMapNode(const std::string& mapPath, float scale, bool showCollision,
                                    std::string* error) {
    // The game's map node scales itself by its map scale times the global scale factor and shows
    // the window's size divided by that: choosing the factor so that the product is the preview's
    // scale makes its camera, left at the map's corner, show the whole map.
    ScaleFactor = scale / TMXMap::MapScale;
    Ptr<TMXMap> map = TMXMap::create(mapPath, nullptr, error);
    if (!map || !showCollision) return map;
    if (const TMXObjectGroupInfo* group = map->getMapInfo()->getObjectGroup("collision"))
        for (const TMXValueMap& object : group->objects) {
            auto type = object.find("type");
            auto name = object.find("name");
            bool entry = type != object.end() && type->second.asString() == "InitPosition";
            bool wall = name != object.end() && name->second.asString() == "wall";
            addArea(*map, object,
                    entry  ? Color4B{220, 40, 30, 200}
                    : wall ? Color4B{40, 90, 210, 120}
                           : Color4B{240, 190, 40, 130});
        }
    return map;
}

bool MapPreview::start(const std::string& mapPath, float scale, bool showCollision) {
    std::string error;
    Ptr<Node> map = createMapNode(mapPath, scale, showCollision, &error);
    if (!map) {
        std::fprintf(stderr, "lodestar: %s\n", error.c_str());
        return false;
    }
    Ptr<Scene> scene = Scene::create();
    scene->addChild(map);
    Director::getInstance()->replaceScene(scene);
    return true;
}

}  // namespace lodestar
