// The generated asset tree: every name the game loads exists, atlases are well formed, sounds
// decode and loops join smoothly, and the generator is repeatable byte for byte.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using lodestar::test::buildDir;
using lodestar::test::sourceDir;
using lodestar::test::TempDir;

namespace {

// Most tests here read the tree the build has already generated, so it must exist before they run.
std::string dataDir() {
    return buildDir() + "/data";
}
// Generated paths are listed from the asset root, "data/..." included.
std::string inBuild(const std::string& path) {
    return buildDir() + "/" + path;
}

// A file that cannot be opened gives an empty string, not an error, so callers have to check for
// emptiness. Binary mode keeps the bytes unchanged for the PNG header and the comparison of two
// runs.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// True only when both numbers were read. After a failure one of them may already have been
// overwritten, so the outputs count only on true.
bool parsePair(const char* s, int& a, int& b) {
    return s && std::sscanf(s, "{%d,%d}", &a, &b) == 2;
}
bool parseRect(const char* s, Rect& r) {
    return s && std::sscanf(s, "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4;
}

// Width and height from a PNG's header chunk.
bool pngSize(const std::string& path, int& w, int& h) {
    std::string b = readFile(path);
    // The 24 bytes are the signature (8), the chunk's length (4) and name (4), then width and
    // height (4 each). Checking the size first keeps all later indexing inside the string.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    // PNG stores numbers with the highest byte first: 0, 0, 1, 24 is 280. The casts stop a byte
    // above 127 from turning negative and spoiling the upper bits.
    auto be = [&](size_t i) {
        return int((unsigned char)b[i] << 24 | (unsigned char)b[i + 1] << 16 | (unsigned char)b[i + 2] << 8 |
                   (unsigned char)b[i + 3]);
    };
    w = be(16);
    h = be(20);
    return true;
}

// Texture-packer property list: the frames and the page, as the game's sprite-frame cache reads them.
struct Atlas {
    std::map<std::string, Rect> frames;
    // The page's file name without a directory; the page lies beside its property list.
    std::string texture;
    int width = 0, height = 0, format = 0;
};

// A property list keeps a key and its value as neighbouring elements, so the value is the element
// after the matching key. A null dict gives null, which lets lookups be chained without a check at
// each step.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const char* key) {
    for (auto* k = dict ? dict->FirstChildElement("key") : nullptr; k; k = k->NextSiblingElement("key"))
        if (k->GetText() && std::string(k->GetText()) == key) return k->NextSiblingElement();
    return nullptr;
}

::testing::AssertionResult loadAtlas(const std::string& path, Atlas& atlas) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
        return ::testing::AssertionFailure() << path << " does not parse";
    auto* root =
        doc.FirstChildElement("plist") ? doc.FirstChildElement("plist")->FirstChildElement("dict") : nullptr;
    auto* frames = valueOf(root, "frames");
    auto* meta = valueOf(root, "metadata");
    if (!frames || !meta) return ::testing::AssertionFailure() << path << " lacks frames or metadata";
    auto* format = valueOf(meta, "format");
    auto* tex = valueOf(meta, "textureFileName");
    auto* size = valueOf(meta, "size");
    // The tests run from left to right, so each GetText is called only on an element already known
    // to exist.
    if (!format || !tex || !tex->GetText() || !size || !parsePair(size->GetText(), atlas.width, atlas.height))
        return ::testing::AssertionFailure() << path << " has incomplete metadata";
    atlas.format = format->IntText(0);
    atlas.texture = tex->GetText();
    for (auto* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        auto* f = k->NextSiblingElement("dict");
        Rect frame, colour;
        // The offsets start at 1, so only a zero that was really read passes the untrimmed test
        // below.
        int sw = 0, sh = 0, ox = 1, oy = 1;
        auto* rotated = valueOf(f, "rotated");
        if (!k->GetText() || !f || !valueOf(f, "frame") ||
            !parseRect(valueOf(f, "frame")->GetText(), frame) || !valueOf(f, "sourceColorRect") ||
            !parseRect(valueOf(f, "sourceColorRect")->GetText(), colour) || !valueOf(f, "sourceSize") ||
            !parsePair(valueOf(f, "sourceSize")->GetText(), sw, sh) || !valueOf(f, "offset") ||
            !parsePair(valueOf(f, "offset")->GetText(), ox, oy) || !rotated)
            return ::testing::AssertionFailure()
                   << path << ": frame " << (k->GetText() ? k->GetText() : "?") << " is incomplete";
        // The value of rotated is the element's own name, true or false. Frame, colour rectangle
        // and source size must agree, so the sizes kept in the atlas are the full picture sizes.
        if (std::string(rotated->Name()) != "false" || frame.w != sw || frame.h != sh || colour.w != sw ||
            colour.h != sh || ox || oy)
            return ::testing::AssertionFailure()
                   << path << ": frame " << k->GetText() << " is not a plain untrimmed frame";
        // The map would silently keep the first of two frames with one name; the result of emplace
        // brings the duplicate to light.
        if (!atlas.frames.emplace(k->GetText(), frame).second)
            return ::testing::AssertionFailure() << path << ": frame " << k->GetText() << " appears twice";
    }
    return ::testing::AssertionSuccess();
}

// One path per line, beginning with data/. A missing list gives an empty vector, so a test that
// loops over it needs its own check that something was there.
std::vector<std::string> generatedFiles() {
    std::vector<std::string> files;
    std::istringstream in(readFile(dataDir() + "/assetgen.list"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) files.push_back(line);
    return files;
}

// Only property lists under data/images are atlases; the particle file has the same extension but
// another layout. The length test comes first because size() - 6 would wrap around for a shorter
// name.
std::vector<std::string> atlasPaths() {
    std::vector<std::string> out;
    for (auto& f : generatedFiles())
        if (f.size() > 6 && f.compare(f.size() - 6, 6, ".plist") == 0 && f.rfind("data/images/", 0) == 0)
            out.push_back(f);
    return out;
}

// Decodes a whole Ogg Vorbis file into mono floats (first channel).
bool decodeOgg(const std::string& path, std::vector<float>& out, long& rate) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return false;
    // The index -1 asks for the stream at the current position, which is the first one right after
    // opening.
    rate = ov_info(&vf, -1)->rate;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns the samples read per channel, which may be fewer than 1024; 0 marks the end.
        long n = ov_read_float(&vf, &pcm, 1024, &section);
        // A negative count reports a gap or damaged data. The whole file is then refused, and the
        // decoder is released on this path too.
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        // The buffer belongs to the decoder, so the samples are copied before the next read.
        out.insert(out.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    // A file without samples counts as a failure, so after success callers may use front() and
    // back() and divide by the size.
    return !out.empty();
}

}  // namespace

TEST(GeneratedAssets, EveryNameTheGameLoadsExists) {
    std::istringstream in(readFile(sourceDir() + "/tests/assets/required_names.txt"));
    std::map<std::string, Atlas> atlases;
    for (auto& path : atlasPaths())
        ASSERT_TRUE(loadAtlas(inBuild(path), atlases[path]));
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        // A line without a space is a file path. Otherwise the text before the first space is the
        // atlas path, or * for any atlas, and the rest is the frame name.
        if (line.empty() || line[0] == '#') continue;
        ++checked;
        auto space = line.find(' ');
        if (space == std::string::npos) {
            // dataDir() already ends in data, so the first five characters are cut:
            // data/audio/x.ogg is looked up as audio/x.ogg. The next check makes sure that those
            // five were the prefix.
            EXPECT_TRUE(fs::is_regular_file(dataDir() + "/" + line.substr(5))) << line;
            EXPECT_EQ(line.rfind("data/", 0), 0u) << line;
            continue;
        }
        std::string atlas = line.substr(0, space), frame = line.substr(space + 1);
        if (atlas == "*") {
            bool found = false;
            for (auto& [path, a] : atlases)
                found = found || a.frames.count(frame);
            EXPECT_TRUE(found) << frame << " is in no atlas";
        } else {
            // Has to come before the lookup, because indexing the map with an unknown path would
            // add an empty atlas.
            ASSERT_TRUE(atlases.count(atlas)) << atlas << " was not generated";
            EXPECT_TRUE(atlases[atlas].frames.count(frame)) << frame << " is not in " << atlas;
        }
    }
    // Without this bound a missing or shortened name list would pass with little or nothing
    // checked.
    EXPECT_GT(checked, 600);
}

TEST(GeneratedAssets, AtlasesParseAndEveryFrameLiesOnItsPage) {
    auto paths = atlasPaths();
    // An empty list would skip the loop and let the test pass without looking at an atlas.
    ASSERT_FALSE(paths.empty());
    for (auto& path : paths) {
        Atlas atlas;
        ASSERT_TRUE(loadAtlas(inBuild(path), atlas));
        EXPECT_EQ(atlas.format, 2) << path;
        // The page carries the name of its property list: itemIcon.plist goes with itemIcon.png.
        EXPECT_EQ(atlas.texture, fs::path(path).stem().string() + ".png") << path;
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(inBuild(fs::path(path).parent_path().string() + "/" + atlas.texture), w, h))
            << path;
        // The size in the metadata must be that of the real picture, since the frame positions
        // refer to it.
        EXPECT_EQ(w, atlas.width) << path;
        EXPECT_EQ(h, atlas.height) << path;
        EXPECT_FALSE(atlas.frames.empty()) << path;
        std::vector<std::pair<std::string, Rect>> placed(atlas.frames.begin(), atlas.frames.end());
        for (size_t i = 0; i < placed.size(); ++i) {
            const Rect& r = placed[i].second;
            // A frame may touch the border: x = 200 with a width of 56 still fits a page 256 wide.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h)
                << path << ": " << placed[i].first << " leaves the page";
            // Starting at i + 1 compares each pair once and no frame with itself.
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const Rect& o = placed[j].second;
                // Two frames overlap only if they do so in both directions. The comparisons are
                // strict, so frames at x = 0 and x = 10, both 10 wide, are neighbours and pass.
                bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
                EXPECT_FALSE(overlap) << path << ": " << placed[i].first << " overlaps " << placed[j].first;
            }
        }
    }
}

TEST(GeneratedAssets, NumberFontsHoldTenDigitCells) {
    struct Font {
        const char* path;
        int cellW, cellH;
    };
    for (Font f : {Font{"fonts/numberlist01.png", 28, 40}, Font{"fonts/numberlist02.png", 28, 40},
                   Font{"fonts/numberlist03.png", 28, 40}, Font{"fonts/numberlist_tower.png", 14, 18}}) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(dataDir() + "/" + f.path, w, h)) << f.path;
        // Ten cells stand side by side in one row, so a 28 by 40 cell needs a picture of 280 by
        // 40, and the tower's 14 by 18 cell one of 140 by 18.
        EXPECT_EQ(w, f.cellW * 10) << f.path;
        EXPECT_EQ(h, f.cellH) << f.path;
    }
}

TEST(GeneratedAssets, FireParticleNamesAnExistingTexture) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((dataDir() + "/particle/fire.plist").c_str()), tinyxml2::XML_SUCCESS);
    auto* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
    auto* tex = valueOf(dict, "textureFileName");
    ASSERT_TRUE(tex && tex->GetText());
    // The texture name is taken relative to the particle directory.
    EXPECT_TRUE(fs::is_regular_file(dataDir() + "/particle/" + tex->GetText()));
    // Only the presence of these keys is checked, not their values.
    for (const char* key :
         {"maxParticles", "particleLifespan", "startParticleSize", "emitterType", "duration"})
        EXPECT_TRUE(valueOf(dict, key)) << key;
}

TEST(GeneratedAssets, EverySoundDecodesAndTunesLoopWithoutAClick) {
    int sounds = 0;
    for (auto& entry : fs::directory_iterator(dataDir() + "/audio")) {
        if (entry.path().extension() != ".ogg") continue;
        ++sounds;
        std::vector<float> pcm;
        long rate = 0;
        ASSERT_TRUE(decodeOgg(entry.path().string(), pcm, rate)) << entry.path();
        EXPECT_GT(rate, 0);
        float peak = 0;
        for (float v : pcm)
            peak = std::max(peak, std::fabs(v));
        // The peak is taken over absolute values, so a swing to either side counts.
        EXPECT_GT(peak, 0.05f) << entry.path() << " is silent";
        // Lossy coding can push a full-scale sample slightly beyond 1, hence the small margin.
        EXPECT_LE(peak, 1.01f) << entry.path() << " clips";
    }
    // Fails when the directory holds too few sounds, which the loop alone would not notice.
    EXPECT_GE(sounds, 18);
    // Looping tunes: the step from the last sample back to the first is no larger than the
    // largest step inside the tune, and neither end fades out: the music carries on through the join.
    for (const char* name :
         {"bgm01", "bgm02", "bgm03", "bgm09", "bgm18", "amb_forge", "amb_wind", "amb_rain"}) {
        std::vector<float> pcm;
        long rate = 0;
        ASSERT_TRUE(decodeOgg(dataDir() + "/audio/" + name + ".ogg", pcm, rate)) << name;
        float largest = 0;
        for (size_t i = 1; i < pcm.size(); ++i)
            largest = std::max(largest, std::fabs(pcm[i] - pcm[i - 1]));
        // With a largest inner step of 0.1, a tune ending at 0.05 may begin at up to 0.15. A
        // bigger jump would stand out as a click at the join.
        EXPECT_LE(std::fabs(pcm.front() - pcm.back()), largest) << name;
        // Root mean square, a measure of loudness, over count samples beginning at from. The range
        // must lie inside the tune and count must not be 0.
        auto rms = [&](size_t from, size_t count) {
            double sum = 0;
            for (size_t i = from; i < from + count; ++i)
                sum += double(pcm[i]) * pcm[i];
            return std::sqrt(sum / double(count));
        };
        // A twentieth of a second: 2205 samples at 44100 per second.
        size_t edge = size_t(rate / 20);
        // Keeps both edge windows inside the tune and apart from each other, and makes them less
        // than half of the whole they are compared with.
        ASSERT_GT(pcm.size(), 4 * edge) << name;
        double whole = rms(0, pcm.size());
        // The limit follows the tune's own loudness, so a quiet tune is not failed for being
        // quiet: with 0.3 overall, each end must exceed 0.06.
        EXPECT_GT(rms(0, edge), 0.2 * whole) << name << " starts in silence";
        EXPECT_GT(rms(pcm.size() - edge, edge), 0.2 * whole) << name << " fades out instead of looping";
    }
}

// A player stays in a place or a battle for minutes: its theme runs one to two minutes before
// it comes round again.
TEST(GeneratedAssets, PlaceAndBattleThemesLastOneToTwoMinutes) {
    for (const char* name : {"bgm01", "bgm02", "bgm03", "bgm04", "bgm05", "bgm06", "bgm07", "bgm08", "bgm09",
                             "bgm10", "bgm11", "bgm12"}) {
        std::vector<float> pcm;
        long rate = 0;
        ASSERT_TRUE(decodeOgg(dataDir() + "/audio/" + name + ".ogg", pcm, rate)) << name;
        // decodeOgg keeps one channel, so samples divided by rate is the playing time, in stereo
        // too: 3969000 samples at 44100 are 90 seconds.
        double seconds = double(pcm.size()) / double(rate);
        EXPECT_GE(seconds, 60) << name;
        EXPECT_LE(seconds, 120) << name;
    }
}

// The validator on the generated tree: every picture, frame, atlas, sound and tune the data
// files name exists (frames are checked here, where the atlases are).
TEST(GeneratedAssets, TheDataFindsEveryPictureAndSoundItNames) {
    // Error output is joined to standard output, so a failure message shows everything the
    // validator printed. The quotes allow for spaces in the paths.
    std::string cmd = "\"" + buildDir() + "/content-check\" \"" + dataDir() + "\" 2>&1";
    std::string output;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(pipe);
    char buffer[4096];
    // The pipe is read to its end before it is closed; closing it earlier would lose output and
    // could stop the validator while it is still writing.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    int status = ::pclose(pipe);
    ASSERT_TRUE(fs::is_directory(dataDir() + "/images"));
    // The exit code has a meaning only after a normal exit, so a run ended by a signal is ruled
    // out first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

// Names that only the data uses get pictures and sounds of their own, in the atlas the data says;
// a name the manifest has in another atlas goes into the data's atlas as well.
TEST(GeneratedAssets, GeneratorDrawsWhatTheDataNames) {
    // Manifest, data and output all live in this directory; just the palette is copied from the
    // source tree. The expected names below can therefore be traced to the fixtures.
    TempDir dir;
    fs::copy_file(sourceDir() + "/tools/assetgen/palette.json", dir.file("palette.json"));
    // queue_head_1.png is assigned to the elsewhere atlas here, while the hero below uses it as a
    // queue head. It is therefore expected in both elsewhere.plist and battle_queue.plist.
    dir.write("manifest.json", R"({"pictures": [
        {"name": "queue_head_1.png", "atlases": ["data/images/elsewhere.plist"], "size": [56, 56],
         "recipe": "head", "hero": 1}],
      "numberFonts": [], "particles": [],
      "sounds": [{"name": "sound15", "recipe": "sfx", "notes": [["bell", "E5", 0, 0.1, 0.6]]},
                 {"name": "bgm01", "recipe": "tune", "mode": "yu", "root": "A4", "tempo": 240, "bars": 1,
                  "lead": "dizi", "bass": "qin", "loop": true}]})");
    // The hero's skill 77 leads to three icons, two system_skill pictures and one combat_skill
    // picture, while the pet's skill 88 leads to a single pet_skill picture.
    dir.write("data/config/role.dat", R"([{"id": 1, "name": "甲", "type": "Player",
        "avatarBig": "data/images/fixture_avatar.png", "combatQueueHeadPath": "queue_head_1.png",
        "fightPrepare": {"interval": 0.1, "path": "data/images/fixture_hero.plist",
                         "list": ["hero_a_1.png", "hero_a_2.png"]},
        "skills": [{"id": 77}]},
      {"id": 11, "name": "狐", "type": "Pet", "photo": "data/images/fixture_pet.png",
       "fightPrepare": {"path": "data/images/fixture_pet.plist", "list": ["pet_a_1.png"]},
       "skills": [{"id": 88}]}])");
    // This queue head is missing from the manifest, so the data alone has to bring it into
    // battle_queue.plist.
    dir.write("data/config/enemy.dat", R"([{"id": 5, "name": "山贼", "type": "Enemy",
        "combatQueueHeadPath": "queue_head_5.png",
        "fightPrepare": {"path": "data/images/fixture_enemy.plist", "list": ["bandit_1.png"]}}])");
    dir.write("data/config/item.dat", R"({"10025": {"type": "Sword", "imagePath": "item_x.png"}})");
    dir.write("data/config/buff.dat", R"([{"id": 3, "name": "毒", "path": "buff_x.png"}])");
    // The entry names no picture. The frame title_affix_99.png follows from its id, in the pattern
    // that UserEnchant::getImagePath uses.
    dir.write("data/config/enchanting.dat", R"([{"id": 99, "name": "坚韧"}])");
    dir.write("data/config/cg.dat", R"({"list": [{"type": "CG", "path": "data/images/cg/one.png"}]})");
    // A tune known only by this name must still come out as a sound file.
    dir.write("data/config/tower.dat", R"({"floors": [{"music": "bgm_fixture"}]})");
    // The frames are the keys of content, and both they and the sound sit inside a Sequence, so
    // the generator has to descend into children to find them.
    dir.write("data/animations/combat/a.dat", R"({"paths": ["data/images/fixture_fx.plist"],
        "actions": {"type": "Sequence", "children": [
          {"type": "Animation", "content": {"fx_1.png": 0.1, "fx_2.png": 0.1}},
          {"type": "SoundEffect", "path": "sound99"}]}})");
    std::string cmd = "\"" + buildDir() + "/tools/assetgen/assetgen\" --manifest \"" +
                      dir.file("manifest.json") + "\" --data \"" + dir.file("data") + "\" --out \"" +
                      dir.file("out") + "\" > /dev/null";
    // Only standard output is discarded, so the generator's error messages still appear in the
    // test log.
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::map<std::string, std::vector<std::string>> expected = {
        {"data/images/fixture_hero.plist", {"hero_a_1.png", "hero_a_2.png"}},
        {"data/images/fixture_pet.plist", {"pet_a_1.png"}},
        {"data/images/fixture_enemy.plist", {"bandit_1.png"}},
        {"data/images/fixture_fx.plist", {"fx_1.png", "fx_2.png"}},
        {"data/images/battle_queue.plist", {"queue_head_1.png", "queue_head_5.png"}},
        {"data/images/elsewhere.plist", {"queue_head_1.png"}},
        {"data/images/skill_icon.plist",
         {"system_skill_77.png", "system_skill_77_s.png", "combat_skill_77.png", "pet_skill_88.png"}},
        {"data/images/itemIcon.plist", {"item_x.png"}},
        {"data/images/battle_common.plist", {"buff_x.png"}},
        {"data/images/affix.plist", {"title_affix_99.png"}},
    };
    for (const auto& [path, frames] : expected) {
        Atlas atlas;
        ASSERT_TRUE(loadAtlas(dir.file("out/" + path), atlas));
        // Only the presence of the listed frames is asked for; further frames in the same atlas do
        // no harm.
        for (const auto& frame : frames)
            EXPECT_TRUE(atlas.frames.count(frame)) << frame << " is not in " << path;
    }
    // Pictures that stand alone and sounds belong to no atlas, so they are looked for as files.
    for (const char* file : {"images/fixture_avatar.png", "images/fixture_pet.png", "images/cg/one.png",
                             "audio/sound99.ogg", "audio/bgm_fixture.ogg"})
        EXPECT_TRUE(fs::is_regular_file(dir.file("out/data/") + file)) << file;
}

TEST(GeneratedAssets, GeneratorIsRepeatableByteForByte) {
    TempDir out;
    // A second run from the source tree's manifest and data, written to a separate directory so
    // that the build's own tree stays untouched for the comparison.
    std::string cmd = "\"" + buildDir() + "/tools/assetgen/assetgen\" --manifest \"" + sourceDir() +
                      "/tools/assetgen/manifest.json\" --data \"" + sourceDir() + "/data\" --out \"" +
                      out.path() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The paths come from the build's list. A file the second run did not write reads as empty and
    // shows up as a difference.
    auto files = generatedFiles();
    // Guards against a missing or very short list, with which the loop would prove little.
    ASSERT_GT(files.size(), 60u);
    for (auto& f : files) {
        std::string a = readFile(inBuild(f)), b = readFile(out.path() + "/" + f);
        // Two unreadable files would compare as equal empty strings, so the first must have
        // content.
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == b) << f << " differs between two runs";
    }
}
