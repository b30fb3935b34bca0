/*
 * Generates the game's pictures, number strips, particle systems and sounds from a JSON manifest.
 * run fixes the order: the manifest and palette are loaded, the fonts opened, the pictures drawn
 * into pictures_, and only then do the writers save files under the output root. The writers
 * record their paths in written_, which becomes the asset list, and add number strips and particle
 * textures to pictures_ so that the optional contact sheet can show them too. The first failure
 * ends the run with false and a message in error, while files already written stay on disk.
 */
#include "tools/assetgen/AssetGenerator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "tools/assetgen/AtlasWriter.h"
#include "tools/assetgen/AudioRecipes.h"
#include "tools/assetgen/DataAssets.h"
#include "tools/assetgen/PictureRecipes.h"

namespace lodestar::assetgen {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string; loadManifest reports that as a bad manifest,
// and writeSounds treats an empty cache file as a miss.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Cuts the six characters of ".plist", so "data/images/a.plist" gives "data/images/a.png". The
// caller must have checked the suffix, as writePictures does.
std::string withPng(const std::string& plist) {
    return plist.substr(0, plist.size() - 6) + ".png";
}

}  // namespace

// Null faces are skipped because run may stop before or while opening them. The workers' faces are
// not among these; drawPictures closes them itself.
AssetGenerator::~AssetGenerator() {
    for (TTF_Font* f : {brush_, plain_, label_})
        if (f) TTF_CloseFont(f);
}

bool AssetGenerator::run(const Options& options, std::string& error) {
    opt_ = options;
    if (!loadManifest(error)) return false;
    // Runs after loadManifest has proved that the four arrays exist and before drawPictures checks
    // and draws the picture list.
    if (!opt_.dataDir.empty() && !DataAssets(manifest_, opt_.dataDir).merge(error)) return false;
    brush_ = TTF_OpenFont(opt_.brushFont.c_str(), 96);
    plain_ = TTF_OpenFont(opt_.plainFont.c_str(), 96);
    // An open face has one size, so the plain font is opened a second time, small, for the
    // captions of the contact sheet.
    label_ = TTF_OpenFont(opt_.plainFont.c_str(), 12);
    if (!brush_ || !plain_ || !label_) {
        error = std::string("cannot open the fonts: ") + TTF_GetError();
        return false;
    }
    if (!drawPictures(error)) return false;
    // Without an output root the pictures are still drawn but no game files are written. A sheet
    // made that way shows the manifest's pictures alone, since number strips and particle textures
    // are added by the writers.
    if (!opt_.outRoot.empty()) {
        if (!writePictures(error) || !writeNumberFonts(error) || !writeParticles(error)) return false;
        if (opt_.audio && !writeSounds(error)) return false;
        // The list is written last, once all the other files have succeeded, with one path per
        // line relative to the output root.
        std::string list;
        for (auto& w : written_)
            list += w + "\n";
        if (!writeFile(opt_.outRoot + "/data/assetgen.list", list, error)) return false;
    }
    return opt_.sheet.empty() || writeSheet(error);
}

bool AssetGenerator::loadManifest(std::string& error) {
    std::string text = readAll(opt_.manifest);
    manifest_.Parse(text.c_str());
    if (text.empty() || manifest_.HasParseError() || !manifest_.IsObject()) {
        error = "manifest " + opt_.manifest + " is not a JSON object";
        return false;
    }
    // Later stages index these arrays without looking again, and RapidJSON does not allow
    // operator[] on a missing member, so all four must be present even if empty.
    for (const char* key : {"pictures", "numberFonts", "particles", "sounds"})
        if (!manifest_.HasMember(key) || !manifest_[key].IsArray()) {
            error = std::string("manifest needs the array \"") + key + "\"";
            return false;
        }
    std::string palette = manifest_.HasMember("palette") && manifest_["palette"].IsString()
                              ? manifest_["palette"].GetString()
                              : "palette.json";
    // The palette's path is taken relative to the manifest's folder: "tools/m.json" with the
    // default name reads "tools/palette.json".
    return palette_.load((fs::path(opt_.manifest).parent_path() / palette).string(), error);
}

// Checks the whole list on the calling thread first, so the workers can read names and sizes
// without tests of their own, then draws in parallel.
bool AssetGenerator::drawPictures(std::string& error) {
    std::map<std::string, bool> seen;
    auto& list = manifest_["pictures"];
    // Sized before any thread starts, so each worker fills its own element without a lock or a
    // reallocation. Element i belongs to manifest entry i, and writePictures relies on that.
    pictures_.resize(list.Size());
    for (auto& e : list.GetArray()) {
        if (!e.IsObject() || !e.HasMember("name") || !e["name"].IsString() || !e.HasMember("size") ||
            !e["size"].IsArray() || e["size"].Size() != 2 || !e["size"][0].IsInt() || !e["size"][1].IsInt() ||
            e["size"][0].GetInt() <= 0 || e["size"][1].GetInt() <= 0) {
            error = "every picture needs a \"name\" and a positive [w, h] \"size\"";
            return false;
        }
        std::string name = e["name"].GetString();
        // Looking up a new name inserts false, so only a second occurrence gets in here.
        if (seen[name]) {
            error = "picture " + name + " is listed twice";
            return false;
        }
        seen[name] = true;
    }
    // Pictures are independent: draw them on several threads. A font is not safe to share between
    // threads, so every worker draws with faces (and a palette) of its own.
    unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<TTF_Font*> fonts;
    for (unsigned w = 0; w < workers; ++w) {
        // Worker w owns the faces at 2w and 2w + 1, brush first. A failed open still adds its
        // null, which keeps the pairs aligned.
        fonts.push_back(TTF_OpenFont(opt_.brushFont.c_str(), 96));
        fonts.push_back(TTF_OpenFont(opt_.plainFont.c_str(), 96));
    }
    std::vector<std::string> errors(list.Size());
    std::atomic<rapidjson::SizeType> next{0};
    std::vector<std::thread> pool;
    // Stops at the first incomplete pair. The threads already started run to the end and are
    // joined below, and the short pool then reports the failure.
    for (unsigned w = 0; w < workers && fonts[2 * w] && fonts[2 * w + 1]; ++w)
        pool.emplace_back([&, w] {
            Palette palette = palette_;
            PictureRecipes recipes(palette, fonts[2 * w], fonts[2 * w + 1]);
            // The shared counter hands out each index once, so a worker that gets quick pictures
            // simply takes more of them.
            for (rapidjson::SizeType i = next++; i < list.Size(); i = next++) {
                auto& e = list[i];
                std::string name = e["name"].GetString();
                Canvas c(e["size"][0].GetInt(), e["size"][1].GetInt());
                std::string why;
                if (!recipes.draw(e, c, why))
                    errors[i] = name + ": " + why;
                else
                    pictures_[i] = {name, std::move(c)};
            }
        });
    // The faces may be closed only after the join, because the workers draw with them until they
    // finish.
    for (auto& t : pool)
        t.join();
    for (TTF_Font* f : fonts)
        if (f) TTF_CloseFont(f);
    if (pool.size() < workers) {
        error = std::string("cannot open the fonts: ") + TTF_GetError();
        return false;
    }
    // Errors are kept by index, so the message is that of the earliest failing entry in the
    // manifest, whichever thread failed first.
    for (auto& why : errors)
        if (!why.empty()) {
            error = why;
            return false;
        }
    return true;
}

// Saves pictures without an atlas as single files, and gathers the others by atlas to write each
// page with its plist.
bool AssetGenerator::writePictures(std::string& error) {
    auto& list = manifest_["pictures"];
    // The atlases keep pointers to canvases in pictures_, so that vector must not grow before the
    // pages are written. The map's order also gives the asset list the same page order on each
    // run.
    std::map<std::string, AtlasWriter> atlases;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        auto& e = list[i];
        auto atl = e.FindMember("atlases");
        bool inAtlas = atl != e.MemberEnd() && atl->value.IsArray() && atl->value.Size() > 0;
        if (!inAtlas) {
            std::string path = pictures_[i].first;
            // rfind with position 0 tests only the start of the string, so "data/" further along
            // the path does not count.
            if (path.rfind("data/", 0) != 0) {
                error = "picture " + path + " is in no atlas, so its name must be a path under data/";
                return false;
            }
            if (!savePng(pictures_[i].second, opt_.outRoot + "/" + path, error)) return false;
            written_.push_back(path);
            continue;
        }
        for (auto& a : atl->value.GetArray()) {
            std::string plist = a.IsString() ? a.GetString() : "";
            // A length of at least 7 demands a character before the suffix, so a bare ".plist" is
            // refused, as is an entry that is not a string, which became "" above. withPng depends
            // on this check.
            if (plist.size() < 7 || plist.compare(plist.size() - 6, 6, ".plist") != 0) {
                error = "atlas of " + pictures_[i].first + " must be a .plist path";
                return false;
            }
            atlases[plist].add(pictures_[i].first, &pictures_[i].second);
        }
    }
    // Pages are independent: compose and compress them on several threads.
    std::vector<std::pair<const std::string*, AtlasWriter*>> jobs;
    // A map's elements do not move, so these pointers stay valid while the threads use them.
    for (auto& [plist, writer] : atlases)
        jobs.push_back({&plist, &writer});
    std::vector<std::string> errors(jobs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++)
                jobs[i].second->write(opt_.outRoot + "/" + *jobs[i].first,
                                      opt_.outRoot + "/" + withPng(*jobs[i].first), errors[i]);
        });
    for (auto& t : pool)
        t.join();
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!errors[i].empty()) {
            error = errors[i];
            return false;
        }
        written_.push_back(*jobs[i].first);
        written_.push_back(withPng(*jobs[i].first));
    }
    return true;
}

// Draws with the generator's own faces, which works without a lock because this runs on the
// calling thread alone.
bool AssetGenerator::writeNumberFonts(std::string& error) {
    PictureRecipes recipes(palette_, brush_, plain_);
    for (auto& e : manifest_["numberFonts"].GetArray()) {
        if (!e.HasMember("name") || !e["name"].IsString() || !e.HasMember("cell") || !e["cell"].IsArray() ||
            e["cell"].Size() != 2) {
            error = "a number font needs \"name\" and \"cell\" [w, h]";
            return false;
        }
        std::string colour = e.HasMember("color") && e["color"].IsString() ? e["color"].GetString() : "white";
        std::string chars =
            e.HasMember("chars") && e["chars"].IsString() ? e["chars"].GetString() : "0123456789";
        Canvas c = recipes.numberStrip(chars, e["cell"][0].GetInt(), e["cell"][1].GetInt(), colour);
        std::string name = e["name"].GetString();
        if (!savePng(c, opt_.outRoot + "/" + name, error)) return false;
        written_.push_back(name);
        // The canvas is moved only after it has been saved. From here on pictures_ is longer than
        // the manifest's picture list, and the extra elements have no entry there.
        pictures_.push_back({name, std::move(c)});
    }
    return true;
}

// Writes a texture and a property list for each system. The texture goes beside the list:
// "data/p/fire.plist" with "fire.png" saves "data/p/fire.png", while the list names only
// "fire.png".
bool AssetGenerator::writeParticles(std::string& error) {
    PictureRecipes recipes(palette_, brush_, plain_);
    for (auto& e : manifest_["particles"].GetArray()) {
        if (!e.HasMember("name") || !e["name"].IsString() || !e.HasMember("texture") ||
            !e["texture"].IsString() || !e.HasMember("settings") || !e["settings"].IsObject()) {
            error = "a particle system needs \"name\", \"texture\" and \"settings\"";
            return false;
        }
        std::string name = e["name"].GetString(), texture = e["texture"].GetString();
        int size = e.HasMember("textureSize") && e["textureSize"].IsInt() ? e["textureSize"].GetInt() : 32;
        std::string folder = fs::path(name).parent_path().string();
        Canvas tex = recipes.particleTexture(size);
        if (!savePng(tex, opt_.outRoot + "/" + folder + "/" + texture, error)) return false;
        // Sorting by key makes the output independent of the order in the manifest; for a key
        // given twice the later value wins.
        std::map<std::string, double> settings;
        for (auto& m : e["settings"].GetObject()) {
            if (!m.value.IsNumber()) {
                error = name + ": setting " + m.name.GetString() + " is not a number";
                return false;
            }
            settings[m.name.GetString()] = m.value.GetDouble();
        }
        std::string out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n";
        for (auto& [k, v] : settings) {
            char num[64];
            // These three keys are written as integers, cut towards zero, so 1.9 becomes 1. The
            // others get four decimals: 0.5 is written as 0.5000, and 0.00001 comes out as 0.0000.
            bool integer = k == "emitterType" || k == "blendFuncSource" || k == "blendFuncDestination";
            if (integer)
                std::snprintf(num, sizeof num, "<integer>%d</integer>", int(v));
            else
                std::snprintf(num, sizeof num, "<real>%.4f</real>", v);
            out += "    <key>" + k + "</key>\n    " + num + "\n";
        }
        out += "    <key>textureFileName</key>\n    <string>" + texture + "</string>\n</dict>\n</plist>\n";
        if (!writeFile(opt_.outRoot + "/" + name, out, error)) return false;
        written_.push_back(name);
        written_.push_back(folder + "/" + texture);
        pictures_.push_back({folder + "/" + texture, std::move(tex)});
    }
    return true;
}

// The threads fill bytes, one slot per sound, from the cache or by synthesis; the calling thread
// then writes the output files in manifest order.
bool AssetGenerator::writeSounds(std::string& error) {
    auto& list = manifest_["sounds"];
    size_t n = list.Size();
    std::vector<std::string> bytes(n), errors(n);
    AudioRecipes audio;
    // The cache key holds the generator itself, so a changed synthesiser never reuses old sounds.
    std::string self = opt_.soundCache.empty() ? "" : readAll("/proc/self/exe");
    // The name joins a hash of the program, a hash of the sound's own JSON and the program's size,
    // so editing one entry remakes that sound and leaves the others cached. The hex digits come to
    // at most 8 + 8 + 16 = 32, which fits the buffer.
    auto cacheFile = [&](const rapidjson::Value& e) {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        e.Accept(writer);
        char key[40];
        std::snprintf(key, sizeof key, "%08x%08x%08zx", hashName(self), hashName(text.GetString()),
                      self.size());
        return opt_.soundCache + "/" + key + ".ogg";
    };
    // Encoding is pure computation on separate buffers, so the sounds are shared among threads.
    unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned wkr = 0; wkr < workers; ++wkr)
        pool.emplace_back([&, wkr] {
            // Each thread takes a fixed stride: of four, thread 1 handles sounds 1, 5, 9 and so
            // on.
            for (size_t i = wkr; i < n; i += workers) {
                auto& e = list[rapidjson::SizeType(i)];
                std::vector<float> samples;
                if (!e.IsObject() || !e.HasMember("name") || !e["name"].IsString()) {
                    errors[i] = "every sound needs a \"name\"";
                    continue;
                }
                std::string cached = opt_.soundCache.empty() ? "" : cacheFile(e);
                if (!cached.empty() && fs::is_regular_file(cached)) {
                    bytes[i] = readAll(cached);
                    // An empty or unreadable cache file falls through and the sound is made anew.
                    if (!bytes[i].empty()) continue;
                }
                // One AudioRecipes serves all the threads, so render has to allow concurrent
                // calls.
                if (!audio.render(e, samples, errors[i])) continue;
                if (!AudioRecipes::encodeOgg(samples, hashName(e["name"].GetString()), bytes[i], errors[i]))
                    continue;
                // written aside and renamed, so an interrupted build never leaves half a sound in
                // the cache; a cache that cannot be written only costs time
                std::string ignored;
                // With an error_code a failed rename does not throw; an exception leaving a
                // thread's function would end the whole program.
                std::error_code ec;
                if (!cached.empty() && writeFile(cached + ".part", bytes[i], ignored))
                    fs::rename(cached + ".part", cached, ec);
            }
        });
    for (auto& t : pool)
        t.join();
    for (size_t i = 0; i < n; ++i) {
        // An entry without a name has its error set, so the loop returns here before the name is
        // read below.
        if (!errors[i].empty()) {
            error = errors[i];
            return false;
        }
        std::string path =
            std::string("data/audio/") + list[rapidjson::SizeType(i)]["name"].GetString() + ".ogg";
        if (!writeFile(opt_.outRoot + "/" + path, bytes[i], error)) return false;
        written_.push_back(path);
    }
    return true;
}

bool AssetGenerator::writeSheet(std::string& error) {
    // One cell per picture, scaled to fit, its name underneath; a checker shows transparency.
    std::vector<const std::pair<std::string, Canvas>*> shown;
    // An empty filter is found in every name and so shows all the pictures. The pointers hold
    // because pictures_ does not change while the sheet is made.
    for (auto& p : pictures_)
        if (p.first.find(opt_.sheetFilter) != std::string::npos) shown.push_back(&p);
    if (shown.empty()) {
        error = "no picture matches the sheet filter \"" + opt_.sheetFilter + "\"";
        return false;
    }
    const int cell = 128, label = 22, cols = 16;
    // Rounds up: 16 pictures take one row and 17 take two, which makes a sheet of 2048 by 300.
    int rows = int((shown.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * (cell + label));
    Rgba bgA = palette_("mist"), bgB = palette_("paperDark"), ink = palette_("ink").withAlpha(0.8f),
         white = palette_("white");
    // A distance of -1 everywhere counts as inside, so the whole sheet is painted. The squares are
    // 10 pixels wide: x = 15, y = 5 gives 1 + 0, odd, and takes bgA.
    sheet.fill([](float, float) { return -1.0f; },
               [&](float x, float y) { return ((int(x) / 10 + int(y) / 10) % 2) ? bgA : bgB; });
    for (size_t i = 0; i < shown.size(); ++i) {
        // Picture 17 falls in column 1 of row 1, so its cell starts at 128, 150.
        int cx = int(i % cols) * cell, cy = int(i / cols) * (cell + label);
        Canvas thumb = shown[i]->second.fitted(cell - 8, cell - 8);
        // Half of the space left over centres the thumbnail: one of 120 by 60 is set 4 pixels in
        // and 34 down.
        sheet.draw(thumb, cx + (cell - thumb.width()) / 2, cy + (cell - thumb.height()) / 2);
        std::string name = fs::path(shown[i]->first).filename().string();
        float mx = cx + cell / 2.0f, my = cy + cell + label / 2.0f;
        // The last four arguments confine the fill to this cell's caption strip; without them each
        // caption would go over the whole sheet.
        sheet.fill(
            [&](float x, float y) { return sdRoundRect(x, y, mx, my, cell / 2.0f - 2, label / 2.0f - 2, 3); },
            ink, float(cx), float(cy + cell), float(cx + cell), float(cy + cell + label));
        sheet.text(label_, name, mx, my, cell - 8.0f, label - 6.0f, white);
    }
    return savePng(sheet, opt_.sheet, error);
}

}  // namespace lodestar::assetgen
