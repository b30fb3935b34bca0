#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace lodestar::assetgen {

// Packs named frames onto one page and writes the page PNG with its sprite-frame list in the
// texture-packer property-list format (format 2): frames are untrimmed and never rotated.
class AtlasWriter {
  public:
    struct Frame {
        std::string name;
        const Canvas* picture;
        int x = 0, y = 0;
    };

    void add(const std::string& name, const Canvas* picture) { frames_.push_back({name, picture}); }
    // plistPath and pngPath are full paths; the plist names the page by its file name only.
    bool write(const std::string& plistPath, const std::string& pngPath, std::string& error);

    const std::vector<Frame>& frames() const { return frames_; }
    int pageWidth() const { return pageW_; }
    int pageHeight() const { return pageH_; }

  private:
    void pack();
    std::vector<Frame> frames_;
    int pageW_ = 0, pageH_ = 0;
};

bool savePng(const Canvas& c, const std::string& path, std::string& error);
bool writeFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace lodestar::assetgen
