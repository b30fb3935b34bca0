#include "core/MapPreview.h"

#include <cmath>
#include <cstdio>

#include "platform/Director.h"
#include "platform/ParticleSystem.h"
#include "platform/RenderView.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/TMXTiledMap.h"

namespace lodestar {

namespace {

int truncated(float v) {
    return static_cast<int>(v);
}

// A tile object as exploration shows it: centred on its tile's rectangle above its bottom-left
// reference point, sorted by "zOrder" or by its height on the map.
void addTileObject(Node& layer, const TMXTiledMap& map, const TMXValueMap& object, float mapHeight) {
    auto value = [&](const char* key) -> const TMXValue* {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &it->second;
    };
    const TMXValue* gid = value("gid");
    if (!gid) return;
    const TMXTilesetInfo* tileset = map.getMapInfo()->tilesetForGid(gid->asUnsigned());
    if (!tileset || !tileset->containsGid(gid->asUnsigned())) return;
    Texture2D* texture = map.getTilesetTexture(tileset - map.getMapInfo()->getTilesets().data());
    TMXRect r = tileset->rectForGid(gid->asUnsigned());
    Ptr<Sprite> sprite = Sprite::createWithTexture(
        Ptr<Texture2D>(texture), Rect(float(r.x), float(r.y), float(r.width), float(r.height)));
    if (!sprite) return;
    float x = value("x") ? value("x")->asFloat() : 0, y = value("y") ? value("y")->asFloat() : 0;
    Vec2 centre(x + r.width / 2.0f, mapHeight - y + r.height / 2.0f);
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(centre.x, centre.y);
    if (const TMXValue* opacity = value("opacity"))
        sprite->setOpacity(static_cast<uint8_t>(opacity->asInt() & 0xff));
    int z = truncated(-centre.y);
    if (const TMXValue* order = value("zOrder"))
        z = order->asInt();
    else if (const TMXValue* sort = value("sort"); sort && sort->asString() == "Middle")
        z = truncated(-(centre.y + r.height / 2.0f));
    layer.addChild(sprite, z);
}

void addArea(Node& layer, const TMXValueMap& object, float mapHeight, Color4B colour) {
    auto number = [&](const char* key) {
        auto it = object.find(key);
        return it == object.end() ? 0 : it->second.asInt();
    };
    int w = number("width"), h = number("height");
    if (w <= 0 || h <= 0) return;
    Ptr<LayerColor> area = LayerColor::create(colour, float(w), float(h));
    area->setPosition(float(number("x")), mapHeight - float(number("y") + h));
    layer.addChild(area);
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

Ptr<Node> MapPreview::createMapNode(const std::string& mapPath, bool showCollision, std::string* error) {
    Ptr<TMXTiledMap> map = make<TMXTiledMap>();
    if (!map->initWithTMXFile(mapPath)) {
        if (error) *error = map->getLastError();
        return nullptr;
    }
    const float mapHeight = map->getContentSize().height;
    Ptr<Node> objects = make<Node>();
    Ptr<Node> overlay = make<Node>();
    for (const TMXObjectGroupInfo& group : map->getMapInfo()->getObjectGroups()) {
        if (group.name == "border") continue;
        for (const TMXValueMap& object : group.objects) {
            auto type = object.find("type");
            bool isType = type != object.end();
            if (group.name == "collision") {
                if (!showCollision) continue;
                bool entry = isType && type->second.asString() == "InitPosition";
                bool wall = object.count("name") && object.at("name").asString() == "wall";
                addArea(*overlay, object, mapHeight,
                        entry  ? Color4B{220, 40, 30, 200}
                        : wall ? Color4B{40, 90, 210, 120}
                               : Color4B{240, 190, 40, 130});
            } else if (group.name == "particle") {
                if (!isType || type->second.asString() != "Fire") continue;
                Ptr<ParticleSystem> fire = ParticleSystem::create("data/particle/fire.plist");
                if (!fire) continue;
                float x = object.count("x") ? object.at("x").asFloat() : 0;
                float y = object.count("y") ? object.at("y").asFloat() : 0;
                float w = object.count("width") ? object.at("width").asFloat() : 0;
                float h = object.count("height") ? object.at("height").asFloat() : 0;
                fire->setPosition(x + w / 2, mapHeight - (y + h / 2));
                objects->addChild(fire, truncated(-(mapHeight - (y + h / 2))));
            } else {
                addTileObject(*objects, *map, object, mapHeight);
            }
        }
    }
    int z = static_cast<int>(map->getChildren().size());
    map->addChild(objects, z);
    map->addChild(overlay, z + 1);
    return map;
}

bool MapPreview::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    RenderView* view = director->getRenderView();
    if (!view) {
        std::fprintf(stderr, "lodestar: the map preview needs a view of the map's size\n");
        return false;
    }
    Size frame = view->getFrameSize();
    view->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::NO_BORDER);
    std::string error;
    Ptr<Node> map = createMapNode(mapPath_, showCollision_, &error);
    if (!map) {
        std::fprintf(stderr, "lodestar: %s\n", error.c_str());
        return false;
    }
    map->setScale(scale_);
    Ptr<Scene> scene = Scene::create();
    scene->addChild(map);
    director->setAnimationInterval(1.0f / 60);
    director->runWithScene(scene);
    return true;
}

}  // namespace lodestar
