/*
 * Checks the TMX parser by writing whole maps to a temporary directory and reading them back
 * through TMXMapInfo::parse. The fixture puts two pictures and an external tileset on disk, tmx()
 * wraps a tile-data element in a fixed map, and load() saves and parses the result. Tests of valid
 * input compare tiles, objects, templates, animations and chunks with values worked out by hand.
 * Tests of broken input splice a change into the text and look for a piece of the error. The
 * splices search for exact strings, so the wording and spacing of tmx() matter to them.
 */
#include <gtest/gtest.h>

#include <climits>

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

// Flipped gids appear in decimal here: 2147483654 is 0x80000000 + 6, 1073741833 is 0x40000000 + 9
// and 536870922 is 0x20000000 + 10. The line breaks between rows and around the list are
// deliberate, as the reader has to skip them.
const char* const kCsv = "\n1,2,3,4,\n5,0,2147483654,7,\n8,1073741833,536870922,0\n";
// The sixth tile has no gid attribute and the twelfth says gid 0. Both must come out as 0, the
// empty cell.
const char* const kXmlTiles =
    "<tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"5\"/><tile/>"
    "<tile gid=\"2147483654\"/><tile gid=\"7\"/><tile gid=\"8\"/><tile gid=\"1073741833\"/>"
    "<tile gid=\"536870922\"/><tile gid=\"0\"/>";
// The next three strings carry the same tiles as kCsv: plain, in a zlib stream and in a gzip
// stream. A change to kExpectedGids has to be made in all of them. The malformed-map test also
// pairs them with the wrong compression name to get damaged input.
const char* const kBase64 = "AQAAAAIAAAADAAAABAAAAAUAAAAAAAAABgAAgAcAAAAIAAAACQAAQAoAACAAAAAA";
const char* const kBase64Zlib = "eJxjZGBgYAJiZiBmAWJWBghgY2BoYAfSHEDMycDgwMXAoAASBwASGAEY";
const char* const kBase64Gzip = "H4sIAAAAAAAC/2NkYGBgAmJmIGYBYlYGCGBjYGhgB9IcQMzJwODAxcCgABIHAGckNgowAAAA";

// Puts dataElement into the 4x3 layer 'floor' and extraTileset after the two fixed tilesets.
// Ground takes gids 1-8 and props 9-12, so an extra tileset is the third in the list and can start
// at 13. Layer 'shade' uses gid 12, the last one of props. Several tests replace pieces of this
// text by searching for them, and the first match counts, so keep the order of elements and the
// line breaks when editing it.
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

// An external tileset has no firstgid of its own; the map that names it supplies 9. The picture
// path is relative to this file: from data/maps/tilesets, ../../images/props.png leads to
// data/images/props.png. A 32x32 picture gives two columns and two rows of 16-pixel tiles, the
// four in tilecount.
const char* const kPropsTsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="props" tilewidth="16" tileheight="16" tilecount="4" columns="2">
 <image source="../../images/props.png" width="32" height="32"/>
</tileset>)";

class TMXMapInfoTest : public ::testing::Test {
  protected:
    // The picture files hold just the letters png. That is enough because the parser wants the
    // files to be there but takes their sizes from the XML.
    TMXMapInfoTest() {
        dir.write("data/images/ground.png", "png");
        dir.write("data/images/props.png", "png");
        dir.write("data/maps/tilesets/props.tsx", kPropsTsx);
    }
    // Overwrites the same town.tmx on each call, so a loop of cases can call it again and again
    // while the other files stay as they are. The result is null when parsing fails, and the
    // reason is then in error if the caller passed one.
    Ptr<TMXMapInfo> load(const std::string& text, std::string* error = nullptr) {
        dir.write("data/maps/town.tmx", text);
        return TMXMapInfo::parse("data/maps/town.tmx", error);
    }
    TempDir dir;
    // Must be declared after dir. Members are built in order of declaration, so the directory
    // exists when its path is read, and they are destroyed in reverse, so the asset root is
    // restored before the directory object goes.
    AssetRootScope root{dir.path()};
};

}  // namespace

TEST_F(TMXMapInfoTest, EveryEncodingDecodesToTheSameTiles) {
    // The zstd row is made on the spot: kBase64 is decoded, compressed with deflateData and
    // encoded again. It therefore checks the parser against the project's own compressor, while
    // the other rows use fixed text. The base64 row has line breaks and spaces around its data,
    // which the decoder must ignore.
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
        // Column 2 of row 1 is index 1 * 4 + 2 = 6. The flip bit is still in the value, so callers
        // of gidAt have to mask it before using the number as a tile index.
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
    // Floor has no visible attribute, so this pins the default, while shade switches itself off
    // with 0.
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
    // Gid 4 is the fourth tile of the first row: x = 1 + 3 * (16 + 2) = 55.
    EXPECT_EQ(ground.rectForGid(4), (TMXRect{55, 1, 16, 16}));
    // Without its flip bit this is gid 6, local tile 5, which is column 1 of row 1. Both
    // coordinates are 1 + 18 = 19.
    EXPECT_EQ(ground.rectForGid(6 | kTMXFlipHorizontal), (TMXRect{19, 19, 16, 16}));
    // Gid 12 is local tile 12 - 9 = 3, column 1 of row 1 in a sheet two tiles wide with no margin
    // or spacing.
    EXPECT_EQ(props.rectForGid(12), (TMXRect{16, 16, 16, 16}));
    // The image size follows the texture once the caller sets it.
    map->getTilesets()[1].setImageSize(64, 16);
    // A 64-pixel width holds four tiles, so local tile 3 moves to the end of the first row, x = 3
    // * 16 = 48. The tileset file says columns="2", which would give another place, so the column
    // count has to follow the image size that was set.
    EXPECT_EQ(map->getTilesets()[1].rectForGid(12), (TMXRect{48, 0, 16, 16}));

    // Gid 0 marks an empty cell and belongs to no tileset, so callers must expect a null pointer
    // here.
    EXPECT_EQ(map->tilesetForGid(0), nullptr);
    EXPECT_EQ(map->tilesetForGid(8), &map->getTilesets()[0]);
    // The lookup drops the flip bits first. With them left in, the number would be far above the
    // last gid, 12.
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
    // Shape keys exist just for objects that have the shape, so readers should test with count()
    // first; at() on a missing key throws if the map is a standard one.
    EXPECT_EQ(entry.count("ellipse"), 0u);

    EXPECT_TRUE(collision->objects[1].at("ellipse").asBool());

    const TMXValueMap& line = collision->objects[2];
    // An open polyline is stored under polylinePoints and a closed polygon under points. Keeping
    // the keys apart lets a reader tell whether the last point joins the first, so an object with
    // a polyline must not have points as well.
    ASSERT_TRUE(line.at("polylinePoints").isPoints());
    EXPECT_EQ(line.at("polylinePoints").asPoints(), (std::vector<TMXPoint>{{0, 0}, {10.5f, -5}, {20, 0}}));
    EXPECT_EQ(line.count("points"), 0u);

    const TMXValueMap& wall = collision->objects[3];
    EXPECT_EQ(wall.at("points").asPoints(), (std::vector<TMXPoint>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_TRUE(wall.at("isSolid").asBool());
    // This object has a class attribute instead of type. Both spellings end up under the key type,
    // so game code needs to look in one place.
    EXPECT_EQ(wall.at("type").asString(), "wall");
    // A property without a value attribute takes the text inside its element, line break included.
    EXPECT_EQ(wall.at("note").asString(), "two\nlines");

    // Groups inside a layer group are read too; tile object gids keep their flip bits.
    const TMXObjectGroupInfo* dynamic = map->getObjectGroup("dynamiclayer");
    ASSERT_NE(dynamic, nullptr);
    // 2147483657 is 0x80000000 + 9, more than a signed 32-bit int can hold, so gids of objects are
    // read with asUnsigned(). Without the flip bit it is 9, the first tile of props, as the next
    // check shows.
    EXPECT_EQ(dynamic->objects[0].at("gid").asUnsigned(), 2147483657u);
    EXPECT_EQ(map->tilesetForGid(dynamic->objects[0].at("gid").asUnsigned()), &map->getTilesets()[1]);
}

TEST_F(TMXMapInfoTest, ObjectGidsOutsideEveryTilesetAreRefusedLikeLayerGids) {
    std::string text = tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>");
    // The number stands once in the map text, as the gid of object 5, and is ten characters long.
    // The highest valid gid is 12, so 500 belongs to no tileset.
    text.replace(text.find("2147483657"), 10, "500");
    std::string error;
    EXPECT_FALSE(load(text, &error));
    EXPECT_EQ(error, "data/maps/town.tmx: object 5 in group 'dynamiclayer' has gid 500 beyond every tileset");
    // The quotes are part of the search so that just the attribute value matches. 5x begins with a
    // valid gid, so a reader that stopped at the first non-digit would accept it as 5.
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
    // Replaces the first match only. A string that does not occur makes std::string::replace throw
    // std::out_of_range, so a case that no longer fits the text of tmx() fails loudly instead of
    // testing an unchanged map.
    auto edit = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each row breaks one thing. The layer is 4x3, so three values are too few for the 12
    // expected. The last value of the list is index 11, which is column 3 of row 2, hence tile
    // (3,2) in the message. 2147483661 is 0x80000000 + 13, and the error must name 13, the gid
    // without its flip bit. In the rows on damaged data the Base64 itself is well formed and the
    // failure comes from unpacking it.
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
        // rfind with position 0 asks whether the text starts with <data. Such rows are just a
        // tile-data element and get the standard map around them; the others are whole documents
        // already.
        std::string text = c.text.rfind("<data", 0) == 0 ? tmx(c.text) : c.text;
        std::string error;
        EXPECT_FALSE(load(text, &error));
        // The message has to start with the path of the map, followed by a colon and the problem.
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
    // Every row swaps one path in the map text. The first expects the resolved path
    // data/images/gone.png in the message, while a missing tileset file is quoted as the map wrote
    // it. For paths that climb out of the asset root, the rows ask only that the error names the
    // map, so the rest of that wording may change freely.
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

    // parse is called directly because load() would write a file first, and here the map itself
    // must be absent.
    EXPECT_FALSE(TMXMapInfo::parse("data/maps/absent.tmx", &error));
    EXPECT_NE(error.find("data/maps/absent.tmx"), std::string::npos);
}

// A check of the data without its generated pictures reads the rest of the map all the same; a
// tileset that names no picture at all still fails.
TEST_F(TMXMapInfoTest, PicturesNotCheckedReadsAMapWhosePicturesAreAbsent) {
    std::string text = tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>");
    // 20 is the length of ../images/ground.png. The new path is shorter, which replace allows.
    text.replace(text.find("../images/ground.png"), 20, "../images/gone.png");
    dir.write("data/maps/town.tmx", text);
    std::string error;
    // The same file is parsed twice and only the last argument differs, so the failure here and
    // the success below come from the picture check alone.
    EXPECT_FALSE(TMXMapInfo::parse("data/maps/town.tmx", &error, TMXMapInfo::Pictures::Required));
    Ptr<TMXMapInfo> map = TMXMapInfo::parse("data/maps/town.tmx", &error, TMXMapInfo::Pictures::NotChecked);
    ASSERT_TRUE(map) << error;
    // The path is still resolved against the map's directory when the check is off, so a caller
    // can see which picture would be needed.
    EXPECT_EQ(map->getTilesets()[0].imagePath, "data/images/gone.png");
    ASSERT_TRUE(map->getObjectGroup("collision"));
    EXPECT_EQ(map->getObjectGroup("collision")->objects.size(), 4u);

    dir.write("data/maps/tilesets/props.tsx", "<tileset name=\"props\" tilewidth=\"16\" tileheight=\"16\"/>");
    // The ground picture is still absent at this point, yet the error is about props.tsx. With the
    // check off, a tileset without an image element is the only thing left to refuse.
    EXPECT_FALSE(TMXMapInfo::parse("data/maps/town.tmx", &error, TMXMapInfo::Pictures::NotChecked));
    EXPECT_EQ(error, "data/maps/tilesets/props.tsx: tileset 'props' has no image");
}

// Sizes from a hostile or damaged file must be refused before any tile position is worked out
// from them: products of them overflowed an int.
TEST_F(TMXMapInfoTest, SizesBeyondWhatAPictureHoldsAreRefused) {
    // Starts at gid 13, right after props, so the third tileset is the one under test. Its picture
    // exists, so a refusal comes from the numbers and not from a missing file.
    auto tileset = [](const std::string& attributes,
                      const std::string& image = "width=\"32\" height=\"32\"") {
        return "<tileset firstgid=\"13\" name=\"huge\" " + attributes +
               "><image source=\"../images/props.png\" " + image + "/></tileset>";
    };
    // The last tile uses gid 15, local tile 2 of the extra tileset, so the layer really refers to
    // it.
    const std::string csv = "<data encoding=\"csv\">1,2,3,4,5,6,7,8,9,10,11,15</data>";
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    auto edit = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each row makes one size too large or negative. With tiles 32768 high and as much spacing,
    // rows are 65536 pixels apart and a 32-pixel picture has one column, so tile 39999 of 40000
    // would sit at y = 2621374464, past the int limit of 2147483647. A firstgid of 536870000 with
    // 1000 tiles ends at 536870999, while the three flip bits leave 536870911 as the largest gid.
    // In the last row 16000000 rows of 256 pixels make 4096000000. The searches that end in a line
    // break or in infinite match the map element, not a tileset or layer.
    const Case cases[] = {
        {"tile height of 2^30",
         tmx(csv, tileset("tilewidth=\"16\" tileheight=\"1073741824\" tilecount=\"4\"")),
         "tileset 'huge' tileheight 1073741824 is outside 0..32768 pixels"},
        {"tile width", tmx(csv, tileset("tilewidth=\"2147483647\" tileheight=\"16\"")),
         "tileset 'huge' tilewidth 2147483647 is outside"},
        {"spacing", tmx(csv, tileset("tilewidth=\"16\" tileheight=\"16\" spacing=\"2147483640\"")),
         "tileset 'huge' spacing 2147483640 is outside"},
        {"margin", tmx(csv, tileset("tilewidth=\"16\" tileheight=\"16\" margin=\"1500000000\"")),
         "tileset 'huge' margin 1500000000 is outside"},
        {"negative spacing", tmx(csv, tileset("tilewidth=\"16\" tileheight=\"16\" spacing=\"-4\"")),
         "tileset 'huge' spacing -4 is outside"},
        {"image size",
         tmx(csv, tileset("tilewidth=\"1\" tileheight=\"1\"", "width=\"2000000000\" height=\"2000000000\"")),
         "tileset 'huge' image width 2000000000 is outside"},
        {"tile count beyond int positions",
         tmx(csv, tileset("tilewidth=\"32\" tileheight=\"32768\" spacing=\"32768\" tilecount=\"40000\"")),
         "tileset 'huge' has more tiles than a picture holds"},
        {"tile count beyond the gids",
         tmx(csv, tileset("tilewidth=\"16\" tileheight=\"16\" tilecount=\"4294967295\"")),
         "tileset 'huge' has a bad tilecount"},
        {"tiles reaching past the largest gid",
         tmx(csv, edit(tileset("tilewidth=\"1\" tileheight=\"1\" tilecount=\"1000\""), "firstgid=\"13\"",
                       "firstgid=\"536870000\"")),
         "tileset 'huge' reaches beyond the largest gid"},
        {"map tile size",
         edit(tmx(csv), "tilewidth=\"16\" tileheight=\"16\" infinite",
              "tilewidth=\"16\" tileheight=\"99999\" infinite"),
         "map tileheight 99999 is outside"},
        {"map pixel height beyond an int",
         edit(edit(tmx(csv), "width=\"4\" height=\"3\"\n", "width=\"1\" height=\"16000000\"\n"),
              "tileheight=\"16\" infinite", "tileheight=\"256\" infinite"),
         "map too large: 1 x 16000000 tiles of 16 x 256 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(load(c.text, &error));
        EXPECT_EQ(error.rfind("data/maps/town.tmx: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    // The largest sane tileset still places its last tile at int coordinates, and positions are
    // worked out in 64 bits whatever image size is set later.
    std::string error;
    // With 32767 tiles the last one is local tile 32766, at y = 32766 * 65536 = 2147352576, just
    // under the int limit of 2147483647. One tile count is accepted and 40000 is refused, so the
    // limit depends on the position and not on a round number.
    Ptr<TMXMapInfo> map =
        load(tmx(csv, tileset("tilewidth=\"32\" tileheight=\"32768\" spacing=\"32768\" tilecount=\"32767\"")),
             &error);
    ASSERT_TRUE(map) << error;
    TMXTilesetInfo& huge = map->getTilesets()[2];
    huge.setImageSize(32, 32);
    EXPECT_EQ(huge.rectForGid(13 + 32766), (TMXRect{0, 32766 * 65536, 32, 32768}));
    // So wide a picture puts all the tiles in the first row, so y is 0. The x of the last tile is
    // 32766 * (32 + 32768) = 1074724800, which still fits an int and must not wrap to a negative
    // value.
    huge.setImageSize(INT_MAX, INT_MAX);
    EXPECT_EQ(huge.rectForGid(13 + 32766).y, 0);
    EXPECT_GE(huge.rectForGid(13 + 32766).x, 0);
}

TEST_F(TMXMapInfoTest, TemplatesResolveAgainstTheMapsTilesets) {
    // Paths inside a template start from the template's own directory, so ../tilesets/props.tsx
    // seen from data/maps/objects is the same file that the map names as tilesets/props.tsx. The
    // gid 1073741827 is 0x40000000 + 3: tile 3 counted from the template's firstgid, flipped
    // vertically.
    dir.write("data/maps/objects/crate.tx", R"(<template>
 <tileset firstgid="1" source="../tilesets/props.tsx"/>
 <object name="crate" type="Box" gid="1073741827" width="16" height="16">
  <properties><property name="weight" value="3"/><property name="colour" value="red"/></properties>
 </object>
</template>)");
    // The map does not list flags.tsx, so using this template has to add a tileset to the map.
    dir.write("data/maps/objects/flag.tx", R"(<template>
 <tileset firstgid="1" source="../tilesets/flags.tsx"/>
 <object name="flag" gid="2"/>
</template>)");
    dir.write("data/maps/tilesets/flags.tsx",
              R"(<tileset name="flags" tilewidth="8" tileheight="8" tilecount="2" columns="2">
 <image source="../../images/props.png" width="16" height="8"/>
</tileset>)");
    std::string text = tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>");
    // A replaced length of 0 makes this an insertion. It goes in just before the end of the
    // collision group, so the three new objects follow the four existing ones and have indexes 4,
    // 5 and 6.
    text.replace(text.find(" </objectgroup>\n <group"), 0,
                 "  <object id=\"9\" template=\"objects/crate.tx\" x=\"4\" y=\"8\">\n"
                 "   <properties><property name=\"colour\" value=\"blue\"/></properties>\n  </object>\n"
                 "  <object id=\"10\" template=\"objects/crate.tx\" type=\"Barrel\" x=\"5\" y=\"9\"/>\n"
                 "  <object id=\"11\" template=\"objects/flag.tx\" x=\"6\" y=\"7\"/>\n");
    std::string error;
    Ptr<TMXMapInfo> map = load(text, &error);
    ASSERT_TRUE(map) << error;
    const auto& objects = map->getObjectGroup("collision")->objects;
    ASSERT_EQ(objects.size(), 7u);
    const TMXValueMap& crate = objects[4];
    EXPECT_EQ(crate.at("name").asString(), "crate");
    EXPECT_EQ(crate.at("type").asString(), "Box");
    EXPECT_EQ(crate.at("id").asInt(), 9);
    EXPECT_EQ(crate.at("x").asInt(), 4);
    // The object in the map gives no size, so the height comes from the template, while id and x
    // come from the map.
    EXPECT_EQ(crate.at("height").asInt(), 16);
    EXPECT_EQ(crate.at("weight").asInt(), 3);
    // Properties are merged one by one: colour is overridden by the object, yet weight above is
    // kept from the template.
    EXPECT_EQ(crate.at("colour").asString(), "blue");
    // props.tsx is the map's tileset from gid 9: the template's tile 3 is the map's 11, flip kept.
    EXPECT_EQ(crate.at("gid").asUnsigned(), kTMXFlipVertical | 11u);
    EXPECT_EQ(objects[5].at("type").asString(), "Barrel");
    // The second crate sets type but no properties, so it must show the template's red. Blue here
    // would mean that the first crate had changed the shared template.
    EXPECT_EQ(objects[5].at("colour").asString(), "red");
    // A tileset only the template names joins the map after its last gid.
    ASSERT_EQ(map->getTilesets().size(), 3u);
    EXPECT_EQ(map->getTilesets()[2].name, "flags");
    // Ground and props end at gid 12, so the new tileset starts at 13. The flag's gid 2 with
    // firstgid 1 is local tile 1, which gives 13 + 1 = 14 on the next line.
    EXPECT_EQ(map->getTilesets()[2].firstGid, 13u);
    EXPECT_EQ(objects[6].at("gid").asUnsigned(), 14u);
    EXPECT_EQ(map->tilesetForGid(14), &map->getTilesets()[2]);
}

TEST_F(TMXMapInfoTest, BrokenTemplatesAndUnsupportedFeaturesNameTheFileAndTheProblem) {
    // The object's gid 2 lies below the template's single firstgid of 5, so no tileset of the
    // template can own it.
    dir.write("data/maps/bad-gid.tx", R"(<template><tileset firstgid="5" source="tilesets/props.tsx"/>
 <object gid="2"/></template>)");
    dir.write("data/maps/no-object.tx", "<template/>");
    dir.write("data/maps/words.tx", R"(<template><object><text>hi</text></object></template>)");
    // The tileset has tiles 0 to 3. The first frame names tile 3 and is fine; the second names 4,
    // the first tile beyond the end.
    dir.write("data/maps/tilesets/anim.tsx",
              R"(<tileset name="anim" tilewidth="16" tileheight="16" tilecount="4">
 <image source="../../images/props.png" width="32" height="32"/>
 <tile id="0"><animation><frame tileid="3" duration="100"/><frame tileid="4" duration="100"/></animation></tile>
</tileset>)");
    const std::string csv = std::string("<data encoding=\"csv\">") + kCsv + "</data>";
    struct Case {
        const char* what;
        std::string from, to;
        const char* problem;
    };
    const std::string object =
        "<object id=\"2\" x=\"50\" y=\"60\" width=\"20\" height=\"20\"><ellipse/></object>";
    const std::string group = "<group name=\"decor\">";
    // This has to match the opening tag in tmx() character for character. Cases add children by
    // replacing the tag with itself plus more elements, which land before the image element.
    const std::string ground =
        "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" spacing=\"2\" "
        "margin=\"1\" tilecount=\"8\" columns=\"4\">";
    // The expected text begins with the file at fault, which is the template or tileset file when
    // the problem lies there and the map otherwise. Tile ids in the messages count from 0 and
    // frames from 1, so the bad second frame is called frame 2. Ground has tiles 0 to 7, which
    // makes 8 the first one missing. A frame without a duration counts as 0 ms and is refused like
    // a negative one. 99999999999 does not fit in 32 bits and must still be quoted in full.
    const Case cases[] = {
        {"missing template", object, "<object id=\"2\" template=\"gone.tx\"/>",
         "data/maps/town.tmx: template 'gone.tx' cannot be read"},
        {"template without object", object, "<object id=\"2\" template=\"no-object.tx\"/>",
         "data/maps/no-object.tx: no <template> element with an <object>"},
        {"template gid below its tilesets", object, "<object id=\"2\" template=\"bad-gid.tx\"/>",
         "data/maps/bad-gid.tx: the template's object has gid '2' beyond its tilesets"},
        {"text object in a template", object, "<object id=\"2\" template=\"words.tx\"/>",
         "data/maps/words.tx: the template's object: text objects are not supported"},
        {"text object", object, "<object id=\"2\"><text>hello</text></object>",
         "data/maps/town.tmx: object 2 in group 'collision': text objects are not supported"},
        {"image layer", group,
         "<imagelayer name=\"sky\"><image source=\"../images/props.png\"/></imagelayer>" + group,
         "data/maps/town.tmx: image layers are not supported"},
        {"parallax", group, "<group name=\"decor\" parallaxx=\"0.5\">",
         "data/maps/town.tmx: group 'decor': parallax factors are not supported"},
        {"tint", "<layer id=\"1\" name=\"floor\"", "<layer id=\"1\" name=\"floor\" tintcolor=\"#ff0000\"",
         "layer 'floor': tint colours are not supported"},
        {"animation frame of a tile beyond the tileset", ground,
         ground + "<tile id=\"1\"><animation><frame tileid=\"2\" duration=\"100\"/><frame tileid=\"8\" "
                  "duration=\"100\"/></animation></tile>",
         "data/maps/town.tmx: tileset 'ground' tile 1 has an animation frame of tile 8, which the tileset "
         "does not have"},
        {"animation frame of an external tileset beyond it",
         "<tileset firstgid=\"9\" source=\"tilesets/props.tsx\"/>",
         "<tileset firstgid=\"9\" source=\"tilesets/anim.tsx\"/>",
         "data/maps/tilesets/anim.tsx: tileset 'anim' tile 0 has an animation frame of tile 4"},
        {"animation frame without a tile", ground,
         ground + "<tile id=\"1\"><animation><frame duration=\"100\"/></animation></tile>",
         "data/maps/town.tmx: tileset 'ground' tile 1 animation frame 1 has a bad tileid"},
        {"animation frame without a duration", ground,
         ground + "<tile id=\"1\"><animation><frame tileid=\"2\" duration=\"50\"/><frame "
                  "tileid=\"3\"/></animation></tile>",
         "data/maps/town.tmx: tileset 'ground' tile 1 animation frame 2 lasts 0 ms, outside 1..3600000"},
        {"animation frame of negative duration", ground,
         ground + "<tile id=\"1\"><animation><frame tileid=\"2\" duration=\"-5\"/></animation></tile>",
         "tileset 'ground' tile 1 animation frame 1 lasts -5 ms, outside 1..3600000"},
        {"animation frame of days", ground,
         ground +
             "<tile id=\"1\"><animation><frame tileid=\"2\" duration=\"99999999999\"/></animation></tile>",
         "tileset 'ground' tile 1 animation frame 1 lasts 99999999999 ms, outside 1..3600000"},
        {"collision shapes", ground,
         ground + "<tile id=\"3\"><objectgroup><object x=\"0\" y=\"0\"/></objectgroup></tile>",
         "tileset 'ground' tile 3: tile collision shapes are not supported"},
        {"tile offset", ground, ground + "<tileoffset x=\"0\" y=\"4\"/>",
         "tileset 'ground': tile offsets are not supported"},
        {"colour key", "<image source=\"../images/ground.png\"",
         "<image source=\"../images/ground.png\" trans=\"ff00ff\"",
         "tileset 'ground': transparent colour keys are not supported"},
        {"class property", "<property name=\"music\" value=\"theme\"/>",
         "<property name=\"music\" type=\"class\" propertytype=\"Song\"><properties><property name=\"n\" "
         "value=\"1\"/></properties></property>",
         "data/maps/town.tmx: property 'music': class-typed properties are not supported"},
        {"render size", ground, ground.substr(0, ground.size() - 1) + " tilerendersize=\"grid\">",
         "tileset 'ground': tile render sizes other than the tile's are not supported"},
        {"tile picture in a cut tileset", ground,
         ground + "<tile id=\"0\"><image source=\"../images/props.png\"/></tile>",
         "tileset 'ground' tile 0 has a picture of its own in a tileset cut from one image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = tmx(csv);
        // Checked first so that a case whose search text has gone stale fails with a clear
        // assertion instead of an exception from replace.
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(load(text, &error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST_F(TMXMapInfoTest, TileAnimationsKeepTheirFramesInOrder) {
    const std::string ground =
        "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" spacing=\"2\" "
        "margin=\"1\" tilecount=\"8\" columns=\"4\">";
    std::string text = tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>");
    // Frames may name the animated tile itself and tiles listed later; an empty animation is none.
    text.replace(text.find(ground), ground.size(),
                 ground +
                     "<tile id=\"1\"><properties><property name=\"water\" value=\"yes\"/></properties>"
                     "<animation><frame tileid=\"1\" duration=\"250\"/><frame tileid=\"7\" duration=\"1\"/>"
                     "<frame tileid=\"1\" duration=\"3600000\"/></animation></tile>"
                     "<tile id=\"4\"><animation/></tile><tile id=\"7\"/>");
    std::string error;
    Ptr<TMXMapInfo> map = load(text, &error);
    ASSERT_TRUE(map) << error;
    const TMXTilesetInfo& ts = map->getTilesets()[0];
    // Just tile 1 has an entry. Tile 4 has an empty animation element and tile 7 has no children,
    // so neither is stored.
    ASSERT_EQ(ts.tileAnimations.size(), 1u);
    // The key is the local tile id, not the gid: the gid of this tile is 1 + 1 = 2. Frames name
    // tiles in the same local numbering.
    EXPECT_EQ(ts.tileAnimations.at(1), (std::vector<TMXAnimationFrame>{{1, 250}, {7, 1}, {1, 3600000}}));
    EXPECT_EQ(ts.tileProperties.at(1).at("water").asString(), "yes");
    EXPECT_TRUE(map->getTilesets()[1].tileAnimations.empty());
}

TEST_F(TMXMapInfoTest, LayersInGroupsTakeOnTheGroupsLook) {
    std::string text = tmx(std::string("<data encoding=\"csv\">") + kCsv + "</data>");
    // 20 is the length of the group's opening tag. The new layer becomes the first child, so the
    // existing dynamiclayer object group stays inside the same altered group and can be checked
    // too.
    text.replace(text.find("<group name=\"decor\">"), 20,
                 "<group name=\"decor\" opacity=\"0.5\" offsetx=\"3\" offsety=\"4\" visible=\"0\">"
                 "<layer name=\"inner\" opacity=\"0.5\" offsetx=\"1\"><data "
                 "encoding=\"csv\">0,0,0,0,0,0,0,0,0,0,0,0</data></layer>");
    std::string error;
    Ptr<TMXMapInfo> map = load(text, &error);
    ASSERT_TRUE(map) << error;
    ASSERT_EQ(map->getLayers().size(), 3u);
    // Layers inside groups go into the same flat list, after floor and shade.
    const TMXLayerInfo& inner = map->getLayers()[2];
    // Opacities multiply, 0.5 * 0.5 = 0.25. Offsets add up: x is 3 + 1 = 4, and y is 4 because the
    // layer gives none.
    EXPECT_FLOAT_EQ(inner.opacity, 0.25f);
    EXPECT_EQ(inner.offset, (TMXPoint{4, 4}));
    // The layer does not mention visibility itself; a hidden group hides what it holds.
    EXPECT_FALSE(inner.visible);
    const TMXObjectGroupInfo* dynamic = map->getObjectGroup("dynamiclayer");
    EXPECT_FALSE(dynamic->visible);
    EXPECT_FLOAT_EQ(dynamic->opacity, 0.5f);
    EXPECT_EQ(dynamic->offset, (TMXPoint{3, 4}));
}

TEST_F(TMXMapInfoTest, InfiniteMapsAreTheUnionOfTheirChunks) {
    // Each chunk made here is 2x2, so valid data has four values, row by row. The coordinates
    // count tiles and may be negative.
    auto chunk = [](int x, int y, const std::string& csv) {
        return "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"2\" height=\"2\">" + csv + "</chunk>";
    };
    // The map declares 4x4, a size that an infinite map is not bound by; the checks below expect
    // the extent of the chunks instead. The chunks argument goes inside layer 'a', and more is
    // added after it.
    auto map = [&](const std::string& chunks, const std::string& more = "") {
        return "<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"16\" tileheight=\"16\" "
               "infinite=\"1\"><tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" "
               "tilecount=\"8\"><image source=\"../images/ground.png\" width=\"64\" height=\"32\"/></tileset>"
               "<layer name=\"a\" width=\"4\" height=\"4\"><data encoding=\"csv\">" +
               chunks + "</data></layer>" + more + "</map>";
    };
    // Layer 'b' has no width or height, and its chunk reaches further right than those of layer
    // 'a'. It therefore shows that the extent is taken over all layers together.
    const std::string second =
        "<layer name=\"b\"><data encoding=\"csv\">" + chunk(4, 0, "5,5,5,5") +
        "</data></layer>"
        "<objectgroup name=\"o\"><object id=\"1\" x=\"-12.5\" y=\"8\"/><object id=\"2\"/></objectgroup>";
    std::string error;
    Ptr<TMXMapInfo> info = load(map(chunk(-2, -4, "1,2,3,4") + chunk(0, 0, "6,7,8,1"), second), &error);
    ASSERT_TRUE(info) << error;
    // Columns run from -2, the left edge of the first chunk, to 4 + 2 = 6 in layer 'b', which
    // makes 8. Rows run from -4 to 0 + 2 = 2, which makes 6.
    EXPECT_EQ(info->getWidth(), 8);   // x -2..6
    EXPECT_EQ(info->getHeight(), 6);  // y -4..2
    EXPECT_EQ(info->getOriginColumn(), -2);
    EXPECT_EQ(info->getOriginRow(), -4);
    const TMXLayerInfo &a = info->getLayers()[0], &b = info->getLayers()[1];
    EXPECT_EQ(a.gidAt(0, 0), 1u);
    EXPECT_EQ(a.gidAt(1, 1), 4u);
    // Positions in gidAt count from the origin, so the chunk at (0,0) starts at column 0 + 2 and
    // row 0 + 4. Its last tile, the 1 checked next, is at (3,5).
    EXPECT_EQ(a.gidAt(2, 4), 6u);
    EXPECT_EQ(a.gidAt(3, 5), 1u);
    // No chunk of layer 'a' covers this cell, so it has to be filled with 0.
    EXPECT_EQ(a.gidAt(7, 5), 0u);
    // The chunk at (4,0) shifts by the same origin to column 6 and row 4, though this layer has
    // nothing further left or higher.
    EXPECT_EQ(b.gidAt(6, 4), 5u);
    EXPECT_EQ(b.width, 8);
    const auto& objects = info->getObjectGroup("o")->objects;
    // Objects move with the tiles: x is -12.5 + 2 * 16 = 19.5 and y is 8 + 4 * 16 = 72.
    EXPECT_FLOAT_EQ(objects[0].at("x").asFloat(), 19.5f);
    EXPECT_EQ(objects[0].at("y").asInt(), 72);
    // An object without a position gets none from the shift, so the key stays absent rather than
    // becoming 32.
    EXPECT_EQ(objects[1].count("x"), 0u);

    // Two small chunks 32000000 columns apart are refused for the area they would span, not for
    // their tile count. The sizes and positions near the limits of a 64-bit integer would overflow
    // if edges or areas were worked out before being checked. Errors about a chunk quote its
    // position as written in the file. In the last row 99 is the fourth value of a 2x2 chunk at
    // the origin, hence tile (1,1).
    const std::pair<std::string, const char*> broken[] = {
        {map(chunk(-16000000, 0, "1,1,1,1") + chunk(16000000, 0, "1,1,1,1")),
         "map too large: its chunks span"},
        {map("<chunk x=\"0\" y=\"0\" width=\"0\" height=\"2\"></chunk>"),
         "layer 'a' chunk at (0,0) has a bad size"},
        {map("<chunk x=\"0\" y=\"0\" width=\"9223372036854775807\" height=\"16\"></chunk>"),
         "layer 'a' chunk at (0,0) has a bad size"},
        {map("<chunk x=\"-9223372036854775808\" y=\"0\" width=\"2\" height=\"2\"></chunk>"),
         "layer 'a' chunk at (-9223372036854775808,0) has a bad size"},
        {map(chunk(0, 2, "1,2,3")), "layer 'a' chunk at (0,2) has 3 tiles, expected 4"},
        {map(chunk(0, 0, "1,2,3,99")), "layer 'a' tile (1,1) has gid 99 beyond every tileset"},
    };
    for (const auto& [text, problem] : broken) {
        SCOPED_TRACE(problem);
        EXPECT_FALSE(load(text, &error));
        EXPECT_NE(error.find(problem), std::string::npos) << error;
    }
}
