/*
 * Draws short words into a copy of an indexed-colour picture and its palette. Each composer first
 * fills the output copy, then asks spareColours for two colour numbers, sets one to white and one
 * to black, and only then draws boxes and glyphs with them. That order matters: spareColours
 * measures colour distances in the palette as it was before the two entries are overwritten.
 * composeOverlays chains the steps, a caption or a plain copy first and the note drawn over the
 * result.
 */
#include "platform/host_common/overlay_picture.h"

#include <algorithm>
#include <array>

namespace zarkon {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphGap = 1;

// One character as seven rows of five pixels. The top row of 'A', 0x0E, is 01110 in binary and
// lights columns 1 to 3.
struct Glyph {
    char c;
    std::array<std::uint8_t, kGlyphHeight> rows;  // bit 4 is the leftmost pixel
};

// clang-format off
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};
// clang-format on

const Glyph* glyphOf(char c) {
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    // The font has capitals, digits and a few signs; anything else, lower case included, has no
    // glyph and drawText leaves a blank cell for it.
    return nullptr;
}

// Two colour numbers for the words and their box. A picture that uses all
// 256 gives up its two rarest: their pixels take the nearest other colour,
// in the copy only.
std::array<std::uint8_t, 2> spareColours(VideoMemory& video, const DacTable& dac) {
    std::array<unsigned, 256> uses{};
    for (std::uint8_t v : video) ++uses[v];
    // The search works on a second copy of the counts, because it overwrites the entries it has
    // picked while the loop further down still needs the true counts.
    std::array<unsigned, 256> ranked = uses;
    std::array<std::uint8_t, 2> spare{};
    for (std::uint8_t& s : spare) {
        // Unused colours have a count of 0 and so win; on a tie the lowest number is taken.
        // Marking the winner with the largest unsigned value makes the second round pick a
        // different one.
        const auto rarest = std::min_element(ranked.begin(), ranked.end());
        s = static_cast<std::uint8_t>(rarest - ranked.begin());
        *rarest = ~0u;
    }
    for (const std::uint8_t s : spare) {
        // No pixel has this colour, so there is nothing to repaint.
        if (uses[s] == 0) continue;
        int nearest = -1, best = 0;
        for (int c = 0; c < 256; ++c) {
            // Neither spare may stand in for the other, since both entries are about to get new
            // colours.
            if (c == spare[0] || c == spare[1]) continue;
            int distance = 0;
            for (int k = 0; k < 3; ++k) {
                // The distance is the sum of the squared differences of red, green and blue, so
                // its sign does not matter and one large difference outweighs several small ones.
                const int d = int(dac[c * 3u + k]) - int(dac[s * 3u + k]);
                distance += d * d;
            }
            if (nearest < 0 || distance < best) {
                nearest = c;
                best = distance;
            }
        }
        for (std::uint8_t& v : video)
            if (v == s) v = static_cast<std::uint8_t>(nearest);
    }
    return spare;
}

// Equal red, green and blue give a grey: level 63, the top of the DAC's six bits, is white and 0
// is black.
void setColour(DacTable& dac, std::uint8_t index, std::uint8_t level) {
    for (int c = 0; c < 3; ++c) dac[index * 3u + c] = level;
}

void drawText(VideoMemory& video, std::string_view text, int x, int y, int scale,
              std::uint8_t colour) {
    for (char c : text) {
        if (const Glyph* g = glyphOf(c)) {
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col) {
                    // 0x10 >> col walks from bit 4 for column 0 down to bit 0 for column 4. A
                    // clear bit leaves the picture showing through.
                    if ((g->rows[row] & (0x10 >> col)) == 0) continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            // Each font pixel becomes a square of scale by scale pixels. The
                            // bounds are tested for every pixel, so text that runs over an edge is
                            // cut there instead of wrapping into the next row or writing outside
                            // the array.
                            const int px = x + col * scale + dx, py = y + row * scale + dy;
                            if (px < 0 || py < 0 || px >= kDisplayWidth || py >= kDisplayHeight)
                                continue;
                            video[static_cast<std::size_t>(py) * kDisplayWidth + px] = colour;
                        }
                }
        }
        // The pen moves on for characters without a glyph too, which keeps the drawn text in step
        // with overlayTextWidth.
        x += (kGlyphWidth + kGlyphGap) * scale;
    }
}

// x1 and y1 are exclusive. Clamping both ends lets callers pass a box that sticks out of the
// picture.
void fillBox(VideoMemory& video, int x0, int y0, int x1, int y1, std::uint8_t colour) {
    for (int y = std::max(0, y0); y < std::min(kDisplayHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(kDisplayWidth, x1); ++x)
            video[static_cast<std::size_t>(y) * kDisplayWidth + x] = colour;
}

}  // namespace

int overlayTextWidth(std::string_view text, int scale) {
    if (text.empty()) return 0;
    // The gap after the last character is not counted: six characters at scale 4 take (6 * 6 - 1)
    // * 4 = 140 pixels. Without the early return an empty text would get a negative width.
    return (static_cast<int>(text.size()) * (kGlyphWidth + kGlyphGap) - kGlyphGap) * scale;
}

void composePausedPicture(const std::uint8_t* video, const std::uint8_t* dac, std::string_view word,
                          VideoMemory& outVideo, DacTable& outDac) {
    std::copy(video, video + kVideoMemoryBytes, outVideo.begin());
    // Dimming comes before the word's colours are set, so the word keeps full brightness: a level
    // of 63 in the game's palette becomes 21 here. The mask keeps the six bits a DAC level has.
    for (std::size_t i = 0; i < kDacBytes; ++i)
        outDac[i] = static_cast<std::uint8_t>((dac[i] & 0x3F) / 3);
    const auto colours = spareColours(outVideo, outDac);
    setColour(outDac, colours[0], 63);
    setColour(outDac, colours[1], 0);
    constexpr int kScale = 4;
    const int x = (kDisplayWidth - overlayTextWidth(word, kScale)) / 2;
    const int y = (kDisplayHeight - kGlyphHeight * kScale) / 2;
    // A shadow one step down and right keeps the word readable on white.
    drawText(outVideo, word, x + kScale / 2, y + kScale / 2, kScale, colours[1]);
    drawText(outVideo, word, x, y, kScale, colours[0]);
}

void composeCaption(const std::uint8_t* video, const std::uint8_t* dac, std::string_view text,
                    VideoMemory& outVideo, DacTable& outDac) {
    std::copy(video, video + kVideoMemoryBytes, outVideo.begin());
    std::copy(dac, dac + kDacBytes, outDac.begin());
    const auto colours = spareColours(outVideo, outDac);
    setColour(outDac, colours[0], 63);
    setColour(outDac, colours[1], 0);
    constexpr int kScale = 2;
    const int width = overlayTextWidth(text, kScale);
    const int x = (kDisplayWidth - width) / 2;
    // Text 14 pixels high with 4 pixels above and below makes a box of 22 rows that ends at the
    // bottom edge.
    const int y = kDisplayHeight - 4 - kGlyphHeight * kScale;
    fillBox(outVideo, x - 4, y - 4, x + width + 4, kDisplayHeight, colours[1]);
    drawText(outVideo, text, x, y, kScale, colours[0]);
}

void addNote(std::string_view note, std::string_view detail, VideoMemory& picture, DacTable& dac) {
    // The colours are counted afresh, so a caption already in the picture is treated like any
    // other part of it.
    const auto colours = spareColours(picture, dac);
    setColour(dac, colours[0], 63);
    setColour(dac, colours[1], 0);
    static constexpr int kMargin = 4;
    const int scale = overlayTextWidth(note, 2) <= kDisplayWidth - 2 * kMargin ? 2 : 1;
    const int lineHeight = kGlyphHeight * scale;
    // A large note alone needs 4 + 14 + 4 = 22 rows; a detail line adds its 7 and a gap of 3,
    // making 32.
    const int height = kMargin + lineHeight + (detail.empty() ? 0 : kGlyphHeight + 3) + kMargin;
    fillBox(picture, 0, 0, kDisplayWidth, height, colours[1]);
    const auto centred = [](std::string_view text, int s) {
        // A text too wide to centre starts at the left margin, so its beginning stays readable and
        // its end is what gets cut.
        return std::max(kMargin, (kDisplayWidth - overlayTextWidth(text, s)) / 2);
    };
    drawText(picture, note, centred(note, scale), kMargin, scale, colours[0]);
    if (!detail.empty())
        drawText(picture, detail, centred(detail, 1), kMargin + lineHeight + 3, 1, colours[0]);
}

bool composeOverlays(const std::uint8_t* video, const std::uint8_t* dac,
                     std::optional<char> padLetter, std::string_view note, std::string_view detail,
                     VideoMemory& outVideo, DacTable& outDac) {
    if (!padLetter && note.empty()) return false;
    if (padLetter) {
        // The closing zero is needed because the array becomes a string_view by the length of a C
        // string.
        const char text[] = {'<', ' ', *padLetter, ' ', '>', '\0'};
        composeCaption(video, dac, text, outVideo, outDac);
    } else {
        std::copy(video, video + kVideoMemoryBytes, outVideo.begin());
        std::copy(dac, dac + kDacBytes, outDac.begin());
    }
    // A detail without a note is not shown.
    if (!note.empty()) addNote(note, detail, outVideo, outDac);
    return true;
}

}  // namespace zarkon
