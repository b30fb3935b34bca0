#pragma once

#include <SDL_ttf.h>
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Palette.h"

namespace lodestar::assetgen {

// Reads the manifest, draws every picture, packs the atlases and writes the whole generated
// asset tree (pictures, atlases, number fonts, particles, sounds and tunes) below an output root.
class AssetGenerator {
  public:
    struct Options {
        std::string manifest;
        std::string dataDir;      // the game's data folder, whose names are added; empty for none
        std::string outRoot;      // the folder that receives data/...
        std::string brushFont;    // display face for words and titles
        std::string plainFont;    // plain face for digits and small labels
        std::string sheet;        // contact sheet path, empty for none
        std::string sheetFilter;  // only pictures whose name holds this go on the sheet
        bool audio = true;
        // Sounds already made by this very generator from the same recipe are taken from here
        // (keyed by both), so a build that changes a picture does not synthesise every tune again.
        std::string soundCache;
    };

    ~AssetGenerator();
    bool run(const Options& options, std::string& error);

  private:
    bool loadManifest(std::string& error);
    bool drawPictures(std::string& error);
    bool writePictures(std::string& error);
    bool writeNumberFonts(std::string& error);
    bool writeParticles(std::string& error);
    bool writeSounds(std::string& error);
    bool writeSheet(std::string& error);

    Options opt_;
    rapidjson::Document manifest_;
    Palette palette_;
    TTF_Font* brush_ = nullptr;
    TTF_Font* plain_ = nullptr;
    TTF_Font* label_ = nullptr;
    // every generated picture, in manifest order, for the contact sheet
    std::vector<std::pair<std::string, Canvas>> pictures_;
    std::vector<std::string> written_;
};

}  // namespace lodestar::assetgen
