#include "platform/TMXTiledMap.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/Director.h"
#include "platform/Renderer.h"
#include "platform/TextureCache.h"

namespace lodestar {

namespace {
const char* const kAnimationTimer = "TMXTiledMap.tileAnimations";
}  // namespace

// --- TMXLayer

Ptr<TMXLayer> TMXLayer::create(const TMXMapInfo& map, const TMXLayerInfo& info,
                               const std::vector<Ptr<Texture2D>>& textures,
                               const std::map<uint32_t, Ptr<Texture2D>>& tileTextures) {
    Ptr<TMXLayer> layer = make<TMXLayer>();
    layer->name_ = info.name;
    layer->width_ = info.width;
    layer->height_ = info.height;
    layer->tileWidth_ = static_cast<float>(map.getTileWidth());
    layer->tileHeight_ = static_cast<float>(map.getTileHeight());
    layer->opacity_ = info.opacity;
    layer->order_ = map.getRenderOrder();
    layer->gids_ = info.gids;
    layer->textures_ = textures;
    for (const auto& [gid, texture] : tileTextures)
        layer->textures_.push_back(texture);
    layer->setName(info.name);
    layer->setVisible(info.visible);
    layer->setContentSize({layer->width_ * layer->tileWidth_, layer->height_ * layer->tileHeight_});
    layer->setPosition(info.offset.x, -info.offset.y);

    // One picture per tile id the layer uses, looked up once here instead of per frame. Cells
    // refer to them by a dense index: gids may lie anywhere in the 29-bit range.
    const std::vector<TMXTilesetInfo>& tilesets = map.getTilesets();
    auto pictureOf = [&](uint32_t id, const TMXTilesetInfo& ts) -> std::optional<TileImage> {
        Texture2D* texture = nullptr;
        if (ts.isImageCollection()) {
            auto it = tileTextures.find(id);
            texture = it == tileTextures.end() ? nullptr : it->second.get();
        } else {
            texture = textures[&ts - tilesets.data()].get();
        }
        if (!texture) return std::nullopt;
        TMXRect r = ts.rectForGid(id);
        float w = static_cast<float>(texture->getPixelsWide()),
              h = static_cast<float>(texture->getPixelsHigh());
        // A turned tile swaps its sides: either may stand out of the cell.
        const float longest = static_cast<float>(std::max(r.width, r.height));
        layer->overhang_ = std::max(layer->overhang_, longest - layer->tileHeight_);
        layer->reach_ = std::max(layer->reach_, longest - layer->tileWidth_);
        return TileImage{texture,
                         r.x / w,
                         r.y / h,
                         (r.x + r.width) / w,
                         (r.y + r.height) / h,
                         static_cast<float>(r.width),
                         static_cast<float>(r.height)};
    };
    std::unordered_map<uint32_t, uint32_t> slots;
    layer->images_.resize(1);  // slot 0: nothing to draw
    layer->cells_.assign(info.gids.size(), 0);
    for (size_t i = 0; i < info.gids.size(); ++i) {
        uint32_t id = tmxTileId(info.gids[i]);
        if (id == 0) continue;
        auto [slot, added] = slots.try_emplace(id, 0);
        const TMXTilesetInfo* ts = added ? map.tilesetForGid(id) : nullptr;
        std::optional<TileImage> picture = ts ? pictureOf(id, *ts) : std::nullopt;
        if (picture) {
            slot->second = static_cast<uint32_t>(layer->images_.size());
            layer->images_.push_back(*picture);
            auto frames = ts->tileAnimations.find(id - ts->firstGid);
            if (frames != ts->tileAnimations.end()) {
                Animation animation;
                animation.slot = slot->second;
                int64_t end = 0;
                for (const TMXAnimationFrame& f : frames->second) {
                    std::optional<TileImage> frame = pictureOf(ts->firstGid + f.tileId, *ts);
                    if (!frame) continue;  // a picture that did not load stays out of the loop
                    animation.frames.push_back(*frame);
                    animation.ends.push_back(end += f.durationMs);
                }
                if (!animation.frames.empty()) {
                    layer->images_.back() = animation.frames[0];
                    layer->animations_.push_back(std::move(animation));
                }
            }
        }
        layer->cells_[i] = slot->second;
    }
    return layer;
}

uint32_t TMXLayer::getTileGIDAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    return gids_[static_cast<size_t>(row) * width_ + column];
}

void TMXLayer::setAnimationTime(int64_t ms) {
    for (Animation& a : animations_) {
        const int64_t t = std::max<int64_t>(ms, 0) % a.ends.back();
        const size_t k = std::upper_bound(a.ends.begin(), a.ends.end(), t) - a.ends.begin();
        if (k == a.shown) continue;
        a.shown = k;
        images_[a.slot] = a.frames[k];
    }
}

void TMXLayer::setTextureFilter(Texture2D::Filter filter) {
    for (const Ptr<Texture2D>& t : textures_)
        if (t) t->setFilter(filter);
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    drawnTiles_ = 0;
    if (gids_.empty()) return;
    // The target rectangle brought back into layer space gives the range of cells in view.
    AffineTransform inverse = transform.inverse();
    Rect view = inverse.applyToRect(Rect(0, 0, static_cast<float>(renderer.getTargetWidth()),
                                         static_cast<float>(renderer.getTargetHeight())));
    // Wide tiles reach right from their cell, tall ones up: look further left and down.
    int c0 = std::max(0, static_cast<int>(std::floor((view.getMinX() - reach_) / tileWidth_)));
    int c1 = std::min(width_ - 1, static_cast<int>(std::floor(view.getMaxX() / tileWidth_)));
    int b0 = std::max(0, static_cast<int>(std::floor((view.getMinY() - overhang_) / tileHeight_)));
    int b1 = std::min(height_ - 1, static_cast<int>(std::floor(view.getMaxY() / tileHeight_)));
    if (c0 > c1 || b0 > b1) return;

    const float alpha = opacity_ * getDrawOpacity() / 255.0f;
    const Color3B tint = getDrawColor();
    const SDL_Color color{tint.r, tint.g, tint.b, static_cast<Uint8>(std::lround(alpha * 255))};
    // b counts cell rows from the bottom; "down" orders draw the top row first.
    const bool down = order_ == TMXRenderOrder::RightDown || order_ == TMXRenderOrder::LeftDown;
    const bool right = order_ == TMXRenderOrder::RightDown || order_ == TMXRenderOrder::RightUp;
    for (int rb = 0; rb <= b1 - b0; ++rb) {
        const int b = down ? b1 - rb : b0 + rb;
        int row = height_ - 1 - b;
        const uint32_t* line = &gids_[static_cast<size_t>(row) * width_];
        const uint32_t* slots = &cells_[static_cast<size_t>(row) * width_];
        for (int rc = 0; rc <= c1 - c0; ++rc) {
            const int c = right ? c0 + rc : c1 - rc;
            if (slots[c] == 0) continue;
            uint32_t gid = line[c];
            const TileImage& img = images_[slots[c]];
            float x = c * tileWidth_, y = b * tileHeight_;
            // Corners bottom-left, bottom-right, top-left, top-right as (column, row) of the
            // tile picture, 0/1 from its top-left. The editor turns the picture by swapping its
            // axes first, then mirroring it; the texture coordinate of a corner undoes that, so
            // it mirrors first and swaps last.
            int cx[4] = {0, 1, 0, 1}, cy[4] = {1, 1, 0, 0};
            for (int k = 0; k < 4; ++k) {
                if (gid & kTMXFlipHorizontal) cx[k] = 1 - cx[k];
                if (gid & kTMXFlipVertical) cy[k] = 1 - cy[k];
                if (gid & kTMXFlipDiagonal) std::swap(cx[k], cy[k]);
            }
            // Turned, the picture lies on its side from the cell's bottom-left corner.
            const bool turned = gid & kTMXFlipDiagonal;
            const float w = turned ? img.height : img.width, h = turned ? img.width : img.height;
            const Vec2 corners[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
            SDL_Vertex quad[4];
            for (int k = 0; k < 4; ++k)
                quad[k] = makeVertex(transform.apply(corners[k]), color, cx[k] ? img.u1 : img.u0,
                                     cy[k] ? img.v1 : img.v0);
            // A turned picture cannot go as an upright rectangle (the software renderer would
            // blit it unturned).
            if (turned)
                renderer.drawTurnedQuad(img.texture, quad);
            else
                renderer.drawQuad(img.texture, quad);
            ++drawnTiles_;
        }
    }
}

// --- TMXTiledMap

Ptr<TMXTiledMap> TMXTiledMap::create(const std::string& tmxPath) {
    Ptr<TMXTiledMap> map = make<TMXTiledMap>();
    if (!map->initWithTMXFile(tmxPath)) return nullptr;
    return map;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxPath) {
    Ptr<TMXMapInfo> info = TMXMapInfo::parse(tmxPath, &lastError_);
    if (!info) return false;
    return buildWithMapInfo(info.get());
}

bool TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) {
        lastError_ = mapInfo->getPath() + ": no renderer to load tileset images with";
        return false;
    }
    std::vector<Ptr<Texture2D>> textures;
    std::map<uint32_t, Ptr<Texture2D>> tileTextures;
    auto load = [&](const std::string& path, const std::string& owner) {
        Ptr<Texture2D> texture = cache->addImage(path);
        if (!texture)
            lastError_ = mapInfo->getPath() + ": " + owner + " image '" + path + "' cannot be loaded";
        return texture;
    };
    for (TMXTilesetInfo& ts : mapInfo->getTilesets()) {
        if (ts.isImageCollection()) {
            textures.push_back(nullptr);
            for (auto& [id, tile] : ts.tileImages) {
                Ptr<Texture2D> texture =
                    load(tile.imagePath, "tileset '" + ts.name + "' tile " + std::to_string(id));
                if (!texture) return false;
                tile.imageWidth = texture->getPixelsWide();
                tile.imageHeight = texture->getPixelsHigh();
                tileTextures[ts.firstGid + id] = texture;
            }
            continue;
        }
        Ptr<Texture2D> texture = load(ts.imagePath, "tileset '" + ts.name + "'");
        if (!texture) return false;
        ts.setImageSize(texture->getPixelsWide(), texture->getPixelsHigh());
        textures.push_back(texture);
    }
    mapInfo_ = Ptr<TMXMapInfo>(mapInfo);
    textures_ = textures;
    tileTextures_ = tileTextures;
    // In floats: a long map of large tiles has more pixels than an int counts.
    setContentSize({static_cast<float>(mapInfo->getWidth()) * static_cast<float>(mapInfo->getTileWidth()),
                    static_cast<float>(mapInfo->getHeight()) * static_cast<float>(mapInfo->getTileHeight())});
    int z = 0;
    for (const TMXLayerInfo& info : mapInfo->getLayers()) {
        Ptr<TMXLayer> layer = TMXLayer::create(*mapInfo, info, textures, tileTextures);
        if (layer->hasAnimations()) animatedLayers_.push_back(layer);
        addChild(layer, z++);
    }
    return true;
}

void TMXTiledMap::onEnter() {
    Node::onEnter();
    // A timer of its own rather than update(): game maps call their update on their own beat.
    // Scheduled on entering, as cleanup() drops the timers of a node taken out of the scene.
    if (!animatedLayers_.empty() && !isScheduled(kAnimationTimer))
        schedule(
            [this](float dt) {
                animationTime_ += dt;
                // Whole milliseconds, as the editor counts them; the nudge keeps 0.1 s of 1/60 s
                // frames from falling a hair short of 100 ms.
                const auto ms = static_cast<int64_t>(std::floor(animationTime_ * 1000 + 1e-3));
                for (const Ptr<TMXLayer>& layer : animatedLayers_)
                    layer->setAnimationTime(ms);
            },
            kAnimationTimer);
}

Size TMXTiledMap::getMapSize() const {
    return mapInfo_
               ? Size(static_cast<float>(mapInfo_->getWidth()), static_cast<float>(mapInfo_->getHeight()))
               : Size();
}

Size TMXTiledMap::getTileSize() const {
    return mapInfo_ ? Size(static_cast<float>(mapInfo_->getTileWidth()),
                           static_cast<float>(mapInfo_->getTileHeight()))
                    : Size();
}

std::vector<TMXLayer*> TMXTiledMap::getLayers() const {
    std::vector<TMXLayer*> layers;
    for (const Ptr<Node>& child : getChildren())
        if (auto* l = dynamic_cast<TMXLayer*>(child.get())) layers.push_back(l);
    return layers;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (TMXLayer* l : getLayers())
        if (l->getLayerName() == name) return l;
    return nullptr;
}

Texture2D* TMXTiledMap::getTilesetTexture(size_t index) const {
    return index < textures_.size() ? textures_[index].get() : nullptr;
}

Texture2D* TMXTiledMap::getTileTexture(uint32_t gid) const {
    const TMXTilesetInfo* ts = mapInfo_ ? mapInfo_->tilesetForGid(gid) : nullptr;
    if (!ts || !ts->containsGid(gid)) return nullptr;
    if (!ts->isImageCollection())
        return getTilesetTexture(static_cast<size_t>(ts - mapInfo_->getTilesets().data()));
    auto it = tileTextures_.find(tmxTileId(gid));
    return it == tileTextures_.end() ? nullptr : it->second.get();
}

}  // namespace lodestar
