/*
 * Turns text drawings into the palette indices of a SpritePack. parseSpriteLegend builds the map
 * from character to index first, and compileSprites then reads the drawings through it. kTables
 * ties each table name to its size and to an accessor that returns a view into the pack, so the
 * pixels are written in place. Bad input ends in an error that names its source, and a pack is
 * returned only once each image in kTables has been drawn exactly once.
 */
#include "tools/asset_builder/sprite_compiler.h"

#include <span>

#include "platform/os/compiler_warnings.h"
#include "tools/asset_builder/asset_error.h"
#include "tools/asset_builder/source_lines.h"

namespace zarkon {
namespace {

// The images of the pack by the names of their tables.
struct SpriteTable {
    std::string_view name;
    int count;
    int width;
    int height;
    // Returns a view into the given pack, so writing through the span fills the pack itself.
    std::span<std::uint8_t> (*image)(SpritePack&, int);
};

template <auto Member>
std::span<std::uint8_t> entry(SpritePack& p, int i) {
    return (p.*Member)[i];
}
// Ignores the index but keeps the signature of entry, so one function pointer type serves both
// kinds of member.
template <auto Member>
std::span<std::uint8_t> single(SpritePack& p, int) {
    return p.*Member;
}

// Count, width and height must match the members of SpritePack: count bounds the index passed to
// entry, and width * height pixels are written through the span.
constexpr SpriteTable kTables[] = {
    {"shipImages", 8, 9, 9, entry<&SpritePack::shipImages>},
    {"bigRockImages", 3, 14, 14, entry<&SpritePack::bigRockImages>},
    {"smallRockImages", 3, 14, 14, entry<&SpritePack::smallRockImages>},
    {"strayRockImage", 1, 14, 14, single<&SpritePack::strayRockImage>},
    {"emptySlotImage", 1, 14, 14, single<&SpritePack::emptySlotImage>},
    {"rockBurstImages", 4, 14, 14, entry<&SpritePack::rockBurstImages>},
    {"shieldFlashImage", 1, 11, 11, single<&SpritePack::shieldFlashImage>},
    {"bigRockBurstImages", 3, 20, 20, entry<&SpritePack::bigRockBurstImages>},
    {"shipExplosionImages", 3, 20, 20, entry<&SpritePack::shipExplosionImages>},
    {"batteryImage", 1, 10, 6, single<&SpritePack::batteryImage>},
    {"starImage", 1, 5, 5, single<&SpritePack::starImage>},
};

// The result points into kTables itself; compileSprites relies on that to turn it back into a
// position.
const SpriteTable* findTable(std::string_view name) {
    for (const SpriteTable& t : kTables) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

// Gives "shipImages 3" for a table of several images, but plain "starImage" for a single one, the
// same form a sprite line uses.
std::string imageName(const SpriteTable& t, int index) {
    std::string name(t.name);
    ZARKON_GCC12_FALSE_POSITIVE_BEGIN(ZARKON_RESTRICT_WARNING)
    if (t.count > 1) name += " " + std::to_string(index);
    ZARKON_GCC12_FALSE_POSITIVE_END
    return name;
}

}  // namespace

SpriteLegend parseSpriteLegend(std::string_view source, const std::string& sourceName) {
    const SourceText src(sourceName, source);
    SpriteLegend legend;
    for (const SourceLine& line : src.lines()) {
        if (isBlankOrComment(line.text)) continue;
        const std::vector<std::string> words = splitWords(line.text);
        if (words.size() < 2 || words[0].size() != 1) {
            src.fail(line.number, "expected: <character> <palette index> [what it is]");
        }
        const unsigned char ch = static_cast<unsigned char>(words[0][0]);
        // A '#' would read as a comment, and blanks at the end of a row are cut off, which would
        // make the row too short.
        if (ch == '#' || ch <= ' ' || ch > '~')
            src.fail(line.number, "that character cannot stand for a pixel");
        // Tests whether an entry exists, not its value, so a '.' already mapped to 0 counts as
        // given.
        if (legend.indexOf[ch])
            src.fail(line.number, std::string("'") + words[0] + "' is given twice");
        const int index = src.number(line.number, words[1], 0, 255);
        // Fails when just one side holds: ". 5" and "W 0" are both refused, ". 0" and "W 5" pass.
        if ((ch == '.') != (index == 0)) {
            src.fail(line.number, "'.' and only '.' stands for index 0, the transparent pixel");
        }
        legend.indexOf[ch] = static_cast<std::uint8_t>(index);
    }
    if (!legend.indexOf['.']) src.fail(0, "the legend must give '.' as 0 (transparent)");
    return legend;
}

SpritePack compileSprites(const SpriteLegend& legend, const std::vector<SpriteSource>& sources) {
    SpritePack pack;
    std::vector<std::vector<bool>> drawn;
    // One flag per image, in the order of kTables. The flags outlive the loop over the sources, so
    // a repeat in another source is caught too.
    for (const SpriteTable& t : kTables) drawn.emplace_back(t.count, false);

    for (const SpriteSource& source : sources) {
        const SourceText src(source.name, source.text);
        const auto& lines = src.lines();
        std::size_t i = 0;
        // The index i is shared with the row loop below, which moves it past the drawing; the next
        // line read here must be blank, a comment or a new sprite line.
        while (i < lines.size()) {
            const SourceLine& line = lines[i++];
            if (isBlankOrComment(line.text)) continue;
            const std::vector<std::string> words = splitWords(line.text);
            if (words[0] != "sprite" || words.size() < 2 || words.size() > 3) {
                src.fail(line.number, "expected: sprite <table> [index]");
            }
            const SpriteTable* table = findTable(words[1]);
            if (table == nullptr)
                src.fail(line.number, "there is no sprite table \"" + words[1] + "\"");
            int index = 0;
            if (table->count > 1) {
                if (words.size() != 3) src.fail(line.number, words[1] + " needs an index");
                index = src.number(line.number, words[2], 0, table->count - 1);
            } else if (words.size() != 2) {
                src.fail(line.number, words[1] + " is a single image and takes no index");
            }
            const std::size_t tableAt = static_cast<std::size_t>(table - kTables);
            const std::string name = imageName(*table, index);
            if (drawn[tableAt][index]) src.fail(line.number, name + " is drawn twice");
            drawn[tableAt][index] = true;

            std::span<std::uint8_t> image = table->image(pack, index);
            for (int row = 0; row < table->height; ++row) {
                // No row is left to point at, so the error names the sprite line.
                if (i >= lines.size()) src.fail(line.number, name + " has too few rows");
                // Rows are taken as they stand, without skipping blanks or comments. If a ship has
                // only 8 rows, a following "sprite shipImages 1" is read as its ninth and fails
                // with 19 characters instead of 9.
                const SourceLine& pixels = lines[i++];
                if (static_cast<int>(pixels.text.size()) != table->width) {
                    src.fail(pixels.number,
                             "each row of " + name + " is " + std::to_string(table->width) +
                                 " pixels wide, this one " + std::to_string(pixels.text.size()));
                }
                for (int column = 0; column < table->width; ++column) {
                    const unsigned char ch = static_cast<unsigned char>(pixels.text[column]);
                    if (!legend.indexOf[ch]) {
                        src.fail(pixels.number, std::string("'") + static_cast<char>(ch) +
                                                    "' is not in the legend");
                    }
                    // Row by row from the top left: in the 10 by 6 battery, row 2, column 3 is
                    // pixel 23.
                    image[row * table->width + column] = *legend.indexOf[ch];
                }
            }
        }
    }
    // Can run only after all sources are read, since the images may be spread over them in any
    // order.
    for (std::size_t t = 0; t < std::size(kTables); ++t) {
        for (int index = 0; index < kTables[t].count; ++index) {
            if (!drawn[t][index])
                failAt("sprites", 0, imageName(kTables[t], index) + " is not drawn");
        }
    }
    // Free rock slots are drawn with this image wherever they drift, so a
    // single coloured pixel in it would show all over the field.
    for (const std::uint8_t pixel : pack.emptySlotImage) {
        if (pixel != 0) failAt("sprites", 0, "emptySlotImage must be fully transparent");
    }
    return pack;
}

}  // namespace zarkon
