#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tools/assetgen/Canvas.h"

namespace lodestar::assetgen {

// Named colours read from palette.json; every recipe asks here so the whole set stays in one key.
class Palette {
  public:
    bool load(const std::string& path, std::string& error);
    // A missing name is a manifest fault: reported once through `missing()` and drawn magenta.
    Rgba operator()(std::string_view name) const;
    const std::string& missing() const { return missing_; }

  private:
    std::map<std::string, Rgba, std::less<>> colours_;
    mutable std::string missing_;
};

}  // namespace lodestar::assetgen
