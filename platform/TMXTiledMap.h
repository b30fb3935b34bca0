#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/TMXMapInfo.h"
#include "platform/Texture2D.h"

namespace lodestar {

// One tile layer of a map. Its content size is the map's in pixels, origin at the bottom-left
// corner; it draws only the tiles that fall inside what the drawing camera shows, so a large map
// costs what the view holds. Flip bits turn the tile's picture, and the map's render order
// stacks overlapping tiles, as the editor shows them.
class TMXLayer : public Node {
  public:
    // `textures` in the map's tileset order (null for image collections); `tileTextures` the
    // pictures of image-collection tiles by gid.
    static Ptr<TMXLayer> create(const TMXMapInfo& map, const TMXLayerInfo& layer,
                                const std::vector<Ptr<Texture2D>>& textures,
                                const std::map<uint32_t, Ptr<Texture2D>>& tileTextures = {});

    const std::string& getLayerName() const { return name_; }
    int getLayerWidth() const { return width_; }  // tiles
    int getLayerHeight() const { return height_; }
    uint32_t getTileGIDAt(int column, int row) const;  // row 0 at the top, flip bits kept; 0 outside
    // Every tileset's texture filter (anti-aliased smooths a scaled map).
    void setTextureFilter(Texture2D::Filter filter);

    // Shows every animated tile's frame at `ms` milliseconds of the map's clock. All cells of a
    // tile share one picture, so this costs one change per animated tile, whatever its cell count.
    void setAnimationTime(int64_t ms);
    bool hasAnimations() const { return !animations_.empty(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    // Tiles drawn by the last draw (tests and benchmarks read it).
    int getDrawnTileCount() const { return drawnTiles_; }

  private:
    struct TileImage {
        Texture2D* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v from the top
        float width = 0, height = 0;           // the tileset's tile size in pixels
    };
    // An animated tile the layer uses: the pictures its slot in images_ takes in turn.
    struct Animation {
        uint32_t slot = 0;
        std::vector<TileImage> frames;
        std::vector<int64_t> ends;  // when each frame ends, in ms from the loop's start
        size_t shown = 0;
    };
    std::string name_;
    int width_ = 0, height_ = 0;
    float tileWidth_ = 0, tileHeight_ = 0;
    float opacity_ = 1;
    float overhang_ = 0;  // how far tiles stand above their cell (tall tiles)
    float reach_ = 0;     // how far tiles stand right of their cell (wide tiles)
    TMXRenderOrder order_ = TMXRenderOrder::RightDown;
    std::vector<uint32_t> gids_;
    std::vector<uint32_t> cells_;           // per cell, the index of its picture in images_ (0: none)
    std::vector<TileImage> images_;         // the pictures of the tile ids the layer uses; [0] is none
    std::vector<Ptr<Texture2D>> textures_;  // every texture a cell may draw from
    std::vector<Animation> animations_;
    int drawnTiles_ = 0;
};

// A TMX map node: builds one TMXLayer per tile layer from the engine's reader and keeps the map
// info for game code (tilesets with image, image size and gid rectangles; object groups; sizes).
// Animated tiles play on the scheduler's time while the map runs (from when it first enters the
// scene), every cell of a tile showing the same frame, as in the editor.
// It is a base class: a game map derives from it, extends buildWithMapInfo and overrides the
// enter/exit hooks and update.
class TMXTiledMap : public Node {
  public:
    static Ptr<TMXTiledMap> create(const std::string& tmxPath);

    // Reads the map and builds it; false (with getLastError) when the reader refuses the file or
    // a tileset image cannot be loaded.
    virtual bool initWithTMXFile(const std::string& tmxPath);
    // Sets the content size to the map's pixel size and adds the tile layers as children (z-order
    // = file order). Tileset image sizes are set from the loaded textures.
    virtual bool buildWithMapInfo(TMXMapInfo* mapInfo);

    TMXMapInfo* getMapInfo() const { return mapInfo_.get(); }
    Size getMapSize() const;   // tiles
    Size getTileSize() const;  // pixels
    TMXLayer* getLayer(const std::string& name) const;
    std::vector<TMXLayer*> getLayers() const;  // in drawing order
    // The texture of a tileset (same order as the map info's tilesets); null for image collections.
    Texture2D* getTilesetTexture(size_t index) const;
    // The texture a gid draws from (flip bits ignored), whichever kind of tileset owns it; null
    // for gids of no tile.
    Texture2D* getTileTexture(uint32_t gid) const;
    const std::string& getLastError() const { return lastError_; }
    // Seconds the tile animations have played.
    double getAnimationTime() const { return animationTime_; }

    void onEnter() override;

  protected:
    std::string lastError_;

  private:
    Ptr<TMXMapInfo> mapInfo_;
    std::vector<Ptr<Texture2D>> textures_;
    std::map<uint32_t, Ptr<Texture2D>> tileTextures_;  // image-collection tiles by gid
    double animationTime_ = 0;
    std::vector<Ptr<TMXLayer>> animatedLayers_;  // the layers showing animated tiles
};

}  // namespace lodestar
