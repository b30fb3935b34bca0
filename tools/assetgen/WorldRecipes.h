#pragma once

#include <SDL_ttf.h>
#include <rapidjson/document.h>

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Palette.h"

namespace lodestar::assetgen {

// The pictures the tile maps are made of, in the ink-and-colour look of the figures:
// - `terrain`: one row per ground ("terrains" of the manifest entry), one column per corner mask
//   (bit 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right covered; column 0 a full tile with
//   details). Textures and edges repeat every tile, so any two neighbours join without a seam,
//   and the edge tiles are transparent outside, so each ground lies over whatever is beneath.
//   Water rows come in three frames (rows "water", "water2", "water3") for the map's animation.
// - `tilesheet`: named pictures in cells of "cell" [w, h] ("tiles", row by row): walls, fences,
//   cliffs and stairs at tile size, and houses, trees and furniture as whole map objects standing
//   on the bottom edge of their cell.
// With "extrude" n the cells lie 2n points apart and n from the sheet's edge, their edge pixels
// repeated into the gaps (the tilesets say margin n, spacing 2n), so smoothed scaling never
// shows a neighbour's edge. The maps find a picture by its place in these lists, so the lists are
// the one key to the sheets. The water towns' houses, boats, reeds, lotus and the blood altar
// (`waterTown`) fit any cell size: they are drawn to the cell they are given; so do the blood
// moon sect's gate, throne, huts, banners, braziers, pillars and the red moon in the lake
// (`stronghold`), on the grounds "darkstone" and "blood".
class WorldRecipes {
  public:
    WorldRecipes(const Palette& palette, TTF_Font* brushFont) : pal_(palette), brush_(brushFont) {}

    bool terrain(Canvas& c, const rapidjson::Value& entry, std::string& error) const;
    bool tilesheet(Canvas& c, const rapidjson::Value& entry, std::string& error) const;

  private:
    bool ground(Canvas& sheet, const std::string& name, int row, int pad) const;
    bool piece(Canvas& c, const std::string& name) const;
    bool building(Canvas& c, const std::string& name) const;
    bool nature(Canvas& c, const std::string& name) const;
    bool furniture(Canvas& c, const std::string& name) const;
    bool waterTown(Canvas& c, const std::string& name) const;
    bool stronghold(Canvas& c, const std::string& name) const;

    const Palette& pal_;
    TTF_Font* brush_;
};

}  // namespace lodestar::assetgen
