#include "platform/TMXMapInfo.h"

#include <tinyxml2.h>

#include <cerrno>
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
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

int TMXValue::asInt() const {
    double v;
    if (!parseNumber(text_, v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

uint32_t TMXValue::asUnsigned() const {
    double v;
    if (!parseNumber(text_, v) || v < 0) return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

float TMXValue::asFloat() const {
    double v;
    return parseNumber(text_, v) ? static_cast<float>(v) : 0.0f;
}

bool TMXValue::asBool() const {
    if (text_ == "true") return true;
    double v;
    return parseNumber(text_, v) && v != 0;
}

bool TMXTilesetInfo::containsGid(uint32_t gid) const {
    uint32_t id = tmxTileId(gid);
    return id >= firstGid && id - firstGid < static_cast<uint32_t>(tileCount);
}

TMXRect TMXTilesetInfo::rectForGid(uint32_t gid) const {
    uint32_t index = tmxTileId(gid) - firstGid;
    int stepX = tileWidth + spacing, stepY = tileHeight + spacing;
    int columns = stepX > 0 ? (imageWidth - 2 * margin + spacing) / stepX : 0;
    if (columns <= 0) columns = 1;
    return {static_cast<int>(index % columns) * stepX + margin,
            static_cast<int>(index / columns) * stepY + margin, tileWidth, tileHeight};
}

const TMXObjectGroupInfo* TMXMapInfo::getObjectGroup(std::string_view name) const {
    for (const TMXObjectGroupInfo& g : objectGroups_)
        if (g.name == name) return &g;
    return nullptr;
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    uint32_t id = tmxTileId(gid);
    if (id == 0) return nullptr;
    for (auto it = tilesets_.rbegin(); it != tilesets_.rend(); ++it)
        if (it->firstGid <= id) return &*it;
    return nullptr;
}

// Reads one map file and the tilesets it names; the first problem ends the read.
class TMXMapInfo::Reader {
  public:
    Reader(TMXMapInfo& map, std::string* error) : map_(map), error_(error) {}

    bool read(std::string_view xml) {
        XMLDocument doc;
        if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
            return fail(std::string("bad XML: ") + doc.ErrorStr());
        const XMLElement* root = doc.FirstChildElement("map");
        if (!root) return fail("no <map> element");
        const char* orientation = root->Attribute("orientation");
        if (!orientation || std::strcmp(orientation, "orthogonal") != 0)
            return fail(std::string("unsupported orientation '") + (orientation ? orientation : "") + "'");
        if (root->IntAttribute("infinite", 0) != 0) return fail("infinite maps are not supported");
        map_.width_ = root->IntAttribute("width");
        map_.height_ = root->IntAttribute("height");
        map_.tileWidth_ = root->IntAttribute("tilewidth");
        map_.tileHeight_ = root->IntAttribute("tileheight");
        if (map_.width_ <= 0 || map_.height_ <= 0 || map_.tileWidth_ <= 0 || map_.tileHeight_ <= 0)
            return fail("map and tile sizes must be positive");
        if (static_cast<long long>(map_.width_) * map_.height_ > kMaxTiles) return fail("map too large");
        if (!readProperties(root, map_.properties_)) return false;
        for (const XMLElement* e = root->FirstChildElement("tileset"); e;
             e = e->NextSiblingElement("tileset"))
            if (!readTileset(e)) return false;
        if (!readLayers(root)) return false;
        return checkLayerGids();
    }

  private:
    static constexpr long long kMaxTiles = 16 * 1024 * 1024;

    bool fail(const std::string& problem, const std::string& file = {}) {
        if (error_) *error_ = (file.empty() ? map_.path_ : file) + ": " + problem;
        return false;
    }

    // For messages that already name their file (path resolution).
    bool failWith(const std::string& message) {
        if (error_) *error_ = message;
        return false;
    }

    bool readProperties(const XMLElement* owner, TMXValueMap& into, const std::string& file = {}) {
        const XMLElement* props = owner->FirstChildElement("properties");
        if (!props) return true;
        for (const XMLElement* p = props->FirstChildElement("property"); p;
             p = p->NextSiblingElement("property")) {
            const char* name = p->Attribute("name");
            if (!name) return fail("property without a name", file);
            // Multi-line string properties keep their text in the element instead of "value".
            const char* value = p->Attribute("value");
            if (!value) value = p->GetText();
            into[name] = TMXValue(std::string(value ? value : ""));
        }
        return true;
    }

    bool readTileset(const XMLElement* e) {
        TMXTilesetInfo ts;
        int64_t firstGid = e->Int64Attribute("firstgid", 0);
        if (firstGid <= 0 || firstGid > tmxTileId(0xFFFFFFFFu)) return fail("tileset with a bad firstgid");
        ts.firstGid = static_cast<uint32_t>(firstGid);
        std::string file = map_.path_;
        XMLDocument external;
        if (const char* source = e->Attribute("source")) {
            std::string resolveError;
            std::optional<std::string> path =
                FileUtils::getInstance().resolveBeside(file, source, &resolveError);
            if (!path) return failWith(resolveError);
            std::string readError;
            std::optional<std::string> text = FileUtils::getInstance().readAsset(*path, &readError);
            if (!text) return fail("tileset '" + std::string(source) + "' cannot be read: " + readError);
            file = *path;
            if (external.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS)
                return fail(std::string("bad XML: ") + external.ErrorStr(), file);
            e = external.FirstChildElement("tileset");
            if (!e) return fail("no <tileset> element", file);
        }
        ts.name = e->Attribute("name") ? e->Attribute("name") : "";
        ts.tileWidth = e->IntAttribute("tilewidth");
        ts.tileHeight = e->IntAttribute("tileheight");
        ts.spacing = e->IntAttribute("spacing");
        ts.margin = e->IntAttribute("margin");
        ts.tileCount = e->IntAttribute("tilecount", -1);
        if (ts.tileWidth <= 0 || ts.tileHeight <= 0 || ts.spacing < 0 || ts.margin < 0)
            return fail("tileset '" + ts.name + "' has bad tile sizes", file);
        const XMLElement* image = e->FirstChildElement("image");
        const char* source = image ? image->Attribute("source") : nullptr;
        if (!source) return fail("tileset '" + ts.name + "' has no image", file);
        std::string resolveError;
        std::optional<std::string> imagePath =
            FileUtils::getInstance().resolveBeside(file, source, &resolveError);
        if (!imagePath) return failWith(resolveError);
        if (!FileUtils::getInstance().isAssetFile(*imagePath))
            return fail("tileset '" + ts.name + "' image '" + *imagePath + "' is missing", file);
        ts.imagePath = *imagePath;
        ts.imageWidth = image->IntAttribute("width");
        ts.imageHeight = image->IntAttribute("height");
        if (ts.tileCount < 0) {
            int columns = (ts.imageWidth - 2 * ts.margin + ts.spacing) / (ts.tileWidth + ts.spacing);
            int rows = (ts.imageHeight - 2 * ts.margin + ts.spacing) / (ts.tileHeight + ts.spacing);
            ts.tileCount = std::max(columns, 0) * std::max(rows, 0);
        }
        if (!readProperties(e, ts.properties, file)) return false;
        map_.tilesets_.push_back(std::move(ts));
        return true;
    }

    // Layers and groups in file order; a group's layers are read as if they stood at its place.
    bool readLayers(const XMLElement* parent) {
        for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            std::string_view kind = e->Name();
            bool ok = true;
            if (kind == "layer")
                ok = readTileLayer(e);
            else if (kind == "objectgroup")
                ok = readObjectGroup(e);
            else if (kind == "group")
                ok = readLayers(e);
            if (!ok) return false;
        }
        return true;
    }

    static void readCommon(const XMLElement* e, std::string& name, bool& visible, float& opacity,
                           TMXPoint& offset) {
        name = e->Attribute("name") ? e->Attribute("name") : "";
        visible = e->IntAttribute("visible", 1) != 0;
        opacity = std::clamp(e->FloatAttribute("opacity", 1), 0.0f, 1.0f);
        offset = {e->FloatAttribute("offsetx"), e->FloatAttribute("offsety")};
    }

    bool readTileLayer(const XMLElement* e) {
        TMXLayerInfo layer;
        readCommon(e, layer.name, layer.visible, layer.opacity, layer.offset);
        layer.width = e->IntAttribute("width", map_.width_);
        layer.height = e->IntAttribute("height", map_.height_);
        std::string where = "layer '" + layer.name + "'";
        if (layer.width != map_.width_ || layer.height != map_.height_)
            return fail(where + " is not the size of the map");
        const XMLElement* data = e->FirstChildElement("data");
        if (!data) return fail(where + " has no data");
        const size_t count = static_cast<size_t>(layer.width) * layer.height;
        if (!readTileData(data, count, layer.gids, where)) return false;
        if (!readProperties(e, layer.properties)) return false;
        map_.layers_.push_back(std::move(layer));
        return true;
    }

    bool readTileData(const XMLElement* data, size_t count, std::vector<uint32_t>& gids,
                      const std::string& where) {
        const char* encoding = data->Attribute("encoding");
        const char* compression = data->Attribute("compression");
        const char* text = data->GetText();
        std::string body = text ? text : "";
        if (!encoding) {
            if (compression) return fail(where + " is compressed without an encoding");
            for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile"))
                gids.push_back(t->UnsignedAttribute("gid"));
        } else if (std::strcmp(encoding, "csv") == 0) {
            if (compression) return fail(where + " has CSV data with compression");
            if (!readCsv(body, gids)) return fail(where + " has malformed CSV tile data");
        } else if (std::strcmp(encoding, "base64") == 0) {
            std::optional<std::string> bytes = decodeBase64(body);
            if (!bytes) return fail(where + " has malformed Base64 tile data");
            if (compression) {
                CompressedFormat format;
                if (std::strcmp(compression, "zlib") == 0)
                    format = CompressedFormat::Zlib;
                else if (std::strcmp(compression, "gzip") == 0)
                    format = CompressedFormat::Gzip;
                else
                    return fail(where + " has unknown compression '" + compression + "'");
                std::string inflateError;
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
        if (gids.size() != count)
            return fail(where + " has " + std::to_string(gids.size()) + " tiles, expected " +
                        std::to_string(count));
        return true;
    }

    static bool readCsv(const std::string& text, std::vector<uint32_t>& gids) {
        const char* p = text.c_str();
        for (;;) {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
                ++p;
            if (!*p) return true;
            if (*p < '0' || *p > '9') return false;
            errno = 0;
            char* end = nullptr;
            unsigned long v = std::strtoul(p, &end, 10);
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

    bool readObjectGroup(const XMLElement* e) {
        TMXObjectGroupInfo group;
        readCommon(e, group.name, group.visible, group.opacity, group.offset);
        if (!readProperties(e, group.properties)) return false;
        for (const XMLElement* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            TMXValueMap object;
            for (const tinyxml2::XMLAttribute* a = o->FirstAttribute(); a; a = a->Next())
                object[a->Name()] = TMXValue(std::string(a->Value()));
            // Newer editors save the object's type as "class".
            if (!object.count("type") && object.count("class")) object["type"] = object["class"];
            if (o->FirstChildElement("ellipse")) object["ellipse"] = TMXValue(std::string("true"));
            if (o->FirstChildElement("point")) object["point"] = TMXValue(std::string("true"));
            for (auto [element, key] :
                 {std::pair{"polyline", "polylinePoints"}, std::pair{"polygon", "points"}}) {
                const XMLElement* shape = o->FirstChildElement(element);
                if (!shape) continue;
                std::vector<TMXPoint> points;
                if (!readPoints(shape->Attribute("points"), points))
                    return fail("object " + object["id"].asString() + " in group '" + group.name +
                                "' has malformed " + element + " points");
                object[key] = TMXValue(std::move(points));
            }
            TMXValueMap properties;
            if (!readProperties(o, properties)) return false;
            for (auto& [k, v] : properties)
                object[k] = std::move(v);
            group.objects.push_back(std::move(object));
        }
        map_.objectGroups_.push_back(std::move(group));
        return true;
    }

    bool checkLayerGids() {
        for (const TMXLayerInfo& layer : map_.layers_) {
            for (size_t i = 0; i < layer.gids.size(); ++i) {
                uint32_t gid = layer.gids[i];
                if (tmxTileId(gid) == 0) continue;
                const TMXTilesetInfo* ts = map_.tilesetForGid(gid);
                if (ts && ts->containsGid(gid)) continue;
                return fail("layer '" + layer.name + "' tile (" + std::to_string(i % layer.width) + "," +
                            std::to_string(i / layer.width) + ") has gid " + std::to_string(tmxTileId(gid)) +
                            " beyond every tileset");
            }
        }
        return true;
    }

    TMXMapInfo& map_;
    std::string* error_;
};

Ptr<TMXMapInfo> TMXMapInfo::parse(const std::string& path, std::string* error) {
    std::string readError;
    std::optional<std::string> text = FileUtils::getInstance().readAsset(path, &readError);
    if (!text) {
        if (error) *error = readError.empty() ? path + ": cannot be read" : readError;
        return nullptr;
    }
    return parseText(*text, path, error);
}

Ptr<TMXMapInfo> TMXMapInfo::parseText(std::string_view xml, const std::string& path, std::string* error) {
    Ptr<TMXMapInfo> map = make<TMXMapInfo>();
    map->path_ = path;
    Reader reader(*map, error);
    if (!reader.read(xml)) return nullptr;
    return map;
}

}  // namespace lodestar
