/*
 * Lays a set of pictures out on one page and saves the page as a PNG with a property list that
 * says where each frame lies. write() runs pack() first, which stores a position in each frame and
 * the page size in the writer. The page is drawn from those positions and the same numbers go into
 * the list, so the two agree. The canvases are only pointed to, so they have to stay alive until
 * write() returns. savePng() and writeFile() need no writer object, and both create the target
 * folder before opening the file.
 */
#include "tools/assetgen/AtlasWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace lodestar::assetgen {

namespace {
constexpr int kPadding = 2;  // keeps linear filtering from bleeding between neighbours
}

// Fills in x and y of each frame, plus pageW_ and pageH_. A lone 300x300 picture takes 302 with
// its padding, so the width goes from 256 to 512 and the height of 302 is rounded up to 304.
void AtlasWriter::pack() {
    // Shelf packing, tallest first; the page is as narrow as lets it stay no taller than wide.
    std::vector<size_t> order(frames_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, so frames_ itself keeps the order of the add() calls. The stable sort leaves
    // pictures of equal size in that order too, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Canvas* pa = frames_[a].picture;
        const Canvas* pb = frames_[b].picture;
        if (pa->height() != pb->height()) return pa->height() > pb->height();
        return pa->width() > pb->width();
    });
    int widest = 0;
    long area = 0;
    for (auto& f : frames_) {
        widest = std::max(widest, f.picture->width() + kPadding);
        area += long(f.picture->width() + kPadding) * (f.picture->height() + kPadding);
    }
    int width = 256;
    while (width < widest)
        width *= 2;
    // A square smaller than the summed area cannot hold the frames, so such widths are skipped
    // without trying a layout.
    while (long(width) * width < area)
        width *= 2;
    // Each pass lays everything out again from the top left and overwrites the positions of the
    // pass before. From a width of 4096 on, the layout is taken whatever its height.
    for (;; width *= 2) {
        int x = 0, y = 0, shelf = 0;
        for (size_t i : order) {
            Frame& f = frames_[i];
            int fw = f.picture->width() + kPadding, fh = f.picture->height() + kPadding;
            // An empty shelf never wraps, because width is at least the widest padded frame.
            if (x + fw > width) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            f.x = x;
            f.y = y;
            x += fw;
            shelf = std::max(shelf, fh);
        }
        pageW_ = width;
        pageH_ = y + shelf;
        if (pageH_ <= width || width >= 4096) break;
    }
    // Rounds up to a multiple of 4. The width is a power of two from 256 up, so a page that was no
    // taller than wide stays so.
    pageH_ = (pageH_ + 3) / 4 * 4;
}

bool AtlasWriter::write(const std::string& plistPath, const std::string& pngPath, std::string& error) {
    pack();
    Canvas page(pageW_, pageH_);
    for (auto& f : frames_)
        page.draw(*f.picture, f.x, f.y);
    if (!savePng(page, pngPath, error)) return false;

    std::vector<const Frame*> byName;
    for (auto& f : frames_)
        byName.push_back(&f);
    // Sorting by name keeps the list's order independent of the packing and of the order of the
    // add() calls.
    std::sort(byName.begin(), byName.end(), [](const Frame* a, const Frame* b) { return a->name < b->name; });
    std::string texture = std::filesystem::path(pngPath).filename().string();
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "    <dict>\n"
        "        <key>frames</key>\n"
        "        <dict>\n";
    for (const Frame* f : byName) {
        std::string w = std::to_string(f->picture->width()), h = std::to_string(f->picture->height());
        out += "            <key>" + f->name + "</key>\n            <dict>\n";
        out += "                <key>frame</key>\n                <string>{{" + std::to_string(f->x) + "," +
               std::to_string(f->y) + "},{" + w + "," + h + "}}</string>\n";
        out += "                <key>offset</key>\n                <string>{0,0}</string>\n";
        out += "                <key>rotated</key>\n                <false/>\n";
        out += "                <key>sourceColorRect</key>\n                <string>{{0,0},{" + w + "," + h +
               "}}</string>\n";
        out +=
            "                <key>sourceSize</key>\n                <string>{" + w + "," + h + "}</string>\n";
        out += "            </dict>\n";
    }
    out += "        </dict>\n        <key>metadata</key>\n        <dict>\n";
    out += "            <key>format</key>\n            <integer>2</integer>\n";
    out += "            <key>realTextureFileName</key>\n            <string>" + texture + "</string>\n";
    out += "            <key>size</key>\n            <string>{" + std::to_string(pageW_) + "," +
           std::to_string(pageH_) + "}</string>\n";
    out += "            <key>textureFileName</key>\n            <string>" + texture + "</string>\n";
    out += "        </dict>\n    </dict>\n</plist>\n";
    return writeFile(plistPath, out, error);
}

bool savePng(const Canvas& c, const std::string& path, std::string& error) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = c.toSurface();
    if (!s) {
        error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png =
        file ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero and
    // skips the block. written is set only after png_write_end, so an aborted picture counts as
    // failed, and the cleanup below runs either way.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        // Unfiltered rows: our flat-coloured pictures pack as small as with the adaptive filters,
        // and the game decodes them more than twice as fast (undoing the Paeth filter was most of
        // a launch).
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, png_uint_32(s->w), png_uint_32(s->h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        // Rows are stepped by pitch, since a surface row may be longer than its pixels.
        for (int y = 0; y < s->h; ++y)
            png_write_row(png, static_cast<png_const_bytep>(s->pixels) + ptrdiff_t(y) * s->pitch);
        png_write_end(png, info);
        written = true;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    SDL_FreeSurface(s);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A file that could not be opened also leaves the stream in a failed state, so this test
    // covers that case.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace lodestar::assetgen
