// Pictures as a player might drop them into the game directory: any bytes,
// read from the directory as the game reads them, go to the GIF loader. The
// destination and the palette are heap blocks of exactly their size, so
// AddressSanitizer sees a write one byte past either.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "gfx/gif_loader.h"

namespace {

constexpr std::uint8_t kUntouched = 0xA5;

// Compared whole (a memcmp), not byte by byte: the fuzzer's comparison hooks
// would make a loop over 64000 bytes cost more than the decoding.
template <typename Block>
bool untouched(const Block& block) {
    static const auto pattern = [] {
        auto filled = std::make_unique<Block>();
        filled->fill(kUntouched);
        return filled;
    }();
    return block == *pattern;
}

constexpr std::string_view kPictureName = "3.zkn";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarkon::fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarkon;
    static auto* files = new fuzzing::MemoryDirectory;
    files->clear();
    files->put(kPictureName, std::span<const std::uint8_t>(data, size));

    auto picture = std::make_unique<ScreenBuffer>();
    auto palette = std::make_unique<Palette>();
    picture->fill(kUntouched);
    palette->fill(kUntouched);
    std::int16_t width = -1;
    std::int16_t height = -1;
    const int loaded = loadGif(*files, kPictureName, picture.get(), palette.get(), &width, &height);
    FUZZ_CHECK(loaded == 0 || loaded == 1);

    // Larger than any picture the game shows: refused as the directory found it.
    const bool isGif = size >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' &&
                       size <= kPictureFileLimit;
    if (!isGif) {
        FUZZ_CHECK(loaded == 0);
        FUZZ_CHECK(untouched(*palette));
    }
    // A refused picture never reaches the screen buffer.
    if (loaded == 0) FUZZ_CHECK(untouched(*picture));
    if (loaded == 1) {
        // The colour table replaced the palette, every component shifted to
        // a 6-bit DAC value (the fill pattern is above 63).
        FUZZ_CHECK(
            std::all_of(palette->begin(), palette->end(), [](std::uint8_t c) { return c <= 63; }));
    }

    // Asking only for the colours and the size reads the same header.
    auto paletteOnly = std::make_unique<Palette>();
    paletteOnly->fill(kUntouched);
    std::int16_t widthOnly = -1;
    std::int16_t heightOnly = -1;
    const int headerLoaded =
        loadGif(*files, kPictureName, nullptr, paletteOnly.get(), &widthOnly, &heightOnly);
    if (loaded == 1) {
        FUZZ_CHECK(headerLoaded == 1);
        FUZZ_CHECK(*paletteOnly == *palette);
        FUZZ_CHECK(widthOnly == width && heightOnly == height);
    }

    // With no places for anything, the loader still only reads.
    loadGif(*files, kPictureName, nullptr, nullptr);
    return 0;
}
