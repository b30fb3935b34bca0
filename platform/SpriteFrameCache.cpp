/*
 * Loads texture-packer atlases and keeps their frames in one name table. A load runs readResource,
 * then parseAtlas, which only builds plain data, then loadFrames, which finds the picture and only
 * after that touches the shared tables. Two tables must stay in step: frames_ holds what each name
 * shows now, files_ holds what each atlas brought, so removing an atlas can hand a shared name
 * back to another one. On a name clash the atlas loaded last wins.
 */
#include "platform/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "platform/TextureCache.h"

namespace lodestar {

namespace {
// A leading slash reads the path directly from the file system; other paths, the empty one
// included, go through the asset lookup.
std::optional<std::string> readResource(const std::string& path, std::string* error) {
    if (!path.empty() && path.front() == '/') return FileUtils::readFile(path, error);
    return FileUtils::getInstance().readAsset(path, error);
}

// For an absolute atlas path the folder is cut off by hand: "/a/b/x.plist" with "y.png" gives
// "/a/b/y.png". That branch cannot fail; the asset branch can, and then fills `error`.
std::optional<std::string> beside(const std::string& file, const std::string& relative, std::string* error) {
    if (!file.empty() && file.front() == '/') {
        if (!relative.empty() && relative.front() == '/') return relative;
        return normalizePath(file.substr(0, file.rfind('/') + 1) + relative);
    }
    return FileUtils::getInstance().resolveBeside(file, relative, error);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, std::string* error) {
    // The plist path alone is the key, so an atlas already loaded is left as it is and the call
    // succeeds without reading anything.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    auto xml = readResource(plist, error);
    if (!xml) return false;
    return loadFrames(plist, *xml, nullptr, error);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile,
                                               std::string* error) {
    // The picture plays no part in this test: asking again for a loaded plist with another
    // textureFile keeps the first picture.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    auto xml = readResource(plist, error);
    if (!xml) return false;
    return loadFrames(plist, *xml, &textureFile, error);
}

std::optional<SpriteFrameCache::Atlas> SpriteFrameCache::parseAtlas(const std::string& plist,
                                                                    const std::string& xml,
                                                                    std::string* error) {
    std::string parseError;
    auto root = parsePlist(xml, &parseError);
    if (!root || root->type != PlistValue::Type::Dict) {
        if (error) *error = plist + ": " + (root ? "not a dictionary" : parseError);
        return std::nullopt;
    }
    const PlistValue* frames = root->find("frames");
    if (!frames || frames->type != PlistValue::Type::Dict) {
        if (error) *error = plist + ": no frames";
        return std::nullopt;
    }
    Atlas atlas;
    double formatNumber = 0;
    const PlistValue* meta = root->find("metadata");
    if (meta) {
        formatNumber = meta->getNumber("format", 0);
        atlas.picture = meta->getString("realTextureFileName", meta->getString("textureFileName"));
    }
    // Checked as a number first: a value outside int's range cannot be converted.
    if (!(formatNumber >= 0 && formatNumber <= 3 && formatNumber == std::floor(formatNumber))) {
        if (error) *error = plist + ": unsupported atlas format " + meta->getString("format");
        return std::nullopt;
    }
    const int format = static_cast<int>(formatNumber);
    for (const auto& [name, f] : frames->dict) {
        AtlasFrame frame;
        frame.name = name;
        // Format 0 spells each number out under its own key, format 3 has its own key names and
        // aliases, and formats 1 and 2 share keys, with rotation read only in format 2.
        if (format == 0) {
            frame.rect = Rect(float(f.getNumber("x")), float(f.getNumber("y")), float(f.getNumber("width")),
                              float(f.getNumber("height")));
            frame.offset = Vec2(float(f.getNumber("offsetX")), float(f.getNumber("offsetY")));
            frame.original = Size(float(f.getNumber("originalWidth")), float(f.getNumber("originalHeight")));
        } else if (format == 3) {
            frame.rect = parsePlistRect(f.getString("textureRect"));
            frame.rotated = f.getBool("textureRotated");
            frame.offset = parsePlistPoint(f.getString("spriteOffset"));
            frame.original = parsePlistSize(f.getString("spriteSourceSize"));
            if (const PlistValue* a = f.find("aliases"))
                for (auto& alias : a->array)
                    frame.aliases.push_back(alias.text);
        } else {
            frame.rect = parsePlistRect(f.getString("frame"));
            frame.rotated = format == 2 && f.getBool("rotated");
            frame.offset = parsePlistPoint(f.getString("offset"));
            frame.original = parsePlistSize(f.getString("sourceSize"));
        }
        const Rect& r = frame.rect;
        // A frame with an empty, negative or non-finite rectangle is dropped on its own and the
        // rest of the atlas still loads. The comparisons are negated as a whole because NaN fails
        // each of them.
        if (!(r.size.width > 0 && r.size.height > 0 && r.origin.x >= 0 && r.origin.y >= 0 &&
              std::isfinite(r.size.width) && std::isfinite(r.size.height) && std::isfinite(r.origin.x) &&
              std::isfinite(r.origin.y)))
            continue;
        if (!(std::isfinite(frame.offset.x) && std::isfinite(frame.offset.y) &&
              std::isfinite(frame.original.width) && std::isfinite(frame.original.height)))
            continue;
        atlas.frames.push_back(std::move(frame));
    }
    return atlas;
}

bool SpriteFrameCache::loadFrames(const std::string& plist, const std::string& xml,
                                  const std::string* textureFile, std::string* error) {
    std::optional<Atlas> atlas = parseAtlas(plist, xml, error);
    if (!atlas) return false;
    std::optional<std::string> texturePath;
    if (textureFile) {
        texturePath = *textureFile;
    } else {
        std::string picture = atlas->picture;
        if (picture.empty()) {
            // Without a named picture the atlas's own name is used: "ui/buttons.plist" becomes
            // "buttons.png" beside it. With no slash, npos + 1 is 0 and the whole name is kept;
            // only the last extension is cut.
            std::string base = plist.substr(plist.rfind('/') + 1);
            size_t dot = base.rfind('.');
            picture = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
        }
        texturePath = beside(plist, picture, error);
        if (!texturePath) return false;
    }
    TextureCache* textures = Director::getInstance()->getTextureCache();
    Ptr<Texture2D> texture = textures ? textures->addImage(*texturePath) : nullptr;
    // Nothing has been added to frames_ or files_ yet, so a missing picture leaves the cache as it
    // was.
    if (!texture) {
        if (error) *error = plist + ": cannot load its picture " + *texturePath;
        return false;
    }
    File file;
    file.texturePath = *texturePath;
    for (const AtlasFrame& entry : atlas->frames) {
        // An entry outside the picture is skipped.
        const Rect& rect = entry.rect;
        // A rotated frame swaps its sides in the texture: a 100 x 40 picture at (10, 20) covers 40
        // across and 100 down, so it ends at (50, 120).
        float right = rect.origin.x + (entry.rotated ? rect.size.height : rect.size.width);
        float bottom = rect.origin.y + (entry.rotated ? rect.size.width : rect.size.height);
        if (!(right <= float(texture->getPixelsWide()) && bottom <= float(texture->getPixelsHigh())))
            continue;
        auto frame =
            SpriteFrame::createWithTexture(texture, rect, entry.rotated, entry.offset, entry.original);
        frame->setName(entry.name);
        frames_[entry.name] = frame;
        file.frames.emplace_back(entry.name, frame);
        for (const std::string& alias : entry.aliases) {
            // An alias shares the same frame object, whose getName() stays the entry's main name.
            frames_[alias] = frame;
            file.frames.emplace_back(alias, frame);
        }
    }
    // Recorded even if every entry was skipped, so the atlas then counts as loaded.
    files_[plist] = std::move(file);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = files_.find(plist);
    if (it == files_.end()) return;
    const File file = std::move(it->second);
    // Taken out of files_ before the loop, so the search for another owner of a name cannot find
    // this atlas again. The moved copy keeps the frames alive for the comparisons.
    files_.erase(it);
    // Atlases share frame names (a close button drawn into several sheets): a name that now shows
    // this atlas's frame goes back to another loaded atlas that has it, and one that shows another
    // atlas's frame stays.
    for (const auto& entry : file.frames) {
        const std::string& name = entry.first;
        const Ptr<SpriteFrame>& frame = entry.second;
        auto shown = frames_.find(name);
        // Compared by object, not by name: a frame put under this name later, by another atlas or
        // by addSpriteFrame, is not touched.
        if (shown == frames_.end() || shown->second != frame) continue;
        frames_.erase(shown);
        for (const auto& [otherPlist, other] : files_) {
            auto same = std::find_if(other.frames.begin(), other.frames.end(),
                                     [&](const auto& candidate) { return candidate.first == name; });
            if (same == other.frames.end()) continue;
            // With several other owners, whichever the unordered table yields first is shown.
            frames_[name] = same->second;
            break;
        }
    }
    if (TextureCache* textures = Director::getInstance()->getTextureCache())
        textures->removeTextureForKey(file.texturePath);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both tables go together: with files_ left filled, a later load of the same atlas would
    // return early and add nothing. The pictures are not dropped from the texture cache here.
    frames_.clear();
    files_.clear();
}

void SpriteFrameCache::addSpriteFrame(Ptr<SpriteFrame> frame, const std::string& name) {
    if (!frame) return;
    // A frame that already has a name keeps it, so one frame can be registered under several
    // names.
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = std::move(frame);
}

// The pointer is borrowed from the cache; a caller that keeps it past a removal needs a reference
// of its own.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

}  // namespace lodestar
