#include "platform/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "platform/TextureCache.h"

namespace lodestar {

namespace {
std::optional<std::string> readResource(const std::string& path, std::string* error) {
    if (!path.empty() && path.front() == '/') return FileUtils::readFile(path, error);
    return FileUtils::getInstance().readAsset(path, error);
}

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
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    auto xml = readResource(plist, error);
    if (!xml) return false;
    return loadFrames(plist, *xml, nullptr, error);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile,
                                               std::string* error) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    auto xml = readResource(plist, error);
    if (!xml) return false;
    return loadFrames(plist, *xml, &textureFile, error);
}

bool SpriteFrameCache::loadFrames(const std::string& plist, const std::string& xml,
                                  const std::string* textureFile, std::string* error) {
    std::string parseError;
    auto root = parsePlist(xml, &parseError);
    if (!root || root->type != PlistValue::Type::Dict) {
        if (error) *error = plist + ": " + (root ? "not a dictionary" : parseError);
        return false;
    }
    const PlistValue* frames = root->find("frames");
    if (!frames || frames->type != PlistValue::Type::Dict) {
        if (error) *error = plist + ": no frames";
        return false;
    }
    double formatNumber = 0;
    std::string picture;
    const PlistValue* meta = root->find("metadata");
    if (meta) {
        formatNumber = meta->getNumber("format", 0);
        picture = meta->getString("realTextureFileName", meta->getString("textureFileName"));
    }
    // Checked as a number first: a value outside int's range cannot be converted.
    if (!(formatNumber >= 0 && formatNumber <= 3 && formatNumber == std::floor(formatNumber))) {
        if (error) *error = plist + ": unsupported atlas format " + meta->getString("format");
        return false;
    }
    int format = static_cast<int>(formatNumber);
    std::optional<std::string> texturePath;
    if (textureFile) {
        texturePath = *textureFile;
    } else {
        if (picture.empty()) {
            std::string base = plist.substr(plist.rfind('/') + 1);
            size_t dot = base.rfind('.');
            picture = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
        }
        texturePath = beside(plist, picture, error);
        if (!texturePath) return false;
    }
    TextureCache* textures = Director::getInstance()->getTextureCache();
    Ptr<Texture2D> texture = textures ? textures->addImage(*texturePath) : nullptr;
    if (!texture) {
        if (error) *error = plist + ": cannot load its picture " + *texturePath;
        return false;
    }
    File file;
    file.texturePath = *texturePath;
    for (const auto& [name, f] : frames->dict) {
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        std::vector<std::string> aliases;
        if (format == 0) {
            rect = Rect(float(f.getNumber("x")), float(f.getNumber("y")), float(f.getNumber("width")),
                        float(f.getNumber("height")));
            offset = Vec2(float(f.getNumber("offsetX")), float(f.getNumber("offsetY")));
            original = Size(float(f.getNumber("originalWidth")), float(f.getNumber("originalHeight")));
        } else if (format == 3) {
            rect = parsePlistRect(f.getString("textureRect"));
            rotated = f.getBool("textureRotated");
            offset = parsePlistPoint(f.getString("spriteOffset"));
            original = parsePlistSize(f.getString("spriteSourceSize"));
            if (const PlistValue* a = f.find("aliases"))
                for (auto& alias : a->array)
                    aliases.push_back(alias.text);
        } else {
            rect = parsePlistRect(f.getString("frame"));
            rotated = format == 2 && f.getBool("rotated");
            offset = parsePlistPoint(f.getString("offset"));
            original = parsePlistSize(f.getString("sourceSize"));
        }
        // A damaged entry (empty, absurd or outside the picture) is skipped.
        if (!(rect.size.width > 0 && rect.size.height > 0 && rect.origin.x >= 0 && rect.origin.y >= 0))
            continue;
        float right = rect.origin.x + (rotated ? rect.size.height : rect.size.width);
        float bottom = rect.origin.y + (rotated ? rect.size.width : rect.size.height);
        if (!(right <= float(texture->getPixelsWide()) && bottom <= float(texture->getPixelsHigh())))
            continue;
        if (!(std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(original.width) &&
              std::isfinite(original.height)))
            continue;
        auto frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        frame->setName(name);
        frames_[name] = frame;
        file.frames.emplace_back(name, frame);
        for (auto& alias : aliases) {
            frames_[alias] = frame;
            file.frames.emplace_back(alias, frame);
        }
    }
    files_[plist] = std::move(file);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = files_.find(plist);
    if (it == files_.end()) return;
    const File file = std::move(it->second);
    files_.erase(it);
    // Atlases share frame names (a close button drawn into several sheets): a name that now shows
    // this atlas's frame goes back to another loaded atlas that has it, and one that shows another
    // atlas's frame stays.
    for (const auto& [name, frame] : file.frames) {
        auto shown = frames_.find(name);
        if (shown == frames_.end() || shown->second != frame) continue;
        frames_.erase(shown);
        for (const auto& [otherPlist, other] : files_) {
            auto same = std::find_if(other.frames.begin(), other.frames.end(),
                                     [&](const auto& entry) { return entry.first == name; });
            if (same == other.frames.end()) continue;
            frames_[name] = same->second;
            break;
        }
    }
    if (TextureCache* textures = Director::getInstance()->getTextureCache())
        textures->removeTextureForKey(file.texturePath);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    files_.clear();
}

void SpriteFrameCache::addSpriteFrame(Ptr<SpriteFrame> frame, const std::string& name) {
    if (!frame) return;
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = std::move(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

}  // namespace lodestar
