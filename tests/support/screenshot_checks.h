// What end-to-end tests hold a screenshot against: the colour an index shows
// after a fade-in, counts of a colour, and pages drawn the way the game draws
// them, with its own fonts and pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/frame_buffer_kit.h"
#include "gfx/gif_loader.h"
#include "gfx/text_renderer.h"
#include "platform/game_files/game_directory.h"
#include "tests/support/file_bytes.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_host.h"

namespace zarkon::testing {

// The colour a palette index shows in a screenshot once a fade-in is done
// (fades stop at level 31).
inline RgbImage::Rgb shown(const Palette& palette, int index) {
    auto level31 = [&](int c) {
        return dacToByte(static_cast<std::uint8_t>((31 * palette[index * 3 + c]) >> 5));
    };
    return {level31(0), level31(1), level31(2)};
}

// Pixels in the rectangle [x0, x1] x [y0, y1] that show the given colour.
inline int countColour(const RgbImage& shot, int x0, int y0, int x1, int y1, RgbImage::Rgb colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (shot.at(x, y) == colour) ++n;
    return n;
}

// Pixels of the shot that differ from the page seen through the palette.
inline int differing(const RgbImage& shot, const ScreenBuffer& page, const Palette& palette) {
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (!(shot.at(x, y) == shown(palette, page[y * 320 + x]))) ++n;
    return n;
}

// A page drawn the way the game is meant to draw it, on black or over one of
// its pictures, with the game's own fonts.
class ExpectedPage {
public:
    ExpectedPage() : data_(ZARKON_GAME_DIR), pc_(host_, data_), kit_(pc_), text_(kit_) {
        kit_.setDrawTarget(page);
    }
    explicit ExpectedPage(const std::string& picture) : ExpectedPage() {
        loaded = loadGif(data_, picture, &page, &palette) == 1;
    }

    FrameBufferKit& kit() { return kit_; }

    void font(const char* name) { EXPECT_EQ(text_.loadFont(data_, name), 1) << name; }
    void text(std::int16_t colour, std::int16_t x, std::int16_t y, std::string_view s) {
        text_.setTextColour(colour);
        text_.setTextPosition(x, y);
        text_.drawText(s);
    }
    void text(const char* fontName, std::int16_t colour, std::int16_t x, std::int16_t y,
              std::string_view s) {
        font(fontName);
        text(colour, x, y, s);
    }
    void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::int16_t colour) {
        FrameBufferKit::drawLine(x1, y1, x2, y2, colour, page);
    }
    void clear() { kit_.clearTarget(0); }
    // The black page with a title and the frame round the screen's edge.
    void framedPage(std::int16_t titleX, std::int16_t titleY, std::string_view title) {
        clear();
        font("1.zkn");
        text(2, titleX, titleY, title);
        line(1, 1, 318, 1, 12);
        line(1, 1, 1, 199, 12);
        line(318, 1, 318, 199, 12);
        line(1, 199, 318, 199, 12);
    }
    // Pixels of the shot that differ from this page seen through its own palette.
    int differing(const RgbImage& shot) const { return testing::differing(shot, page, palette); }

    ScreenBuffer page{};
    Palette palette{};
    bool loaded = false;

private:
    TestHost host_;
    GameDirectory data_;
    Pc pc_;
    FrameBufferKit kit_;
    TextRenderer text_;
};

}  // namespace zarkon::testing
