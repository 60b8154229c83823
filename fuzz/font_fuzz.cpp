// Font files as a player might drop them into the game directory, then every
// character drawn with them, plain and with every style, from positions at
// and past each edge of the screen. The draw target sits between two guard
// blocks: text must never be drawn outside its 64000 bytes.
//
// The input is the font file itself, read from the game directory as the
// game reads it. Its first two bytes mean nothing to the
// game, so they choose where the passes over every byte start and the styles
// of the last pass, which lets the fuzzer steer both without changing the
// font.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "gfx/frame_buffer_kit.h"
#include "gfx/text_renderer.h"
#include "platform/pc/pc.h"
#include "tests/support/test_host.h"

namespace {

using namespace zarkon;

constexpr std::size_t kGuardBytes = 64 * 1024;
constexpr std::uint8_t kGuardByte = 0x5A;

struct GuardedSurface {
    std::array<std::uint8_t, kGuardBytes> before;
    ScreenBuffer surface;
    std::array<std::uint8_t, kGuardBytes> after;
};
static_assert(offsetof(GuardedSurface, surface) == kGuardBytes);
static_assert(sizeof(GuardedSurface) == 2 * kGuardBytes + kScreenBytes);

// One memcmp per block: a byte-by-byte loop here would be traced by the
// fuzzer's comparison hooks and cost more than the drawing.
bool guardsWhole(const GuardedSurface& g) {
    static const auto pattern = [] {
        auto block = std::make_unique<std::array<std::uint8_t, kGuardBytes>>();
        block->fill(kGuardByte);
        return block;
    }();
    return std::memcmp(g.before.data(), pattern->data(), kGuardBytes) == 0 &&
           std::memcmp(g.after.data(), pattern->data(), kGuardBytes) == 0;
}

struct Position {
    std::int16_t x;
    std::int16_t y;
};

// The corners, the middle of each edge and just past each edge.
constexpr std::array<Position, 13> kEdges{{
    {0, 0},
    {160, 0},
    {319, 0},
    {0, 100},
    {319, 100},
    {0, 199},
    {160, 199},
    {319, 199},
    {-12, 100},
    {312, -6},
    {300, 205},
    {-1, -1},
    {310, 190},
}};

// Where a pass over every byte starts: an edge, or an end of the pen's
// 16-bit range, where the pen's sums wrap round.
constexpr std::array<Position, 16> kStarts{{
    {0, 0},
    {160, 0},
    {319, 0},
    {0, 100},
    {319, 100},
    {0, 199},
    {160, 199},
    {319, 199},
    {-12, 100},
    {312, -6},
    {300, 205},
    {-1, -1},
    {310, 190},
    {-32768, -32768},
    {32767, 32767},
    {32760, 196},
}};

// A well-formed font with a glyph for every code from 33 to 255, so that a
// refused file leaves something drawable resident.
std::vector<std::uint8_t> baselineFont() {
    std::vector<std::uint8_t> font(kFontHeaderBytes, 0);
    font[3] = 4;   // space width
    font[4] = 10;  // line height
    font[5] = 1;   // gap between glyphs
    std::vector<std::uint8_t> bitmap;
    for (int c = 33; c < 256; ++c) {
        const int width = 1 + c % 12;
        const int height = 1 + c % 9;
        font[6 + c] = static_cast<std::uint8_t>(width);
        font[262 + c] = static_cast<std::uint8_t>(height);
        font[518 + c] = static_cast<std::uint8_t>(height - c % 3);
        font[774 + 2 * c] = static_cast<std::uint8_t>(bitmap.size() & 0xFF);
        font[775 + 2 * c] = static_cast<std::uint8_t>(bitmap.size() >> 8);
        const int rowBytes = (width + 7) / 8;
        for (int r = 0; r < height * rowBytes; ++r)
            bitmap.push_back(static_cast<std::uint8_t>(c * 7 + r * 13));
    }
    font[1286] = static_cast<std::uint8_t>(bitmap.size() & 0xFF);
    font[1287] = static_cast<std::uint8_t>(bitmap.size() >> 8);
    font.insert(font.end(), bitmap.begin(), bitmap.end());
    return font;
}

bool sameFont(const ResidentFont& a, const ResidentFont& b) {
    return a.capitalsOnly == b.capitalsOnly && a.spaceWidth == b.spaceWidth &&
           a.lineHeight == b.lineHeight && a.charGap == b.charGap && a.glyphWidth == b.glyphWidth &&
           a.glyphHeight == b.glyphHeight && a.glyphAscent == b.glyphAscent &&
           a.glyphOffset == b.glyphOffset && a.bitmapSize == b.bitmapSize && a.bitmap == b.bitmap;
}

// Bytes 1..255 as one string: printable characters, the three control
// codes the pen acts on, the others it skips, and 128..255.
const std::string& everyByte() {
    static const std::string text = [] {
        std::string s;
        for (int b = 1; b < 256; ++b) s.push_back(static_cast<char>(b));
        return s;
    }();
    return text;
}

struct Styles {
    bool bold = false;
    std::optional<std::int16_t> shadow;  // the amount given to setShadow
    bool italic = false;
    std::optional<std::int16_t> underline;
};

void applyStyles(TextRenderer& text, const Styles& styles) {
    if (styles.bold)
        text.boldOn();
    else
        text.boldOff();
    if (styles.shadow)
        text.setShadow(*styles.shadow);
    else
        text.shadowOff();
    if (styles.italic)
        text.italicOn();
    else
        text.italicOff();
    if (styles.underline)
        text.setUnderline(*styles.underline);
    else
        text.underlineOff();
}

void drawEverything(TextRenderer& text, Position at, const Styles& styles,
                    GuardedSurface& guarded) {
    applyStyles(text, styles);
    text.setTextPosition(at.x, at.y);
    text.drawText(everyByte());
    // drawText hands bytes over as signed values; the glyph tables of codes
    // 128..255 are reached only through drawChar.
    for (std::int16_t code = 128; code < 256; ++code) text.drawChar(code);
    FUZZ_CHECK(guardsWhole(guarded));
}

// The glyphs most likely to reach past an edge: the widest, the tallest,
// the one standing highest above its baseline and the one hanging lowest.
std::vector<std::int16_t> extremeGlyphs(const ResidentFont& font) {
    int widest = 0, tallest = 0, highest = 0, lowest = 0;
    for (int c = 33; c < 256; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (font.glyphWidth[i] == 0) continue;
        auto pick = [&](int& best, bool better) {
            if (best == 0 || better) best = c;
        };
        pick(widest, font.glyphWidth[i] > font.glyphWidth[static_cast<std::size_t>(widest)]);
        pick(tallest, font.glyphHeight[i] > font.glyphHeight[static_cast<std::size_t>(tallest)]);
        pick(highest, font.glyphAscent[i] > font.glyphAscent[static_cast<std::size_t>(highest)]);
        pick(lowest, font.glyphAscent[i] < font.glyphAscent[static_cast<std::size_t>(lowest)]);
    }
    std::vector<std::int16_t> codes;
    for (int c : {widest, tallest, highest, lowest})
        if (c != 0) codes.push_back(static_cast<std::int16_t>(c));
    return codes;
}

// Each of the extreme glyphs, on its own and fully styled, at every edge.
void drawAtEveryEdge(TextRenderer& text, const Styles& styles, GuardedSurface& guarded) {
    applyStyles(text, styles);
    const auto codes = extremeGlyphs(text.font());
    for (const Position& at : kEdges) {
        for (std::int16_t code : codes) {
            text.setTextPosition(at.x, at.y);
            text.drawChar(code);
        }
        // A space and a line feed move the pen without a wrap test.
        text.setTextPosition(at.x, at.y);
        text.drawText(" \n ");
        for (std::int16_t code : codes) text.drawChar(code);
    }
    FUZZ_CHECK(guardsWhole(guarded));
}

constexpr std::string_view kFontName = "1.zkn";

struct Rig {
    testing::TestHost host;
    fuzzing::MemoryDirectory files;
    Pc pc{host, files};
    FrameBufferKit kit{pc};
    std::unique_ptr<GuardedSurface> guarded = std::make_unique<GuardedSurface>();
    std::vector<std::uint8_t> baseline = baselineFont();
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig* rig = new Rig;
    const std::span<const std::uint8_t> file(data, size);

    GuardedSurface& guarded = *rig->guarded;
    guarded.before.fill(kGuardByte);
    guarded.after.fill(kGuardByte);
    guarded.surface.fill(0);
    rig->kit.setDrawTarget(guarded.surface);

    // A fresh renderer each time, so that no input's font lingers into the next.
    TextRenderer text(rig->kit);
    FUZZ_CHECK(text.loadFont(rig->baseline) == 1);
    const ResidentFont before = text.font();

    rig->files.clear();
    rig->files.put(kFontName, file);
    const int loaded = text.loadFont(rig->files, kFontName);
    FUZZ_CHECK(loaded == 0 || loaded == 1);
    // Too short to hold a font, or larger than any font the game reads.
    if (size < static_cast<std::size_t>(kFontHeaderBytes) || size > kFontFileLimit)
        FUZZ_CHECK(loaded == 0);
    if (loaded == 0) {
        // The font in use stays when a file is refused.
        FUZZ_CHECK(sameFont(text.font(), before));
    } else {
        const std::size_t bitmapSize = data[1286] | (data[1287] << 8);
        FUZZ_CHECK(text.font().bitmapSize == bitmapSize);
        FUZZ_CHECK(bitmapSize <= static_cast<std::size_t>(kFontBitmapBytes));
        FUZZ_CHECK(kFontHeaderBytes + bitmapSize <= size);
    }

    text.setTextColour(15);
    text.setShadowColour(1);
    text.setUnderlineColour(2);

    const std::uint8_t styleByte = size > 0 ? data[0] : 0;
    const std::uint8_t placeByte = size > 1 ? data[1] : 0;

    drawEverything(text, kStarts[placeByte % kStarts.size()], Styles{}, guarded);

    const Styles widest{true, 10, true, 10};
    drawEverything(text, kStarts[(placeByte >> 4) % kStarts.size()], widest, guarded);
    drawAtEveryEdge(text, widest, guarded);

    // Styles chosen by the input: each one on or off, and the shadow and
    // underline amounts through their clamps (0 and 11..15 clamp too).
    const std::int16_t amount = styleByte >> 4;
    Styles chosen;
    chosen.bold = (styleByte & 0x01) != 0;
    if (styleByte & 0x02) chosen.shadow = amount;
    chosen.italic = (styleByte & 0x04) != 0;
    if (styleByte & 0x08) chosen.underline = static_cast<std::int16_t>(15 - amount);
    drawEverything(text, kStarts[placeByte % kStarts.size()], chosen, guarded);
    drawAtEveryEdge(text, chosen, guarded);
    return 0;
}
