/*
 * Turns the XML of an orthogonal tile map, with the external tilesets and object templates it
 * names, into a TMXMapInfo, and answers lookups by gid afterwards. parse reads the file and hands
 * its text to parseText, which lets a one-use Reader fill the map in a fixed order: map
 * attributes, tilesets, layers and object groups, chunk joining for an infinite map, and last the
 * check of layer gids. The first problem writes a message and makes parseText drop the half-filled
 * map. Object attributes are kept as text that TMXValue converts when asked.
 */
#include "platform/TMXMapInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Base64.h"
#include "platform/FileUtils.h"
#include "platform/Inflate.h"

namespace lodestar {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Full-text number parse: "12", "12.75", "-3"; nothing else.
bool parseNumber(const std::string& text, double& out) {
    // Without this test an empty text would pass as 0, because strtod stops at once on the
    // terminating null that the last test looks for.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // errno catches numbers out of range such as "1e999"; isfinite catches "inf" and "nan", which
    // strtod accepts without an error.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

// Text that is not a number gives 0, and a fraction is cut towards zero: "12.75" gives 12 and
// "-3.9" gives -3. Values beyond int are pinned to its ends first, because converting such a
// double to int is undefined.
int TMXValue::asInt() const {
    double v;
    if (!parseNumber(text_, v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// Keeps numbers above INT_MAX, which asInt would pin: "2147483649" stays 2147483649 here. Negative
// and malformed text gives 0, and larger values stop at 4294967295.
uint32_t TMXValue::asUnsigned() const {
    double v;
    if (!parseNumber(text_, v) || v < 0) return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

float TMXValue::asFloat() const {
    double v;
    return parseNumber(text_, v) ? static_cast<float>(v) : 0.0f;
}

// Only the exact word "true" or a number other than 0 counts, so "1" is true while "True", "false"
// and an empty text are false.
bool TMXValue::asBool() const {
    if (text_ == "true") return true;
    double v;
    return parseNumber(text_, v) && v != 0;
}

bool TMXTilesetInfo::containsGid(uint32_t gid) const {
    uint32_t id = tmxTileId(gid);
    // Tested first because the subtraction below is unsigned and would wrap to a huge id.
    if (id < firstGid) return false;
    // A collection's ids may have holes: with pictures for ids 0 and 7 only, id 3 is not contained
    // although it lies between them.
    if (isImageCollection()) return tileImages.count(id - firstGid) != 0;
    return id - firstGid < static_cast<uint32_t>(tileCount);
}

// Null also for a tileset cut from one image, since readTileset stores no tile pictures for it.
// The pointer leads into the tileset's own table.
const TMXTileImageInfo* TMXTilesetInfo::tileImageForGid(uint32_t gid) const {
    uint32_t id = tmxTileId(gid);
    if (id < firstGid) return nullptr;
    auto it = tileImages.find(id - firstGid);
    return it == tileImages.end() ? nullptr : &it->second;
}

TMXRect TMXTilesetInfo::rectForGid(uint32_t gid) const {
    if (isImageCollection()) {
        const TMXTileImageInfo* tile = tileImageForGid(gid);
        if (!tile) return {};
        // A width of 0 means the tile element named no part of its picture, so the whole picture
        // is used.
        if (tile->rect.width > 0) return tile->rect;
        return {0, 0, tile->imageWidth, tile->imageHeight};
    }
    // In 64 bits: the reader bounds every tile of the file to int coordinates, but an image size
    // set later or a gid outside the tileset must not overflow either.
    const int64_t index = tmxTileId(gid) - static_cast<int64_t>(firstGid);
    const int64_t stepX = int64_t(tileWidth) + spacing, stepY = int64_t(tileHeight) + spacing;
    // The last column has no spacing after it, hence the added spacing. With 32-pixel tiles,
    // spacing 2, margin 1 and an image 136 wide this is (136 - 2 + 2) / 34 = 4 columns; index 5 is
    // then column 1, row 1, at (35, 35).
    int64_t columns = stepX > 0 ? (int64_t(imageWidth) - 2 * int64_t(margin) + spacing) / stepX : 0;
    // An image of unknown width (0) or narrower than one tile counts as a single column, which
    // also keeps the division below from dividing by zero.
    if (columns <= 0) columns = 1;
    auto toInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    return {toInt(index % columns * stepX + margin), toInt(index / columns * stepY + margin), tileWidth,
            tileHeight};
}

// If several groups share a name, the first in file order is returned.
const TMXObjectGroupInfo* TMXMapInfo::getObjectGroup(std::string_view name) const {
    for (const TMXObjectGroupInfo& g : objectGroups_)
        if (g.name == name) return &g;
    return nullptr;
}

// Searches from the back for the last tileset starting at or below the id, which relies on
// tilesets_ standing in rising firstGid order. With tilesets starting at 1 and 101, id 100 belongs
// to the first and 101 to the second. The tileset found need not have the tile, so the Reader's
// checks pair this call with containsGid.
const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    uint32_t id = tmxTileId(gid);
    // Id 0 marks an empty cell and belongs to no tileset.
    if (id == 0) return nullptr;
    for (auto it = tilesets_.rbegin(); it != tilesets_.rend(); ++it)
        if (it->firstGid <= id) return &*it;
    return nullptr;
}

// Reads one map file with the tilesets and templates it names; the first problem ends the read.
class TMXMapInfo::Reader {
  public:
    Reader(TMXMapInfo& map, std::string* error, Pictures pictures)
        : map_(map), error_(error), pictures_(pictures) {}

    // The order of steps matters. Tile sizes come before checkMapSize, which multiplies by them;
    // the map's tilesets come before layers, since a template's tileset takes gids after them; and
    // the layer gids of an infinite map exist only after joinChunks.
    bool read(std::string_view xml) {
        XMLDocument doc;
        if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
            return fail(std::string("bad XML: ") + doc.ErrorStr());
        const XMLElement* root = doc.FirstChildElement("map");
        if (!root) return fail("no <map> element");
        const char* orientation = root->Attribute("orientation");
        if (!orientation || std::strcmp(orientation, "orthogonal") != 0)
            return fail(std::string("unsupported orientation '") + (orientation ? orientation : "") + "'");
        // Without the attribute the map keeps its default order; an unknown value is refused.
        if (const char* order = root->Attribute("renderorder")) {
            const std::pair<const char*, TMXRenderOrder> orders[] = {
                {"right-down", TMXRenderOrder::RightDown},
                {"right-up", TMXRenderOrder::RightUp},
                {"left-down", TMXRenderOrder::LeftDown},
                {"left-up", TMXRenderOrder::LeftUp}};
            auto known = std::find_if(std::begin(orders), std::end(orders),
                                      [&](const auto& o) { return std::strcmp(o.first, order) == 0; });
            if (known == std::end(orders)) return fail(std::string("unknown render order '") + order + "'");
            map_.renderOrder_ = known->second;
        }
        // Must be known before the layers are read, as it decides whether their tiles are expected
        // in chunks or directly in the data element.
        infinite_ = root->IntAttribute("infinite", 0) != 0;
        map_.width_ = root->IntAttribute("width");
        map_.height_ = root->IntAttribute("height");
        if (!readPixels(root, "tilewidth", map_.tileWidth_, "map") ||
            !readPixels(root, "tileheight", map_.tileHeight_, "map"))
            return false;
        // A missing or unreadable attribute was read as 0 and is caught here. Later code divides
        // by the map's width and relies on it being positive.
        if (map_.width_ <= 0 || map_.height_ <= 0 || map_.tileWidth_ <= 0 || map_.tileHeight_ <= 0)
            return fail("map and tile sizes must be positive");
        if (!checkMapSize(map_.width_, map_.height_)) return false;
        if (!readProperties(root, map_.properties_)) return false;
        for (const XMLElement* e = root->FirstChildElement("tileset"); e;
             e = e->NextSiblingElement("tileset")) {
            int64_t firstGid = e->Int64Attribute("firstgid", 0);
            // Gid 0 stands for an empty cell, so a tileset cannot start there; a missing firstgid
            // reads as 0 and fails as well.
            if (firstGid <= 0 || firstGid > tmxTileId(0xFFFFFFFFu))
                return fail("tileset with a bad firstgid");
            if (!readTileset(e, map_.path_, static_cast<uint32_t>(firstGid))) return false;
        }
        // The empty braces are the starting point for top-level layers: visible, full opacity and
        // no offset.
        if (!readLayers(root, {})) return false;
        if (infinite_ && !joinChunks()) return false;
        return checkLayerGids();
    }

  private:
    // Equal to 16777216 tiles, as in a map of 4096 x 4096; at four bytes a gid that is 64 MiB for
    // one layer.
    static constexpr int64_t kMaxTiles = 16 * 1024 * 1024;
    // No picture, tile or spacing is larger than a texture can be.
    static constexpr int64_t kMaxPixels = 32768;
    static constexpr int64_t kMaxGid = tmxTileId(0xFFFFFFFFu);
    // An animation frame shown longer than an hour is a slip of the keyboard, not a design.
    static constexpr int64_t kMaxFrameMs = 3600 * 1000;

    // What a layer takes over from the groups it stands in.
    struct Inherited {
        bool visible = true;
        float opacity = 1;
        TMXPoint offset;
    };
    // A chunk of an infinite map's layer, placed once the union of all chunks is known.
    struct Chunk {
        // An index and not a pointer: the layer joins map_.layers_ only after its chunks are read,
        // and the vector may move its elements as it grows.
        size_t layer;
        int64_t x, y, width, height;
        std::vector<uint32_t> gids;
    };

    // Returns false so that a caller can write the message and leave in one statement. Without
    // `file` the message names the map itself.
    bool fail(const std::string& problem, const std::string& file = {}) {
        if (error_) *error_ = (file.empty() ? map_.path_ : file) + ": " + problem;
        return false;
    }

    // For messages that already name their file (path resolution).
    bool failWith(const std::string& message) {
        if (error_) *error_ = message;
        return false;
    }

    // A map's tiles fit in memory and its pixel sides in an int, whatever callers multiply.
    bool checkMapSize(int64_t width, int64_t height, const std::string& what = "") {
        // Both sides are 64-bit, so the products below cannot overflow for the bounded values the
        // callers pass. The pixel test can fail on its own: 70000 x 1 tiles of 32768 pixels are
        // few tiles but 2293760000 pixels wide, more than an int holds.
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        if (width * height > kMaxTiles) return fail("map too large: " + what + size + " tiles");
        if (width * map_.tileWidth_ > INT_MAX || height * map_.tileHeight_ > INT_MAX)
            return fail("map too large: " + what + size + " tiles of " + std::to_string(map_.tileWidth_) +
                        " x " + std::to_string(map_.tileHeight_) + " pixels");
        return true;
    }

    bool unsupported(const std::string& feature, const std::string& file = {}) {
        return fail(feature + " are not supported", file);
    }

    // A pixel size attribute (absent: 0), refused beyond what any texture holds.
    bool readPixels(const XMLElement* e, const char* name, int& out, const std::string& owner,
                    const std::string& file = {}) {
        // Read in 64 bits so that a value such as 3000000000 reaches the range test as itself. An
        // absent attribute passes as 0; callers that need a positive size test for that
        // themselves.
        int64_t v = e->Int64Attribute(name, 0);
        if (v < 0 || v > kMaxPixels)
            return fail(owner + " " + name + " " + std::to_string(v) + " is outside 0.." +
                            std::to_string(kMaxPixels) + " pixels",
                        file);
        out = static_cast<int>(v);
        return true;
    }

    // Resolves a file named inside `from` and reads it as XML.
    bool loadBeside(const std::string& from, const char* source, const char* what, XMLDocument& doc,
                    std::string& path) {
        std::string resolveError;
        std::optional<std::string> resolved =
            FileUtils::getInstance().resolveBeside(from, source, &resolveError);
        if (!resolved) return failWith(resolveError);
        std::string readError;
        std::optional<std::string> text = FileUtils::getInstance().readAsset(*resolved, &readError);
        if (!text) return fail(std::string(what) + " '" + source + "' cannot be read: " + readError, from);
        // Set before the parse, so that an XML error names the file that was read and not the one
        // that refers to it.
        path = *resolved;
        if (doc.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS)
            return fail(std::string("bad XML: ") + doc.ErrorStr(), path);
        return true;
    }

    bool readProperties(const XMLElement* owner, TMXValueMap& into, const std::string& file = {}) {
        const XMLElement* props = owner->FirstChildElement("properties");
        // Having no properties is normal and leaves `into` as it is.
        if (!props) return true;
        for (const XMLElement* p = props->FirstChildElement("property"); p;
             p = p->NextSiblingElement("property")) {
            const char* name = p->Attribute("name");
            if (!name) return fail("property without a name", file);
            if (p->FirstChildElement("properties"))
                return unsupported("property '" + std::string(name) + "': class-typed properties", file);
            // Multi-line string properties keep their text in the element instead of "value".
            const char* value = p->Attribute("value");
            if (!value) value = p->GetText();
            // A name that is already in the map is replaced, which readTileset uses to let a
            // property win over the tile's type. A property with neither value nor text is kept as
            // empty text.
            into[name] = TMXValue(std::string(value ? value : ""));
        }
        return true;
    }

    // An image element's picture, resolved beside `file`, which must exist.
    bool readImage(const XMLElement* image, const std::string& file, const std::string& owner,
                   std::string& path, int& width, int& height) {
        const char* source = image->Attribute("source");
        if (!source) return fail(owner + " has no image", file);
        if (image->Attribute("trans")) return unsupported(owner + ": transparent colour keys", file);
        std::string resolveError;
        std::optional<std::string> resolved =
            FileUtils::getInstance().resolveBeside(file, source, &resolveError);
        if (!resolved) return failWith(resolveError);
        // Other modes skip only this test for the file; the path is still resolved and stored.
        if (pictures_ == Pictures::Required && !FileUtils::getInstance().isAssetFile(*resolved))
            return fail(owner + " image '" + *resolved + "' is missing", file);
        path = *resolved;
        // Sizes missing from the element come out as 0 and are accepted.
        return readPixels(image, "width", width, owner + " image", file) &&
               readPixels(image, "height", height, owner + " image", file);
    }

    // A tileset with the given first gid, embedded in `file` or in the external file it names.
    bool readTileset(const XMLElement* e, std::string file, uint32_t firstGid) {
        TMXTilesetInfo ts;
        ts.firstGid = firstGid;
        // Lives as long as the whole method because `e` points into it once the tileset turns out
        // to be external.
        XMLDocument external;
        if (const char* source = e->Attribute("source")) {
            if (!loadBeside(file, source, "tileset", external, ts.sourcePath)) return false;
            // From here on paths and messages refer to the external file: a picture named in it is
            // resolved beside it, not beside the map. This is why `file` is taken by value.
            file = ts.sourcePath;
            e = external.FirstChildElement("tileset");
            if (!e) return fail("no <tileset> element", file);
        }
        ts.name = e->Attribute("name") ? e->Attribute("name") : "";
        const std::string owner = "tileset '" + ts.name + "'";
        if (!readPixels(e, "tilewidth", ts.tileWidth, owner, file) ||
            !readPixels(e, "tileheight", ts.tileHeight, owner, file) ||
            !readPixels(e, "spacing", ts.spacing, owner, file) ||
            !readPixels(e, "margin", ts.margin, owner, file))
            return false;
        if (ts.tileWidth <= 0 || ts.tileHeight <= 0) return fail(owner + " has bad tile sizes", file);
        // -1 marks a missing tilecount, which is worked out below from the image or from the tile
        // pictures.
        int64_t tileCount = e->Int64Attribute("tilecount", -1);
        if (tileCount > kMaxGid) return fail(owner + " has a bad tilecount", file);
        // This and the next two tests refuse settings that would change where or how large tiles
        // are drawn, so a map that uses them fails to load and is not shown wrongly.
        if (const XMLElement* offset = e->FirstChildElement("tileoffset"))
            if (offset->IntAttribute("x") != 0 || offset->IntAttribute("y") != 0)
                return unsupported(owner + ": tile offsets", file);
        if (const char* size = e->Attribute("tilerendersize"); size && std::strcmp(size, "tile") != 0)
            return unsupported(owner + ": tile render sizes other than the tile's", file);
        if (const char* alignment = e->Attribute("objectalignment"))
            if (std::strcmp(alignment, "unspecified") != 0 && std::strcmp(alignment, "bottomleft") != 0)
                return unsupported(owner + ": object alignments other than bottom-left", file);

        // The presence of this element decides the kind of tileset: with it, tiles are cut from
        // one picture; without it, each tile listed must bring its own.
        const XMLElement* image = e->FirstChildElement("image");
        if (image && !readImage(image, file, owner, ts.imagePath, ts.imageWidth, ts.imageHeight))
            return false;
        for (const XMLElement* t = e->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            int64_t id = t->Int64Attribute("id", -1);
            const std::string tile = owner + " tile " + std::to_string(id);
            // The bound keeps firstGid + id within the largest gid, so the sum cannot run into the
            // flip flags.
            if (id < 0 || id > kMaxGid - firstGid) return fail(tile + " has a bad id", file);
            if (const XMLElement* animation = t->FirstChildElement("animation")) {
                std::vector<TMXAnimationFrame> frames;
                if (!readAnimation(animation, tile, file, frames)) return false;
                if (!frames.empty()) ts.tileAnimations[static_cast<uint32_t>(id)] = std::move(frames);
            }
            if (t->FirstChildElement("objectgroup"))
                return unsupported(tile + ": tile collision shapes", file);
            if (const XMLElement* own = t->FirstChildElement("image")) {
                if (image)
                    return fail(tile + " has a picture of its own in a tileset cut from one image", file);
                // The rectangle is optional and marks the part of the picture to show. Absent
                // values stay 0, which rectForGid takes as the whole picture.
                TMXTileImageInfo info;
                if (!readImage(own, file, tile, info.imagePath, info.imageWidth, info.imageHeight) ||
                    !readPixels(t, "x", info.rect.x, tile, file) ||
                    !readPixels(t, "y", info.rect.y, tile, file) ||
                    !readPixels(t, "width", info.rect.width, tile, file) ||
                    !readPixels(t, "height", info.rect.height, tile, file))
                    return false;
                ts.tileImages[static_cast<uint32_t>(id)] = std::move(info);
            } else if (!image) {
                return fail(tile + " of an image collection has no image", file);
            }
            TMXValueMap properties;
            // A tile's type (newer editors: class) is its data too.
            if (const char* type = t->Attribute("type") ? t->Attribute("type") : t->Attribute("class"))
                properties["type"] = TMXValue(std::string(type));
            if (!readProperties(t, properties, file)) return false;
            if (!properties.empty()) ts.tileProperties[static_cast<uint32_t>(id)] = std::move(properties);
        }
        // An image collection may be empty; it says so with columns="0".
        if (!image && ts.tileImages.empty() && e->IntAttribute("columns", -1) != 0)
            return fail(owner + " has no image", file);
        if (image) {
            // Counted in 64 bits: huge sizes must not wrap into a plausible count.
            const int64_t stepX = int64_t(ts.tileWidth) + ts.spacing,
                          stepY = int64_t(ts.tileHeight) + ts.spacing;
            if (tileCount < 0) {
                // Same count as in rectForGid: an image of 136 x 68 with 32-pixel tiles, spacing 2
                // and margin 1 gives 4 columns and 2 rows, so 8 tiles. The steps are positive
                // because the tile sizes were checked above.
                int64_t columns = (int64_t(ts.imageWidth) - 2 * int64_t(ts.margin) + ts.spacing) / stepX;
                int64_t rows = (int64_t(ts.imageHeight) - 2 * int64_t(ts.margin) + ts.spacing) / stepY;
                // Each factor is raised to 0 on its own, since two negative counts, from a margin
                // larger than the picture, would multiply into a positive one.
                tileCount = std::max<int64_t>(columns, 0) * std::max<int64_t>(rows, 0);
            }
            // Every tile must lie at int coordinates even stacked in one column (the narrowest texture).
            if (tileCount * stepY + ts.margin > INT_MAX)
                return fail(owner + " has more tiles than a picture holds", file);
        } else if (tileCount < 0) {
            tileCount = static_cast<int64_t>(ts.tileImages.size());
        }
        // The last gid used is firstGid + span - 1: a tileset at 101 that takes 20 gids ends at
        // 120.
        if (int64_t(firstGid) + gidSpan(ts, tileCount) - 1 > kMaxGid)
            return fail(owner + " reaches beyond the largest gid", file);
        // Must be set before the animation check, because containsGid compares against it.
        ts.tileCount = static_cast<int>(tileCount);
        // Frames may name tiles listed after theirs: checked once the tileset's tiles are known.
        for (const auto& [id, frames] : ts.tileAnimations)
            for (const TMXAnimationFrame& f : frames)
                if (!ts.containsGid(firstGid + f.tileId))
                    return fail(owner + " tile " + std::to_string(id) + " has an animation frame of tile " +
                                    std::to_string(f.tileId) + ", which the tileset does not have",
                                file);
        if (!readProperties(e, ts.properties, file)) return false;
        // Added only once everything in it has passed, so mapFirstGid can count on the spans of
        // the tilesets it finds.
        map_.tilesets_.push_back(std::move(ts));
        return true;
    }

    // A tile's animation frames; an animation without frames leaves the tile still, as the editor
    // shows it.
    bool readAnimation(const XMLElement* animation, const std::string& tile, const std::string& file,
                       std::vector<TMXAnimationFrame>& frames) {
        for (const XMLElement* f = animation->FirstChildElement("frame"); f;
             f = f->NextSiblingElement("frame")) {
            // Frames are numbered from 1 in messages.
            const std::string frame = tile + " animation frame " + std::to_string(frames.size() + 1);
            // The id counts within the tileset and is not a gid; whether that tile exists is
            // tested by readTileset after all tiles are read.
            int64_t id = f->Int64Attribute("tileid", -1);
            if (id < 0 || id > kMaxGid) return fail(frame + " has a bad tileid", file);
            int64_t duration = f->Int64Attribute("duration", 0);
            // A missing duration reads as 0 and is refused, so each stored frame lasts at least 1
            // ms.
            if (duration <= 0 || duration > kMaxFrameMs)
                return fail(frame + " lasts " + std::to_string(duration) + " ms, outside 1.." +
                                std::to_string(kMaxFrameMs),
                            file);
            frames.push_back({static_cast<uint32_t>(id), static_cast<int>(duration)});
        }
        return true;
    }

    // How many gids a tileset takes from its first one.
    static int64_t gidSpan(const TMXTilesetInfo& ts, int64_t tileCount) {
        // For a collection the highest id counts, not the number of pictures: ids 0, 3 and 9 are
        // three tiles but take 10 gids. The last key is the highest because the table is ordered.
        // An empty collection takes none.
        if (!ts.isImageCollection()) return tileCount;
        return ts.tileImages.empty() ? 0 : int64_t(ts.tileImages.rbegin()->first) + 1;
    }

    // Layers and groups in file order; a group's layers are read as if they stood at its place,
    // with the group's visibility, opacity and offset folded into their own.
    bool readLayers(const XMLElement* parent, const Inherited& from) {
        // Calls itself for a group, so nested groups leave no record of their own and their layers
        // land in the map's flat lists in file order.
        for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            std::string_view kind = e->Name();
            if (kind != "layer" && kind != "objectgroup" && kind != "group") {
                if (kind == "imagelayer") return unsupported("image layers");
                continue;  // the map's own elements: properties, tilesets, editor settings
            }
            Inherited own;
            std::string name;
            if (!readCommon(e, name, own.visible, own.opacity, own.offset)) return false;
            // Visibility is joined, opacity multiplied and offsets added: a layer of opacity 0.5
            // in a group of 0.5 ends at 0.25, and a hidden group hides what stands in it.
            own.visible = own.visible && from.visible;
            own.opacity *= from.opacity;
            own.offset = {own.offset.x + from.offset.x, own.offset.y + from.offset.y};
            bool ok = kind == "layer"         ? readTileLayer(e, name, own)
                      : kind == "objectgroup" ? readObjectGroup(e, name, own)
                                              : readLayers(e, own);
            if (!ok) return false;
        }
        return true;
    }

    // Reads the attributes that layers, object groups and groups share. Absent ones mean visible,
    // fully opaque and not moved; opacity outside 0..1 is pinned to that range. Parallax and tint
    // are refused on groups as well, because they are not carried down to the layers inside.
    bool readCommon(const XMLElement* e, std::string& name, bool& visible, float& opacity, TMXPoint& offset) {
        name = e->Attribute("name") ? e->Attribute("name") : "";
        visible = e->IntAttribute("visible", 1) != 0;
        opacity = std::clamp(e->FloatAttribute("opacity", 1), 0.0f, 1.0f);
        offset = {e->FloatAttribute("offsetx"), e->FloatAttribute("offsety")};
        const std::string where = std::string(e->Name()) + " '" + name + "'";
        if (e->FloatAttribute("parallaxx", 1) != 1 || e->FloatAttribute("parallaxy", 1) != 1)
            return unsupported(where + ": parallax factors");
        if (e->Attribute("tintcolor")) return unsupported(where + ": tint colours");
        return true;
    }

    bool readTileLayer(const XMLElement* e, const std::string& name, const Inherited& look) {
        TMXLayerInfo layer;
        layer.name = name;
        layer.visible = look.visible;
        layer.opacity = look.opacity;
        layer.offset = look.offset;
        // A layer without a size of its own takes the map's, so only one that states a different
        // size is refused below.
        layer.width = e->IntAttribute("width", map_.width_);
        layer.height = e->IntAttribute("height", map_.height_);
        std::string where = "layer '" + layer.name + "'";
        const XMLElement* data = e->FirstChildElement("data");
        if (!data) return fail(where + " has no data");
        if (infinite_) {
            // Tiles placed directly in the data element have no position in an infinite map. A
            // layer with neither chunks nor tiles is fine and stays empty.
            if (!data->FirstChildElement("chunk") && (data->FirstChildElement("tile") || hasText(data)))
                return fail(where + " of an infinite map has tiles outside chunks");
            // Sized and filled once every layer's chunks are known.
            for (const XMLElement* c = data->FirstChildElement("chunk"); c;
                 c = c->NextSiblingElement("chunk")) {
                // layers_.size() is the index this layer will get, since it is pushed at the end
                // of this method and nothing else adds a layer before that.
                Chunk chunk{map_.layers_.size(),        c->Int64Attribute("x"),      c->Int64Attribute("y"),
                            c->Int64Attribute("width"), c->Int64Attribute("height"), {}};
                std::string at =
                    where + " chunk at (" + std::to_string(chunk.x) + "," + std::to_string(chunk.y) + ")";
                // Each bound alone first, so neither the product nor abs() can overflow.
                auto within = [](int64_t v) { return v >= -kMaxTiles && v <= kMaxTiles; };
                // The tests run from left to right, so the product is formed only after both sides
                // are known to be at most kMaxTiles. Positions may be negative, as an infinite map
                // can grow left and up from its first cell.
                if (chunk.width <= 0 || chunk.height <= 0 || chunk.width > kMaxTiles ||
                    chunk.height > kMaxTiles || chunk.width * chunk.height > kMaxTiles || !within(chunk.x) ||
                    !within(chunk.y))
                    return fail(at + " has a bad size or place");
                if (!readTileData(data, c, static_cast<size_t>(chunk.width * chunk.height), chunk.gids, at))
                    return false;
                chunks_.push_back(std::move(chunk));
            }
        } else {
            if (layer.width != map_.width_ || layer.height != map_.height_)
                return fail(where + " is not the size of the map");
            // The width is widened before multiplying, so the product is not formed in int.
            const size_t count = static_cast<size_t>(layer.width) * layer.height;
            if (!readTileData(data, data, count, layer.gids, where)) return false;
        }
        if (!readProperties(e, layer.properties)) return false;
        map_.layers_.push_back(std::move(layer));
        return true;
    }

    static bool hasText(const XMLElement* e) {
        // The white space that indents child elements counts as no text. GetText gives null when
        // the element does not begin with text.
        const char* text = e->GetText();
        return text && std::string_view(text).find_first_not_of(" \t\r\n") != std::string_view::npos;
    }

    // The tiles of `body` (the data element itself or one of its chunks) in the data's encoding.
    bool readTileData(const XMLElement* data, const XMLElement* body, size_t count,
                      std::vector<uint32_t>& gids, const std::string& where) {
        // Encoding and compression are stated once on the data element and hold for its chunks
        // too, so they are read from `data` while the tiles come from `body`.
        const char* encoding = data->Attribute("encoding");
        const char* compression = data->Attribute("compression");
        const char* text = body->GetText();
        std::string content = text ? text : "";
        if (!encoding) {
            if (compression) return fail(where + " is compressed without an encoding");
            // Plain XML form, with one element per cell; a tile without a gid attribute is read as
            // 0, an empty cell.
            for (const XMLElement* t = body->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile"))
                gids.push_back(t->UnsignedAttribute("gid"));
        } else if (std::strcmp(encoding, "csv") == 0) {
            if (compression) return fail(where + " has CSV data with compression");
            if (!readCsv(content, gids)) return fail(where + " has malformed CSV tile data");
        } else if (std::strcmp(encoding, "base64") == 0) {
            std::optional<std::string> bytes = decodeBase64(content);
            if (!bytes) return fail(where + " has malformed Base64 tile data");
            if (compression) {
                CompressedFormat format;
                if (std::strcmp(compression, "zlib") == 0)
                    format = CompressedFormat::Zlib;
                else if (std::strcmp(compression, "gzip") == 0)
                    format = CompressedFormat::Gzip;
                else if (std::strcmp(compression, "zstd") == 0)
                    format = CompressedFormat::Zstd;
                else
                    return fail(where + " has unknown compression '" + compression + "'");
                std::string inflateError;
                // Passes along the expected size of four bytes per tile, so a 10 x 10 layer asks
                // for 400 bytes.
                bytes = inflateData(*bytes, format, count * 4, &inflateError);
                if (!bytes) return fail(where + ": " + inflateError);
            }
            if (bytes->size() % 4 != 0) return fail(where + " has a partial gid in its Base64 data");
            const auto* p = reinterpret_cast<const unsigned char*>(bytes->data());
            for (size_t i = 0; i + 3 < bytes->size(); i += 4)  // little-endian 32-bit gids
                gids.push_back(p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) |
                               (static_cast<uint32_t>(p[i + 3]) << 24));
        } else {
            return fail(where + " has unknown encoding '" + encoding + "'");
        }
        // One test for all encodings. The readers append to `gids`, so it must be empty on entry.
        // checkLayerGids and joinChunks index by width and height and depend on this count being
        // exact.
        if (gids.size() != count)
            return fail(where + " has " + std::to_string(gids.size()) + " tiles, expected " +
                        std::to_string(count));
        return true;
    }
    static bool readCsv(const std::string& text, std::vector<uint32_t>& gids) {
        const char* p = text.c_str();
        for (;;) {
            // White space is allowed around numbers, so rows may stand on lines of their own. Text
            // that ends here is complete, which also lets a trailing comma pass; empty text gives
            // no gids and then fails on the count.
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
                ++p;
            if (!*p) return true;
            // Demanding a digit keeps out signs, which strtoul would accept: "-1" would turn into
            // a huge number. It also refuses the gap in "1,,2".
            if (*p < '0' || *p > '9') return false;
            errno = 0;
            char* end = nullptr;
            unsigned long v = std::strtoul(p, &end, 10);
            // errno reports a number too large for unsigned long; the second test is needed where
            // that type is wider than 32 bits.
            if (errno || v > 0xFFFFFFFFul) return false;
            gids.push_back(static_cast<uint32_t>(v));
            p = end;
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
                ++p;
            if (*p == ',')
                ++p;
            else if (*p)
                return false;
        }
    }

    // Splits text such as "0,0 16,0 16,8" at spaces into three points. Runs of spaces are skipped.
    // A pair without a comma, or with a second one, fails, and so does a text that is missing or
    // holds no point at all.
    bool readPoints(const char* text, std::vector<TMXPoint>& points) {
        std::string s = text ? text : "";
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && s[i] == ' ')
                ++i;
            if (i == s.size()) break;
            size_t end = s.find(' ', i);
            std::string pair = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
            size_t comma = pair.find(',');
            double x, y;
            if (comma == std::string::npos || !parseNumber(pair.substr(0, comma), x) ||
                !parseNumber(pair.substr(comma + 1), y))
                return false;
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
            i = end == std::string::npos ? s.size() : end;
        }
        return !points.empty();
    }

    bool readObjectGroup(const XMLElement* e, const std::string& name, const Inherited& look) {
        TMXObjectGroupInfo group;
        group.name = name;
        group.visible = look.visible;
        group.opacity = look.opacity;
        group.offset = look.offset;
        if (!readProperties(e, group.properties)) return false;
        for (const XMLElement* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            const std::string where = "object " + std::string(o->Attribute("id") ? o->Attribute("id") : "") +
                                      " in group '" + group.name + "'";
            TMXValueMap object;
            if (const char* source = o->Attribute("template")) {
                const TMXValueMap* base = readTemplate(source);
                if (!base) return false;
                // Copied, because the cached template object serves every object that names it and
                // must not take on this object's values.
                object = *base;
            }
            // Read into a map of its own and laid over the template's, so only what the object
            // itself states replaces a template value.
            TMXValueMap own;
            if (!readObject(o, map_.path_, where, own)) return false;
            for (auto& [k, v] : own)
                object[k] = std::move(v);
            // Tested after the merge, as the gid may come from the template; readTemplate has by
            // then turned it into a gid of the map.
            if (!checkObjectGid(object, where)) return false;
            group.objects.push_back(std::move(object));
        }
        map_.objectGroups_.push_back(std::move(group));
        return true;
    }

    // An object's attributes, shape and custom properties in one map; a property wins over an
    // attribute. `file` is the map or the template the object stands in.
    bool readObject(const XMLElement* o, const std::string& file, const std::string& where,
                    TMXValueMap& object) {
        // Every attribute is kept under its own name, including ones this reader has no use for,
        // so callers can ask for them.
        for (const tinyxml2::XMLAttribute* a = o->FirstAttribute(); a; a = a->Next())
            object[a->Name()] = TMXValue(std::string(a->Value()));
        // Newer editors save the object's type as "class".
        if (!object.count("type") && object.count("class")) object["type"] = object["class"];
        if (o->FirstChildElement("text")) return unsupported(where + ": text objects", file);
        if (o->FirstChildElement("ellipse")) object["ellipse"] = TMXValue(std::string("true"));
        if (o->FirstChildElement("point")) object["point"] = TMXValue(std::string("true"));
        // The keys differ from the element names: a polyline's points are stored as
        // "polylinePoints", a polygon's as "points".
        for (auto [element, key] :
             {std::pair{"polyline", "polylinePoints"}, std::pair{"polygon", "points"}}) {
            const XMLElement* shape = o->FirstChildElement(element);
            if (!shape) continue;
            std::vector<TMXPoint> points;
            if (!readPoints(shape->Attribute("points"), points))
                return fail(where + " has malformed " + element + " points", file);
            object[key] = TMXValue(std::move(points));
        }
        TMXValueMap properties;
        if (!readProperties(o, properties, file)) return false;
        for (auto& [k, v] : properties)
            object[k] = std::move(v);
        return true;
    }

    // The object of a template file, read once per file, its tile gid moved into the map's gids
    // (the template's tileset joins the map when the map lacks it). Null after a failure.
    const TMXValueMap* readTemplate(const char* source) {
        // The path is resolved here first because it is the key of the cache. Template names are
        // resolved beside the map.
        std::string resolveError;
        std::optional<std::string> resolved =
            FileUtils::getInstance().resolveBeside(map_.path_, source, &resolveError);
        if (!resolved) {
            failWith(resolveError);
            return nullptr;
        }
        // The address stays good while further templates are added, since a std::map does not move
        // its elements.
        if (auto it = templates_.find(*resolved); it != templates_.end()) return &it->second;
        XMLDocument doc;
        std::string path;
        if (!loadBeside(map_.path_, source, "template", doc, path)) return nullptr;
        const XMLElement* root = doc.FirstChildElement("template");
        const XMLElement* o = root ? root->FirstChildElement("object") : nullptr;
        if (!o) {
            fail("no <template> element with an <object>", path);
            return nullptr;
        }
        TMXValueMap object;
        if (!readObject(o, path, "the template's object", object)) return nullptr;
        if (auto gid = object.find("gid"); gid != object.end()) {
            std::optional<uint32_t> value = parseGid(gid->second.asString());
            const XMLElement* ref = nullptr;  // the template's tileset owning the gid
            // Keeps the last tileset that starts at or below the id, so it relies on the template
            // listing them in rising order, as tilesetForGid does for the map.
            for (const XMLElement* t = root->FirstChildElement("tileset"); t;
                 t = t->NextSiblingElement("tileset"))
                if (value && t->Int64Attribute("firstgid", 0) > 0 &&
                    t->Int64Attribute("firstgid") <= tmxTileId(*value))
                    ref = t;
            if (!value || !ref) {
                fail("the template's object has gid '" + gid->second.asString() + "' beyond its tilesets",
                     path);
                return nullptr;
            }
            std::optional<uint32_t> first = mapFirstGid(ref, path);
            if (!first) return nullptr;
            // Moves the tile from the template's numbering to the map's: gid 5 in a tileset that
            // starts at 1 there and at 101 in the map becomes 5 - 1 + 101 = 105. The range is
            // tested before the value is narrowed to 32 bits.
            const int64_t id = int64_t(tmxTileId(*value)) - ref->Int64Attribute("firstgid") + *first;
            if (id > kMaxGid) {
                fail("the template's object has gid '" + gid->second.asString() + "' beyond its tilesets",
                     path);
                return nullptr;
            }
            // The flip flags are taken from the original value, so a tile mirrored in the template
            // stays mirrored.
            gid->second = TMXValue(std::to_string((*value & kTMXFlipMask) | static_cast<uint32_t>(id)));
        }
        // Cached only after success. The cache also keeps a tileset embedded in the template from
        // being added again for each object that uses it.
        return &templates_.emplace(*resolved, std::move(object)).first->second;
    }

    // The first gid in the map of a tileset a template names: the map's own when it has read the
    // same file, else the tileset is added after the map's last gid.
    std::optional<uint32_t> mapFirstGid(const XMLElement* ref, const std::string& templatePath) {
        // Only an external tileset can be recognised, by its resolved path. One embedded in the
        // template has no path and is always added.
        if (const char* source = ref->Attribute("source")) {
            std::string resolveError;
            std::optional<std::string> resolved =
                FileUtils::getInstance().resolveBeside(templatePath, source, &resolveError);
            if (!resolved) {
                failWith(resolveError);
                return std::nullopt;
            }
            for (const TMXTilesetInfo& ts : map_.tilesets_)
                if (ts.sourcePath == *resolved) return ts.firstGid;
        }
        // Finds the first gid after all tilesets: with 100 tiles from 1 and 20 tiles from 101 it
        // is 121. gidSpan is used so that holes in a collection are not handed out again.
        // Appending at the end also keeps the rising order tilesetForGid needs.
        int64_t next = 1;
        for (const TMXTilesetInfo& ts : map_.tilesets_)
            next = std::max(next, int64_t(ts.firstGid) + gidSpan(ts, ts.tileCount));
        if (next > kMaxGid) {
            fail("no gids are left for the template's tileset", templatePath);
            return std::nullopt;
        }
        if (!readTileset(ref, templatePath, static_cast<uint32_t>(next))) return std::nullopt;
        return static_cast<uint32_t>(next);
    }

    static std::optional<uint32_t> parseGid(const std::string& text) {
        // Ten digits are enough for any 32-bit number, and with digits only std::stoull can
        // neither run out of range nor throw. 4294967295 passes the test below and 4294967296 does
        // not.
        if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        unsigned long long v = std::stoull(text);
        if (v > 0xFFFFFFFFull) return std::nullopt;
        return static_cast<uint32_t>(v);
    }

    // Tile objects draw a tileset's tile: their gid must name one, as layer gids must.
    bool checkObjectGid(const TMXValueMap& object, const std::string& where) {
        auto it = object.find("gid");
        // An object without a gid is a plain shape and has nothing to check.
        if (it == object.end()) return true;
        std::optional<uint32_t> gid = parseGid(it->second.asString());
        if (!gid) return fail(where + " has a malformed gid '" + it->second.asString() + "'");
        if (tmxTileId(*gid) == 0) return true;
        const TMXTilesetInfo* ts = map_.tilesetForGid(*gid);
        if (ts && ts->containsGid(*gid)) return true;
        return fail(where + " has gid " + std::to_string(tmxTileId(*gid)) + " beyond every tileset");
    }

    // Sizes an infinite map to the union of its chunks and fills every layer from its chunks;
    // objects move by as much as cell (0, 0) does.
    bool joinChunks() {
        if (chunks_.empty()) {  // nothing drawn yet: the size the editor states
            for (TMXLayerInfo& layer : map_.layers_) {
                layer.width = map_.width_;
                layer.height = map_.height_;
                layer.gids.assign(static_cast<size_t>(map_.width_) * map_.height_, 0);
            }
            return true;
        }
        // The start values are the far ends, so the first chunk sets all four. Two chunks of 16 x
        // 16 at (-16, 0) and (0, 0) give x from -16 to 16 and y from 0 to 16: a map of 32 x 16
        // cells whose origin column is -16.
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        for (const Chunk& c : chunks_) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x + c.width);
            y1 = std::max(y1, c.y + c.height);
        }
        // Comes before the casts and the allocations below: a few chunks far apart can span an
        // area far larger than the tiles they hold.
        if (!checkMapSize(x1 - x0, y1 - y0, "its chunks span ")) return false;
        map_.width_ = static_cast<int>(x1 - x0);
        map_.height_ = static_cast<int>(y1 - y0);
        map_.originColumn_ = static_cast<int>(x0);
        map_.originRow_ = static_cast<int>(y0);
        for (TMXLayerInfo& layer : map_.layers_) {
            layer.width = map_.width_;
            layer.height = map_.height_;
            // Cells that no chunk covers stay 0, which is empty.
            layer.gids.assign(static_cast<size_t>(map_.width_) * map_.height_, 0);
        }
        // Copies row by row, as a chunk's rows lie apart in the wider layer. In a layer 32 wide
        // that starts at column -16, row 2 of the chunk at (0, 0) begins at index 2 * 32 + 16 =
        // 80. Where chunks overlap, the later one wins.
        for (const Chunk& c : chunks_) {
            TMXLayerInfo& layer = map_.layers_[c.layer];
            for (int64_t row = 0; row < c.height; ++row)
                std::copy_n(&c.gids[static_cast<size_t>(row * c.width)], c.width,
                            &layer.gids[static_cast<size_t>((c.y - y0 + row) * map_.width_ + (c.x - x0))]);
        }
        // With the first column at -16 and tiles 16 pixels wide dx is -256, so an object at x 10
        // moves to 266 and keeps its place relative to the tiles. Only "x" and "y" are changed;
        // stored polygon points are left alone.
        const double dx = double(x0) * map_.tileWidth_, dy = double(y0) * map_.tileHeight_;
        for (TMXObjectGroupInfo& group : map_.objectGroups_)
            for (TMXValueMap& object : group.objects) {
                shift(object, "x", dx);
                shift(object, "y", dy);
            }
        return true;
    }

    static void shift(TMXValueMap& object, const char* key, double by) {
        auto it = object.find(key);
        double v;
        // A missing or malformed coordinate is left as it stands. A shift of 0 returns early, so
        // the text keeps its original spelling.
        if (it == object.end() || by == 0 || !parseNumber(it->second.asString(), v)) return;
        char text[32];
        // Writes the shortest text that reads back as the same double, whatever the locale; 32
        // characters are enough for that.
        auto [end, ec] = std::to_chars(text, text + sizeof text, v - by);
        it->second = TMXValue(std::string(text, ec == std::errc() ? end : text));
    }

    bool checkLayerGids() {
        for (const TMXLayerInfo& layer : map_.layers_) {
            for (size_t i = 0; i < layer.gids.size(); ++i) {
                uint32_t gid = layer.gids[i];
                if (tmxTileId(gid) == 0) continue;
                const TMXTilesetInfo* ts = map_.tilesetForGid(gid);
                if (ts && ts->containsGid(gid)) continue;
                // The cell is worked out from the index: 37 in a layer 32 wide is (5, 1). In an
                // infinite map it counts from the joined map's corner, not from the editor's cell
                // (0, 0).
                return fail("layer '" + layer.name + "' tile (" + std::to_string(i % layer.width) + "," +
                            std::to_string(i / layer.width) + ") has gid " + std::to_string(tmxTileId(gid)) +
                            " beyond every tileset");
            }
        }
        return true;
    }

    TMXMapInfo& map_;
    // May be null, which fail and failWith test for; the reader then stops without a message.
    std::string* error_;
    Pictures pictures_;
    bool infinite_ = false;
    std::vector<Chunk> chunks_;
    std::map<std::string, TMXValueMap> templates_;  // by resolved path
};

Ptr<TMXMapInfo> TMXMapInfo::parse(const std::string& path, std::string* error, Pictures pictures) {
    std::string readError;
    std::optional<std::string> text = FileUtils::getInstance().readAsset(path, &readError);
    if (!text) {
        // The reader's own message is preferred; the fallback makes sure a failure does not leave
        // an empty one.
        if (error) *error = readError.empty() ? path + ": cannot be read" : readError;
        return nullptr;
    }
    return parseText(*text, path, error, pictures);
}

// `path` is not opened here. It names the map in messages and is the place from which tilesets,
// templates and pictures are resolved, so it matters even when the text comes from elsewhere.
Ptr<TMXMapInfo> TMXMapInfo::parseText(std::string_view xml, const std::string& path, std::string* error,
                                      Pictures pictures) {
    Ptr<TMXMapInfo> map = make<TMXMapInfo>();
    map->path_ = path;
    Reader reader(*map, error, pictures);
    // On failure the map may hold some tilesets and layers already; returning null drops it, so
    // callers get a fully checked map or none.
    if (!reader.read(xml)) return nullptr;
    return map;
}

}  // namespace lodestar
