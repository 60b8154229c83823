#include "tools/asset_builder/font_compiler.h"

#include <map>
#include <optional>

#include "tools/asset_builder/source_lines.h"

namespace zarkon {
namespace {

struct DrawnGlyph {
    int line = 0;
    std::vector<std::string> rows;
};

// Optional values tell a setting that was never given from one given as 0, which charGap and
// descent allow.
struct FontSettings {
    std::optional<bool> capitalsOnly;
    std::optional<int> spaceWidth, lineHeight, charGap, ascent, descent;
};

// Codes 33 to 126 leave out the space, which is not drawn but has its width from spaceWidth.
int glyphCode(const SourceText& src, int line, const std::string& word) {
    if (word.size() == 1) {
        const int code = static_cast<unsigned char>(word[0]);
        if (code >= 33 && code <= 126) return code;
    }
    src.fail(line, "a glyph is named by one printable character, not \"" + word + "\"");
}

}  // namespace

FontFile compileFont(std::string_view source, const std::string& sourceName) {
    const SourceText src(sourceName, source);
    const auto& lines = src.lines();
    FontSettings settings;
    std::map<int, DrawnGlyph> glyphs;  // ordered by code, so the bitmap is the same every build

    // The glyph branch moves this index on as well, so the rows it takes are never read as
    // settings or, when they begin with "#", as comments.
    std::size_t i = 0;
    while (i < lines.size()) {
        const SourceLine& line = lines[i++];
        if (isBlankOrComment(line.text)) continue;
        std::vector<std::string> words = splitWords(line.text);
        const std::string key = words[0];
        if (key == "glyph") {
            // "glyph #" names the hash glyph; it does not start a comment here.
            if (words.size() == 1 && line.text.find('#') != std::string::npos) {
                // The name runs from the hash to the end of the line, so further text after it
                // makes the name longer than one character and glyphCode refuses it.
                words = {"glyph", line.text.substr(line.text.find('#'))};
            }
            if (words.size() != 2) src.fail(line.number, "expected: glyph <character>");
            // The two together give the number of rows to read, so the block's end is unknown
            // without them.
            if (!settings.ascent || !settings.descent) {
                src.fail(line.number, "ascent and descent must come before the first glyph");
            }
            const int code = glyphCode(src, line.number, words[1]);
            if (glyphs.count(code) != 0)
                src.fail(line.number, "glyph " + words[1] + " is drawn twice");
            DrawnGlyph glyph{line.number, {}};
            const int rows = *settings.ascent + *settings.descent;
            for (int r = 0; r < rows; ++r) {
                if (i >= lines.size())
                    src.fail(line.number, "glyph " + words[1] + " has too few rows");
                const SourceLine& row = lines[i++];
                // An empty line is refused too, so a block that is short of rows fails here
                // instead of swallowing the next glyph's heading.
                if (row.text.empty() || row.text.find_first_not_of("#.") != std::string::npos) {
                    src.fail(row.number, "a glyph row holds only \"#\" and \".\" (glyph " +
                                             words[1] + " needs " + std::to_string(rows) +
                                             " rows)");
                }
                if (!glyph.rows.empty() && row.text.size() != glyph.rows[0].size()) {
                    src.fail(row.number,
                             "every row of glyph " + words[1] + " must be as wide as its first");
                }
                glyph.rows.push_back(row.text);
            }
            glyphs.emplace(code, std::move(glyph));
            continue;
        }
        if (words.size() != 2) src.fail(line.number, "expected: " + key + " <value>");
        const std::string& value = words[1];
        if (key == "capitalsOnly") {
            if (value != "yes" && value != "no") src.fail(line.number, "capitalsOnly is yes or no");
            settings.capitalsOnly = value == "yes";
        } else if (key == "spaceWidth") {
            settings.spaceWidth = src.number(line.number, value, 1, 255);
        } else if (key == "lineHeight") {
            settings.lineHeight = src.number(line.number, value, 1, 255);
        } else if (key == "charGap") {
            settings.charGap = src.number(line.number, value, 0, 255);
        } else if (key == "ascent") {
            settings.ascent = src.number(line.number, value, 1, 64);
        } else if (key == "descent") {
            settings.descent = src.number(line.number, value, 0, 64);
        } else {
            src.fail(line.number, "unknown setting \"" + key + "\"");
        }
    }
    // ascent and descent are not asked for here: no glyph gets past the first stage without them,
    // and the next check demands at least one glyph.
    if (!settings.capitalsOnly || !settings.spaceWidth || !settings.lineHeight ||
        !settings.charGap) {
        src.fail(0, "a font needs capitalsOnly, spaceWidth, lineHeight and charGap");
    }
    if (glyphs.empty()) src.fail(0, "the font has no glyphs");

    FontFile font;
    font.capitalsOnly = *settings.capitalsOnly;
    font.spaceWidth = static_cast<std::uint8_t>(*settings.spaceWidth);
    font.lineHeight = static_cast<std::uint8_t>(*settings.lineHeight);
    font.charGap = static_cast<std::uint8_t>(*settings.charGap);
    for (const auto& [code, glyph] : glyphs) {
        const std::string name(1, static_cast<char>(code));
        // Tested only now because capitalsOnly may stand after the glyphs in the source.
        if (font.capitalsOnly && code >= 'a' && code <= 'z') {
            src.fail(glyph.line,
                     "glyph " + name + " would never show: this font draws a..z as A..Z");
        }
        const int width = static_cast<int>(glyph.rows[0].size());
        if (width > 32) src.fail(glyph.line, "glyph " + name + " is wider than 32 pixels");
        // With ascent 8 and descent 2 the rows are 0 to 9. Ink in rows 2 to 7 gives top 2 and
        // bottom 7, so height 6 and ascent 6; ink in row 9 alone gives ascent -1, which is why
        // that field is signed.
        int top = 0;
        int bottom = static_cast<int>(glyph.rows.size()) - 1;
        while (top <= bottom && glyph.rows[top].find('#') == std::string::npos) ++top;
        while (bottom >= top && glyph.rows[bottom].find('#') == std::string::npos) --bottom;
        if (top > bottom) src.fail(glyph.line, "glyph " + name + " has no ink");

        // Each row starts on a fresh byte: a width of 8 takes one byte, a width of 9 takes two.
        const int rowBytes = (width + 7) / 8;
        const std::size_t offset = font.bitmap.size();
        // Offsets are stored in 16 bits, so a larger one would be cut short by the cast below.
        if (offset > 0xFFFF) src.fail(glyph.line, "the glyphs do not fit the font's offsets");
        font.glyphWidth[code] = static_cast<std::uint8_t>(width);
        font.glyphHeight[code] = static_cast<std::uint8_t>(bottom - top + 1);
        font.glyphAscent[code] = static_cast<std::int8_t>(*settings.ascent - top);
        font.glyphOffset[code] = static_cast<std::uint16_t>(offset);
        for (int r = top; r <= bottom; ++r) {
            // The leftmost column goes into the lowest bit, as FontFile::inked expects: "#..#"
            // becomes 1 + 8 = 9.
            std::vector<std::uint8_t> row(rowBytes, 0);
            for (int column = 0; column < width; ++column) {
                if (glyph.rows[r][column] == '#')
                    row[column / 8] |= static_cast<std::uint8_t>(1 << (column % 8));
            }
            font.bitmap.insert(font.bitmap.end(), row.begin(), row.end());
        }
    }
    if (font.bitmap.size() > kFontBitmapBytes) {
        src.fail(0, "the glyphs take " + std::to_string(font.bitmap.size()) +
                        " bytes; the game's font slot holds " + std::to_string(kFontBitmapBytes));
    }
    return font;
}

}  // namespace zarkon
