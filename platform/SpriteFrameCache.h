#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/SpriteFrame.h"

namespace lodestar {

// Named frames from texture-packer atlases (".plist" XML, formats 0 to 3: rectangles, offsets,
// rotated flags, original sizes, aliases). Frames are shared; a sprite holds its own reference.
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();

    // Loads an atlas; its picture is named in the atlas's metadata, beside the atlas file.
    // Answers false (adding nothing) when the atlas or its picture is unreadable.
    bool addSpriteFramesWithFile(const std::string& plist, std::string* error = nullptr);
    // The same with the picture given explicitly.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile,
                                 std::string* error = nullptr);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return files_.count(plist) > 0; }
    // Forgets the atlas's frames and drops its picture from the texture cache; sprites showing
    // them keep drawing. A frame name that another loaded atlas also has stays, showing that one.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();

    void addSpriteFrame(Ptr<SpriteFrame> frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }
    // Null when no loaded atlas has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t size() const { return frames_.size(); }

  private:
    bool loadFrames(const std::string& plist, const std::string& xml, const std::string* textureFile,
                    std::string* error);
    std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
    struct File {
        std::vector<std::pair<std::string, Ptr<SpriteFrame>>> frames;  // by name and alias
        std::string texturePath;
    };
    std::unordered_map<std::string, File> files_;
};

}  // namespace lodestar
