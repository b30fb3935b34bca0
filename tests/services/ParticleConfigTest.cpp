/*
 * Checks how particle property lists become emitter settings. Each case writes its document to one
 * fixed path in a temporary asset folder and parses it through that asset-relative path, so a
 * later document replaces the earlier one. A complete gravity emitter serves both as the good case
 * and as the base from which most broken documents are cut. A radius emitter covers textures
 * carried inside the document, and the weather presets are checked without a document.
 */
#include <gtest/gtest.h>

#include "platform/Base64.h"
#include "platform/Inflate.h"
#include "platform/ParticleConfig.h"
#include "services/ServiceFixtures.h"
#include "support/TestSupport.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

// Entries are pasted in unescaped, so they must already be well-formed key and value markup.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + entries +
           "</dict></plist>\n";
}

// The broken cases find their spots in this text by exact match, including the line break between
// emitterType and gravityx. Changing a value or the layout here means changing those search
// strings too.
const char* const kFire = R"(
<key>maxParticles</key><integer>120</integer>
<key>duration</key><real>-1</real>
<key>particleLifespan</key><real>0.8</real><key>particleLifespanVariance</key><real>0.25</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>10</real>
<key>emitterType</key><real>0</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>40.5</real>
<key>speed</key><real>60</real><key>speedVariance</key><real>20</real>
<key>radialAcceleration</key><real>0</real><key>radialAccelVariance</key><real>3</real>
<key>tangentialAcceleration</key><real>1</real><key>tangentialAccelVariance</key><real>2</real>
<key>sourcePositionx</key><real>160</real><key>sourcePositiony</key><real>240</real>
<key>sourcePositionVariancex</key><real>12</real><key>sourcePositionVariancey</key><real>4</real>
<key>startParticleSize</key><real>32</real><key>startParticleSizeVariance</key><real>8</real>
<key>finishParticleSize</key><real>8</real><key>finishParticleSizeVariance</key><real>0</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
<key>startColorBlue</key><real>0.1</real><key>startColorAlpha</key><real>0.9</real>
<key>finishColorAlpha</key><real>0</real><key>startColorVarianceGreen</key><real>0.2</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>rotationIsDir</key><true/>
<key>textureFileName</key><string>fire.png</string>
)";

class ParticleConfigTest : public ::testing::Test {
  protected:
    // Parsing fails when a referenced texture is missing, so the file has to exist before a
    // document naming it is loaded. It needs no real picture data, because the parser only
    // resolves the path.
    ParticleConfigTest() { dir.write("data/particle/fire.png", "png bytes"); }
    std::optional<ParticleConfig> load(const std::string& text, std::string* error = nullptr) {
        dir.write("data/particle/fx.plist", text);
        return ParticleConfig::parse("data/particle/fx.plist", error);
    }
    // Must stay above root, whose initializer calls dir.path(). Members are destroyed in reverse
    // order, so the asset root scope also ends before the folder object does.
    TempDir dir;
    AssetRootScope root{dir.path()};
};

}  // namespace

TEST_F(ParticleConfigTest, GravityEmitterWithReferencedTexture) {
    std::string error;
    std::optional<ParticleConfig> c = load(plist(kFire), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxParticles, 120);
    EXPECT_EQ(c->emitterType, ParticleConfig::EmitterType::Gravity);
    // The document has no rate of its own: 120 particles / 0.8 s = 150 a second. The lifespan
    // variance of 0.25 plays no part.
    EXPECT_FLOAT_EQ(c->emissionRate, 150);  // maxParticles / lifespan
    EXPECT_FLOAT_EQ(c->gravityY, 40.5f);
    EXPECT_FLOAT_EQ(c->radialAccelerationVariance, 3);
    EXPECT_FLOAT_EQ(c->tangentialAccelerationVariance, 2);
    EXPECT_FLOAT_EQ(c->sourcePositionVarianceX, 12);
    EXPECT_FLOAT_EQ(c->finishSize, 8);
    EXPECT_EQ(c->startColor, (ParticleColor{1, 0.5f, 0.1f, 0.9f}));
    // Only the green variance is in the document; absent colour channels read as 0.
    EXPECT_EQ(c->startColorVariance, (ParticleColor{0, 0.2f, 0, 0}));
    EXPECT_EQ(c->blendSource, 770);
    EXPECT_EQ(c->blendDestination, 1);
    EXPECT_TRUE(c->rotationIsDirection);
    // The name is resolved against the folder of the property list, and the result stays relative
    // to the asset root.
    EXPECT_EQ(c->texturePath, "data/particle/fire.png");
    EXPECT_TRUE(c->textureData.empty());
}

TEST_F(ParticleConfigTest, RadiusEmitterWithEmbeddedTextureInEveryPacking) {
    // Line breaks and a byte above 127 show that the data comes through as binary. It is no
    // decodable picture, which the parser does not mind: it hands over the unpacked bytes as they
    // are.
    const std::string image = "\x89PNG\r\n\x1a\n pretend image";
    // Nothing in the document says which packing was used, so the parser has to tell plain, gzip
    // and zlib data apart from the bytes after Base64 decoding.
    const std::string packings[] = {encodeBase64(image),
                                    encodeBase64(deflateData(image, CompressedFormat::Gzip)),
                                    encodeBase64(deflateData(image, CompressedFormat::Zlib))};
    for (const std::string& packed : packings) {
        std::string error;
        // The named texture file does not exist, yet loading must succeed: embedded data takes
        // precedence and the name is then neither resolved nor reported as missing.
        std::optional<ParticleConfig> c = load(plist(R"(
<key>maxParticles</key><integer>50</integer><key>particleLifespan</key><real>2</real>
<key>emitterType</key><real>1</real>
<key>maxRadius</key><real>100</real><key>maxRadiusVariance</key><real>5</real>
<key>minRadius</key><real>10</real><key>rotatePerSecond</key><real>-45</real>
<key>rotatePerSecondVariance</key><real>4</real>
<key>textureFileName</key><string>not-shipped.png</string>
<key>textureImageData</key><string>)" + packed + "</string>"),
                                               &error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(c->emitterType, ParticleConfig::EmitterType::Radius);
        EXPECT_FLOAT_EQ(c->maxRadius, 100);
        EXPECT_FLOAT_EQ(c->minRadius, 10);
        EXPECT_FLOAT_EQ(c->rotatePerSecond, -45);
        EXPECT_FLOAT_EQ(c->finishSize, -1);  // absent: keeps the start size
        EXPECT_TRUE(c->texturePath.empty());
        EXPECT_EQ(c->textureData, image);
    }
}

TEST_F(ParticleConfigTest, BrokenFilesFailWithFileAndProblem) {
    // Replaces the first occurrence only, so the search text must be specific enough to hit the
    // intended value. It must also occur: otherwise find gives npos and replace throws
    // std::out_of_range.
    auto with = [](const std::string& from, const std::string& to) {
        std::string text = plist(kFire);
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each document is paired with a fragment of the expected message. The blend factors probe the
    // integer range: 4294967296 is 2^32 and would become 0 if cut to 32 bits, -2147483649 is one
    // below the smallest 32-bit int, and 770.5 has a fraction. In the Base64 case the added key x
    // takes over the string fire.png, so keys and values still pair up and only the image data is
    // wrong.
    const std::pair<std::string, const char*> cases[] = {
        {"<plist><dict><key>a</key>", "malformed property list"},
        {"<plist><array/></plist>", "not a plist dictionary"},
        {with("<real>0</real>\n<key>gravityx", "<real>2</real>\n<key>gravityx"), "unknown emitterType 2"},
        {with("<integer>120</integer>", "<integer>0</integer>"), "maxParticles must be between"},
        {with("<integer>120</integer>", "<integer>999999</integer>"), "maxParticles must be between"},
        {with("<real>40.5</real>", "<real>lots</real>"), "'gravityy' is not a number: 'lots'"},
        {with("<real>0.8</real>", "<real>-1</real>"), "negative particle lifespan"},
        {with("<integer>770</integer>", "<integer>4294967296</integer>"),
         "'blendFuncSource' is not a blend factor: '4294967296'"},
        {with("<integer>1</integer>", "<real>-2147483649</real>"),
         "'blendFuncDestination' is not a blend factor"},
        {with("<integer>770</integer>", "<real>770.5</real>"), "'blendFuncSource' is not a blend factor"},
        {with("<string>fire.png</string>", "<string>gone.png</string>"), "texture 'gone.png' is missing"},
        {with("<string>fire.png</string>", "<string>../../../etc/passwd</string>"), "is missing"},
        {with("<key>textureFileName</key>", "<key>textureImageData</key><string>!!</string><key>x</key>"),
         "textureImageData is not Base64"},
        {with("<key>textureFileName</key><string>fire.png</string>", ""), ": no texture"},
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(problem);
        std::string error;
        EXPECT_FALSE(load(text, &error));
        // Searching backwards from position 0 can match only at the start, so this demands the
        // file path as a prefix.
        EXPECT_EQ(error.rfind("data/particle/fx.plist: ", 0), 0u) << error;
        EXPECT_NE(error.find(problem), std::string::npos) << error;
    }
}

TEST(ParticleWeather, RainAndSnowFallFromAViewWideLine) {
    // The argument is the view width.
    for (const ParticleConfig& c : {ParticleConfig::rain(800), ParticleConfig::snow(800)}) {
        EXPECT_EQ(c.duration, -1);
        EXPECT_FLOAT_EQ(c.angle, -90);
        // Half of 800: particles start up to 400 either side of the emitter, which together spans
        // the view.
        EXPECT_FLOAT_EQ(c.sourcePositionVarianceX, 400);
        EXPECT_GT(c.maxParticles, 0);
        // Rate times lifespan is the number of particles alive once the emitter has settled.
        EXPECT_GT(c.emissionRate * c.lifespan, 0);
    }
    EXPECT_GT(ParticleConfig::rain(800).speed, ParticleConfig::snow(800).speed * 10);
}
