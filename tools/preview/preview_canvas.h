// A screen of palette indices with the game's drawing rules (masked sprites,
// fonts drawn glyph by glyph), shown through a colour table and written as
// PNG, enlarged if asked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/asset_builder/font_file.h"
#include "tools/asset_builder/picture.h"

namespace zarkon {

class PreviewCanvas {
public:
    PreviewCanvas(int width, int height)
        : width_(width), height_(height), pixels_(width * height, 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    void put(int x, int y, int colour);
    void fill(int x, int y, int w, int h, int colour);
    void line(int x1, int y1, int x2, int y2, int colour);  // horizontal or vertical, ends included
    void picture(const Picture& picture, int x, int y);
    // Index 0 is transparent, as in the game's masked blit.
    void sprite(const std::uint8_t* pixels, int w, int h, int x, int y, int scale = 1);
    void text(const FontFile& font, std::string_view text, int x, int y, int colour);

    // As the game shows it: 8-bit table -> 6-bit DAC -> 8-bit screen.
    void writePng(const std::filesystem::path& path, const ColourTable& colours, int scale) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace zarkon
