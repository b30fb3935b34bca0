#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace lodestar {

// TrueType fonts (.ttf, and the first face of .ttc collections) opened once per file and size.
class FontCache {
  public:
    static FontCache& getInstance();
    ~FontCache();
    // Asset or absolute path; null when the file cannot be opened as a font.
    TTF_Font* getFont(const std::string& path, int size);
    void clear();

  private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace lodestar
