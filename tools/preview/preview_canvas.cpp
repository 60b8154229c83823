/*
 * Draws into a buffer of palette indices and turns it into colours only when a PNG is written. The
 * drawing methods all end in put, which drops pixels outside the canvas, so shapes may hang over
 * an edge. Later calls overwrite earlier ones, which makes the order of drawing matter.
 */
#include "tools/preview/preview_canvas.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

#include "tools/asset_builder/text_layout.h"

namespace zarkon {

void PreviewCanvas::put(int x, int y, int colour) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_)
        pixels_[y * width_ + x] = static_cast<std::uint8_t>(colour);
}

void PreviewCanvas::fill(int x, int y, int w, int h, int colour) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) put(i, j, colour);
    }
}

void PreviewCanvas::line(int x1, int y1, int x2, int y2, int colour) {
    // Sorted ends keep both sizes passed to fill at 1 or more; a negative size would draw nothing.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    fill(x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour);
}

// Copies index 0 like any other colour, so a picture covers what lay beneath it, unlike a sprite.
void PreviewCanvas::picture(const Picture& p, int x, int y) {
    for (int j = 0; j < p.height; ++j) {
        for (int i = 0; i < p.width; ++i) put(x + i, y + j, p.pixels[j * p.width + i]);
    }
}

void PreviewCanvas::sprite(const std::uint8_t* pixels, int w, int h, int x, int y, int scale) {
    for (int j = 0; j < h * scale; ++j) {
        for (int i = 0; i < w * scale; ++i) {
            // Division repeats each source pixel scale times both ways: at scale 8, offsets 16 to
            // 23 all read column 2.
            const int c = pixels[(j / scale) * w + i / scale];
            if (c != 0) put(x + i, y + j, c);
        }
    }
}

void PreviewCanvas::text(const FontFile& font, std::string_view s, int x, int y, int colour) {
    // Line breaks follow layoutText's fixed screen limits, not the size of this canvas.
    for (const PlacedGlyph& g : layoutText(font, s, x, y).glyphs) {
        for (int r = 0; r < g.height; ++r) {
            for (int c = 0; c < g.width; ++c) {
                if (font.inked(g.code, c, r)) put(g.x + c, g.top + r, colour);
            }
        }
    }
}

void PreviewCanvas::writePng(const std::filesystem::path& path, const ColourTable& colours,
                             int scale) const {
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must be set before the first call that
    // writes. The branch releases the writer and the file, then throws.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("cannot write " + path.string());
    }
    png_init_io(png, file);
    const int w = width_ * scale, h = height_ * scale;
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    auto shown = [](std::uint8_t v) {
        const int dac = v >> 2;
        // The top two bits of the 6-bit value fill the low end, so full brightness survives: 255
        // becomes 63, then 252 | 3 = 255. A value of 100 becomes 25, then 101.
        return static_cast<png_byte>((dac << 2) | (dac >> 4));
    };
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each canvas pixel is looked up scale times across and scale times down, so the
            // buffer itself is never enlarged.
            const Rgb c = colours[pixels_[(y / scale) * width_ + x / scale]];
            row[x * 3] = shown(c.r);
            row[x * 3 + 1] = shown(c.g);
            row[x * 3 + 2] = shown(c.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace zarkon
