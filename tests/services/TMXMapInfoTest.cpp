#include <gtest/gtest.h>

#include "platform/Base64.h"
#include "platform/Inflate.h"
#include "platform/TMXMapInfo.h"
#include "services/ServiceFixtures.h"
#include "support/TestSupport.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

// One 4x3 map saved in each tile-data encoding. The tiles use both tilesets and all three flip
// bits: ground gids 1-8 (72x36 image, 16x16 tiles, margin 1, spacing 2), props gids 9-12 (external).
const uint32_t kExpectedGids[] = {1, 2, 3, 4, 5, 0, 0x80000006u, 7, 8, 0x40000009u, 0x2000000Au, 0};

const char* const kCsv = "\n1,2,3,4,\n5,0,2147483654,7,\n8,1073741833,536870922,0\n";
const char* const kXmlTiles =
    "<tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"5\"/><tile/>"
    "<tile gid=\"2147483654\"/><tile gid=\"7\"/><tile gid=\"8\"/><tile gid=\"1073741833\"/>"
    "<tile gid=\"536870922\"/><tile gid=\"0\"/>";
const char* const kBase64 = "AQAAAAIAAAADAAAABAAAAAUAAAAAAAAABgAAgAcAAAAIAAAACQAAQAoAACAAAAAA";
const char* const kBase64Zlib = "eJxjZGBgYAJiZiBmAWJWBghgY2BoYAfSHEDMycDgwMXAoAASBwASGAEY";
const char* const kBase64Gzip = "H4sIAAAAAAAC/2NkYGBgAmJmIGYBYlYGCGBjYGhgB9IcQMzJwODAxcCgABIHAGckNgowAAAA";

std::string tmx(const std::string& dataElement, const std::string& extraTileset = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="3"
     tilewidth="16" tileheight="16" infinite="0">
 <properties><property name="music" value="theme"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="16" tileheight="16" spacing="2" margin="1" tilecount="8" columns="4">
  <image source="../images/ground.png" width="72" height="36"/>
 </tileset>
 <tileset firstgid="9" source="tilesets/props.tsx"/>)" +
           extraTileset + R"(
 <layer id="1" name="floor" width="4" height="3">
  )" + dataElement +
           R"(
 </layer>
 <layer id="2" name="shade" width="4" height="3" opacity="0.5" visible="0">
  <data encoding="csv">0,0,0,0,0,0,0,0,0,0,0,12</data>
 </layer>
 <objectgroup id="3" name="collision" opacity="0.8">
  <object id="1" type="InitPosition" x="10" y="20.5" width="30" height="40">
   <properties><property name="id" type="int" value="7"/><property name="direction" type="int" value="3"/></properties>
  </object>
  <object id="2" x="50" y="60" width="20" height="20"><ellipse/></object>
  <object id="3" x="5" y="6"><polyline points="0,0 10.5,-5 20,0"/></object>
  <object id="4" class="wall" x="1" y="2">
   <properties><property name="isSolid" type="bool" value="true"/><property name="note">two
lines</property></properties>
   <polygon points="0,0 10,0 10,10"/>
  </object>
 </objectgroup>
 <group name="decor">
  <objectgroup id="4" name="dynamiclayer">
   <object id="5" gid="2147483657" x="32" y="48" width="16" height="16"/>
  </objectgroup>
 </group>
</map>)";
}

const char* const kPropsTsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="props" tilewidth="16" tileheight="16" tilecount="4" columns="2">
 <image source="../../images/props.png" width="32" height="32"/>
</tileset>)";

class TMXMapInfoTest : public ::testing::Test {
  protected:
    TMXMapInfoTest() {
        dir.write("data/images/ground.png", "png");
        dir.write("data/images/props.png", "png");
        dir.write("data/maps/tilesets/props.tsx", kPropsTsx);
    }
    Ptr<TMXMapInfo> load(const std::string& text, std::string* error = nullptr) {
        dir.write("data/maps/town.tmx", text);
        return TMXMapInfo::parse("data/maps/town.tmx", error);
    }
    TempDir dir;
    AssetRootScope root{dir.path()};
};

}  // namespace

TEST_F(TMXMapInfoTest, EveryEncodingDecodesToTheSameTiles) {
    const std::pair<const char*, std::string> encodings[] = {
        {"xml", std::string("<data>") + kXmlTiles + "</data>"},
        {"csv", std::string("<data encoding=\"csv\">") + kCsv + "</data>"},
        {"base64", std::string("<data encoding=\"base64\">\n   ") + kBase64 + "\n  </data>"},
        {"zlib", std::string("<data encoding=\"base64\" compression=\"zlib\">") + kBase64Zlib + "</data>"},
        {"gzip", std::string("<data encoding=\"base64\" compression=\"gzip\">") + kBase64Gzip + "</data>"},
        {"zstd", "<data encoding=\"base64\" compression=\"zstd\">" +
                     encodeBase64(deflateData(*decodeBase64(kBase64), CompressedFormat::Zstd)) + "</data>"},
    };
    for (const auto& [name, data] : encodings) {
        SCOPED_TRACE(name);
        std::string error;
        Ptr<TMXMapInfo> map = load(tmx(data), &error);
        ASSERT_TRUE(map) << error;
        ASSERT_EQ(map->getLayers().size(), 2u);
        const TMXLayerInfo& floor = map->getLayers()[0];
        EXPECT_EQ(floor.gids, std::vector<uint32_t>(std::begin(kExpectedGids), std::end(kExpectedGids)));
        EXPECT_EQ(floor.gidAt(2, 1), 0x80000006u);
    }
}

TEST_F(TMXMapInfoTest, MapTilesetsAndLayersCarryTheirAttributes) {
    std::string error;
    Ptr<TMXMapInfo> map = load(tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>"), &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->getWidth(), 4);
    EXPECT_EQ(map->getHeight(), 3);
    EXPECT_EQ(map->getTileWidth(), 16);
    EXPECT_EQ(map->getTileHeight(), 16);
    EXPECT_EQ(map->getProperties().at("music").asString(), "theme");

    const TMXLayerInfo& shade = map->getLayers()[1];
    EXPECT_EQ(shade.name, "shade");
    EXPECT_FLOAT_EQ(shade.opacity, 0.5f);
    EXPECT_FALSE(shade.visible);
    EXPECT_TRUE(map->getLayers()[0].visible);

    ASSERT_EQ(map->getTilesets().size(), 2u);
    const TMXTilesetInfo& ground = map->getTilesets()[0];
    const TMXTilesetInfo& props = map->getTilesets()[1];
    EXPECT_EQ(ground.imagePath, "data/images/ground.png");
    EXPECT_EQ(props.imagePath, "data/images/props.png");  // resolved beside the .tsx, not the map
    EXPECT_EQ(props.name, "props");
    EXPECT_EQ(props.firstGid, 9u);
    EXPECT_EQ(ground.imageWidth, 72);
    EXPECT_EQ(ground.imageHeight, 36);

    // Margin 1 and spacing 2 between 16-pixel tiles, four to a row; flip bits do not move the tile.
    EXPECT_EQ(ground.rectForGid(1), (TMXRect{1, 1, 16, 16}));
    EXPECT_EQ(ground.rectForGid(4), (TMXRect{55, 1, 16, 16}));
    EXPECT_EQ(ground.rectForGid(6 | kTMXFlipHorizontal), (TMXRect{19, 19, 16, 16}));
    EXPECT_EQ(props.rectForGid(12), (TMXRect{16, 16, 16, 16}));
    // The image size follows the texture once the caller sets it.
    map->getTilesets()[1].setImageSize(64, 16);
    EXPECT_EQ(map->getTilesets()[1].rectForGid(12), (TMXRect{48, 0, 16, 16}));

    EXPECT_EQ(map->tilesetForGid(0), nullptr);
    EXPECT_EQ(map->tilesetForGid(8), &map->getTilesets()[0]);
    EXPECT_EQ(map->tilesetForGid(9 | kTMXFlipVertical), &map->getTilesets()[1]);
}

TEST_F(TMXMapInfoTest, ObjectGroupsHoldAttributesPropertiesAndPointsTogether) {
    std::string error;
    Ptr<TMXMapInfo> map = load(tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>"), &error);
    ASSERT_TRUE(map) << error;
    ASSERT_EQ(map->getObjectGroups().size(), 2u);
    const TMXObjectGroupInfo* collision = map->getObjectGroup("collision");
    ASSERT_NE(collision, nullptr);
    EXPECT_FLOAT_EQ(collision->opacity, 0.8f);
    ASSERT_EQ(collision->objects.size(), 4u);

    const TMXValueMap& entry = collision->objects[0];
    EXPECT_EQ(entry.at("type").asString(), "InitPosition");
    EXPECT_EQ(entry.at("y").asInt(), 20);  // integers truncate
    EXPECT_FLOAT_EQ(entry.at("y").asFloat(), 20.5f);
    EXPECT_EQ(entry.at("width").asInt(), 30);
    EXPECT_EQ(entry.at("id").asInt(), 7);  // the custom property wins over the attribute
    EXPECT_EQ(entry.at("direction").asInt(), 3);
    EXPECT_EQ(entry.count("ellipse"), 0u);

    EXPECT_TRUE(collision->objects[1].at("ellipse").asBool());

    const TMXValueMap& line = collision->objects[2];
    ASSERT_TRUE(line.at("polylinePoints").isPoints());
    EXPECT_EQ(line.at("polylinePoints").asPoints(), (std::vector<TMXPoint>{{0, 0}, {10.5f, -5}, {20, 0}}));
    EXPECT_EQ(line.count("points"), 0u);

    const TMXValueMap& wall = collision->objects[3];
    EXPECT_EQ(wall.at("points").asPoints(), (std::vector<TMXPoint>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_TRUE(wall.at("isSolid").asBool());
    EXPECT_EQ(wall.at("type").asString(), "wall");
    EXPECT_EQ(wall.at("note").asString(), "two\nlines");

    // Groups inside a layer group are read too; tile object gids keep their flip bits.
    const TMXObjectGroupInfo* dynamic = map->getObjectGroup("dynamiclayer");
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->objects[0].at("gid").asUnsigned(), 2147483657u);
    EXPECT_EQ(map->tilesetForGid(dynamic->objects[0].at("gid").asUnsigned()), &map->getTilesets()[1]);
}

TEST_F(TMXMapInfoTest, ObjectGidsOutsideEveryTilesetAreRefusedLikeLayerGids) {
    std::string text = tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>");
    text.replace(text.find("2147483657"), 10, "500");
    std::string error;
    EXPECT_FALSE(load(text, &error));
    EXPECT_EQ(error, "data/maps/town.tmx: object 5 in group 'dynamiclayer' has gid 500 beyond every tileset");
    text.replace(text.find("\"500\""), 5, "\"5x\"");
    EXPECT_FALSE(load(text, &error));
    EXPECT_NE(error.find("object 5 in group 'dynamiclayer' has a malformed gid '5x'"), std::string::npos)
        << error;
}

TEST_F(TMXMapInfoTest, MalformedMapsFailWithAnErrorNamingFileAndProblem) {
    const std::string csv = std::string("<data encoding=\"csv\">") + kCsv + "</data>";
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    auto edit = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const Case cases[] = {
        {"bad XML", "<map orientation=\"orthogonal\"><layer></map>", "bad XML"},
        {"no map", "<tileset/>", "no <map> element"},
        {"isometric", edit(tmx(csv), "orthogonal", "isometric"), "unsupported orientation 'isometric'"},
        {"infinite map with tiles outside chunks", edit(tmx(csv), "infinite=\"0\"", "infinite=\"1\""),
         "layer 'floor' of an infinite map has tiles outside chunks"},
        {"unknown encoding", "<data encoding=\"hex\">00</data>", "unknown encoding 'hex'"},
        {"unknown compression", "<data encoding=\"base64\" compression=\"lzma\">AAAA</data>",
         "unknown compression 'lzma'"},
        {"damaged zstd",
         std::string("<data encoding=\"base64\" compression=\"zstd\">") + kBase64Zlib + "</data>",
         "damaged zstd data"},
        {"bad base64", "<data encoding=\"base64\">AQAA*AAA</data>", "malformed Base64"},
        {"damaged zlib", std::string("<data encoding=\"base64\" compression=\"zlib\">") + kBase64 + "</data>",
         "damaged zlib data"},
        {"gzip declared as zlib",
         std::string("<data encoding=\"base64\" compression=\"zlib\">") + kBase64Gzip + "</data>",
         "damaged zlib data"},
        {"too few tiles", "<data encoding=\"csv\">1,2,3</data>", "has 3 tiles, expected 12"},
        {"bad csv", "<data encoding=\"csv\">1,2,x,4,5,6,7,8,1,2,3,4</data>", "malformed CSV"},
        {"gid beyond", "<data encoding=\"csv\">1,2,3,4,5,6,7,8,9,10,11,13</data>",
         "layer 'floor' tile (3,2) has gid 13 beyond every tileset"},
        {"flipped gid beyond", "<data encoding=\"csv\">1,2,3,4,5,6,7,8,9,10,11,2147483661</data>",
         "gid 13 beyond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text.rfind("<data", 0) == 0 ? tmx(c.text) : c.text;
        std::string error;
        EXPECT_FALSE(load(text, &error));
        EXPECT_EQ(error.rfind("data/maps/town.tmx: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST_F(TMXMapInfoTest, BrokenTilesetsFailWithTheFileAtFault) {
    const std::string csv = std::string("<data encoding=\"csv\">") + kCsv + "</data>";
    struct Case {
        const char* what;
        std::string from, to;
        const char* problem;
    };
    const Case cases[] = {
        {"missing image", "../images/ground.png", "../images/gone.png",
         "data/maps/town.tmx: tileset 'ground' image 'data/images/gone.png' is missing"},
        {"image outside the root", "../images/ground.png", "../../../etc/passwd", "data/maps/town.tmx"},
        {"missing tsx", "tilesets/props.tsx", "tilesets/none.tsx",
         "tileset 'tilesets/none.tsx' cannot be read"},
        {"tsx outside the root", "tilesets/props.tsx", "../../../x.tsx", "data/maps/town.tmx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = tmx(csv);
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(load(text, &error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    // A broken external tileset is named itself.
    dir.write("data/maps/tilesets/props.tsx", "<tileset name=\"props\" tilewidth=\"16\" tileheight=\"16\"/>");
    std::string error;
    EXPECT_FALSE(load(tmx(csv), &error));
    EXPECT_EQ(error, "data/maps/tilesets/props.tsx: tileset 'props' has no image");

    EXPECT_FALSE(TMXMapInfo::parse("data/maps/absent.tmx", &error));
    EXPECT_NE(error.find("data/maps/absent.tmx"), std::string::npos);
}
