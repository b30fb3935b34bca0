#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"

namespace lodestar {

// Gids in tile layers and on tile objects carry three flip flags in their top bits.
constexpr uint32_t kTMXFlipHorizontal = 0x80000000u;
constexpr uint32_t kTMXFlipVertical = 0x40000000u;
constexpr uint32_t kTMXFlipDiagonal = 0x20000000u;
constexpr uint32_t kTMXFlipMask = kTMXFlipHorizontal | kTMXFlipVertical | kTMXFlipDiagonal;
constexpr uint32_t tmxTileId(uint32_t gid) {
    return gid & ~kTMXFlipMask;
}

// The order in which the editor draws a layer's cells; it shows where tiles overlap (tall tiles).
enum class TMXRenderOrder { RightDown, RightUp, LeftDown, LeftUp };

struct TMXPoint {
    float x = 0, y = 0;
    bool operator==(const TMXPoint&) const = default;
};

// Pixel rectangle inside a tileset image; y grows downwards from the image's top edge.
struct TMXRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TMXRect&) const = default;
};

// One value of an object's key-value map: the text of an attribute or custom property, or a list
// of points ("polylinePoints", "points"). The accessors convert the text as the game reads it.
class TMXValue {
  public:
    TMXValue() = default;
    TMXValue(std::string text) : text_(std::move(text)) {}
    TMXValue(std::vector<TMXPoint> points) : points_(std::move(points)), isPoints_(true) {}

    bool isPoints() const { return isPoints_; }
    const std::string& asString() const { return text_; }
    // Decimal text truncated toward zero ("12.75" -> 12); 0 when it is not a number.
    int asInt() const;
    uint32_t asUnsigned() const;  // gids, flip bits included
    float asFloat() const;
    bool asBool() const;  // "true" or a non-zero number
    const std::vector<TMXPoint>& asPoints() const { return points_; }

  private:
    std::string text_;
    std::vector<TMXPoint> points_;
    bool isPoints_ = false;
};

using TMXValueMap = std::map<std::string, TMXValue>;

struct TMXLayerInfo {
    std::string name;
    int width = 0, height = 0;   // in tiles
    std::vector<uint32_t> gids;  // row by row from the top row; flip bits kept; 0 = no tile
    bool visible = true;
    float opacity = 1;  // 0..1
    TMXPoint offset;    // pixels, y downwards as in the file
    TMXValueMap properties;

    uint32_t gidAt(int column, int row) const { return gids[static_cast<size_t>(row) * width + column]; }
};

// A tile of an image-collection tileset: a picture of its own.
struct TMXTileImageInfo {
    std::string imagePath;                // asset path, resolved beside the file that named it
    int imageWidth = 0, imageHeight = 0;  // as the file states; the texture's once loaded
    TMXRect rect;                         // the part of the picture the tile shows; width 0: all of it
};

// One picture of an animated tile: which tile of the same tileset it shows, and for how long.
struct TMXAnimationFrame {
    uint32_t tileId = 0;
    int durationMs = 0;  // > 0
    bool operator==(const TMXAnimationFrame&) const = default;
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    std::string sourcePath;  // the external tileset file it was read from; empty when embedded
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0;                    // from the file, else worked out from the image size
    std::string imagePath;                // asset path, resolved beside the file that named it
    int imageWidth = 0, imageHeight = 0;  // as the file states; setImageSize when the texture differs
    TMXValueMap properties;
    // Image collections have no imagePath; each tile brings its picture, by tile id (gid - firstGid).
    std::map<uint32_t, TMXTileImageInfo> tileImages;
    std::map<uint32_t, TMXValueMap> tileProperties;  // custom properties of single tiles, by tile id
    // The frames of animated tiles, by tile id; a cell of such a tile shows them in turn, looping.
    std::map<uint32_t, std::vector<TMXAnimationFrame>> tileAnimations;

    bool isImageCollection() const { return imagePath.empty(); }
    void setImageSize(int width, int height) {
        imageWidth = width;
        imageHeight = height;
    }
    bool containsGid(uint32_t gid) const;
    // The picture of a tile of an image collection; null for other tilesets and unknown tiles.
    const TMXTileImageInfo* tileImageForGid(uint32_t gid) const;
    // The tile's rectangle in its picture: across the tileset image's rows with margin and spacing,
    // or the part of its own picture in an image collection.
    TMXRect rectForGid(uint32_t gid) const;
};

struct TMXObjectGroupInfo {
    std::string name;
    bool visible = true;
    float opacity = 1;
    TMXPoint offset;
    TMXValueMap properties;
    // Each object's attributes ("id", "name", "type", "x", "y", "width", "height", "rotation",
    // "gid", "visible"), its shape ("ellipse" = "true", "point" = "true", "polylinePoints",
    // "points") and its custom properties, all in one map; a property wins over an attribute.
    std::vector<TMXValueMap> objects;
};

// A TMX map as saved by the Tiled editor (orthogonal), read completely or not at all. Objects
// placed from templates arrive resolved. An infinite map becomes the finite map of its chunks'
// union: its cell (0, 0) is the top-left cell of that union, and its objects move with it.
class TMXMapInfo : public Ref {
  public:
    // Whether the tilesets' pictures must be there. The game needs them; a check of the data
    // without its generated pictures reads everything else of the map all the same.
    enum class Pictures { Required, NotChecked };

    // Reads the asset `path`; null with an error naming the file and the problem on failure.
    static Ptr<TMXMapInfo> parse(const std::string& path, std::string* error = nullptr,
                                 Pictures pictures = Pictures::Required);
    // Reads TMX text that stands for the asset `path` (relative file names resolve beside it).
    static Ptr<TMXMapInfo> parseText(std::string_view xml, const std::string& path,
                                     std::string* error = nullptr, Pictures pictures = Pictures::Required);

    const std::string& getPath() const { return path_; }
    int getWidth() const { return width_; }    // tiles
    int getHeight() const { return height_; }  // tiles
    int getTileWidth() const { return tileWidth_; }
    int getTileHeight() const { return tileHeight_; }
    TMXRenderOrder getRenderOrder() const { return renderOrder_; }
    // Where cell (0, 0) stands in the editor's tile coordinates: 0 but for infinite maps.
    int getOriginColumn() const { return originColumn_; }
    int getOriginRow() const { return originRow_; }
    const TMXValueMap& getProperties() const { return properties_; }
    const std::vector<TMXLayerInfo>& getLayers() const { return layers_; }
    std::vector<TMXTilesetInfo>& getTilesets() { return tilesets_; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return tilesets_; }
    const std::vector<TMXObjectGroupInfo>& getObjectGroups() const { return objectGroups_; }
    const TMXObjectGroupInfo* getObjectGroup(std::string_view name) const;

    // The tileset owning a gid (flip bits ignored): the last one whose first gid is not above it.
    // Null for gid 0 and for gids below every tileset.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;

    class Reader;

  private:
    friend class Reader;
    std::string path_;
    int width_ = 0, height_ = 0;
    int tileWidth_ = 0, tileHeight_ = 0;
    int originColumn_ = 0, originRow_ = 0;
    TMXRenderOrder renderOrder_ = TMXRenderOrder::RightDown;
    TMXValueMap properties_;
    std::vector<TMXLayerInfo> layers_;
    std::vector<TMXTilesetInfo> tilesets_;
    std::vector<TMXObjectGroupInfo> objectGroups_;
};

}  // namespace lodestar
