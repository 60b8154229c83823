#include "tools/asset_builder/fixed_colours.h"

#include <charconv>

#include "tools/asset_builder/source_lines.h"

namespace zarkon {

bool parseHexColour(std::string_view text, Rgb& colour) {
    // from_chars stops at the first character that is not a hex digit and still succeeds, so
    // "12xy56" would pass as 0x12 without this check.
    if (text.size() != 6 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
        return false;
    }
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + 6, value, 16);
    colour = {static_cast<std::uint8_t>(value >> 16),
              static_cast<std::uint8_t>((value >> 8) & 0xFF),
              static_cast<std::uint8_t>(value & 0xFF)};
    return true;
}

FixedColours parseFixedColours(std::string_view source, const std::string& sourceName) {
    const SourceText src(sourceName, source);
    FixedColours colours;
    std::array<bool, kFixedColourCount> given{};
    for (const SourceLine& line : src.lines()) {
        if (isBlankOrComment(line.text)) continue;
        const std::vector<std::string> words = splitWords(line.text);
        if (words.size() < 3) src.fail(line.number, "expected: <index> <rrggbb> <what it is for>");
        // The limits passed here keep index within the arrays that it is used on below.
        const int index = src.number(line.number, words[0], 0, kFixedColourCount - 1);
        if (given[index]) src.fail(line.number, "colour " + words[0] + " is given twice");
        if (!parseHexColour(words[1], colours.colour[index])) {
            src.fail(line.number, "\"" + words[1] + "\" is not a colour rrggbb");
        }
        std::string name;
        // The name is the rest of the line, with its words joined by single spaces.
        for (std::size_t w = 2; w < words.size(); ++w) name += (w > 2 ? " " : "") + words[w];
        colours.name[index] = name;
        given[index] = true;
    }
    for (int i = 0; i < kFixedColourCount; ++i) {
        if (!given[i]) src.fail(0, "colour " + std::to_string(i) + " is missing");
    }
    if (colours.colour[0] != Rgb{0, 0, 0}) src.fail(0, "colour 0 must be black");
    return colours;
}

}  // namespace zarkon
