// giflib as an independent decoder of the builder's GIF files.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/asset_builder/picture.h"

namespace zarkon::testing {

// The cursor that giflib reads through. It borrows the file's bytes, so the vector must outlive
// the decode, and at stays within 0..bytes->size().
struct MemoryReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

inline int readMemory(GifFileType* gif, GifByteType* into, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    // Clamping to what is left gives a short count, or 0 at the end, which giflib takes as a
    // failed read; without it memcpy would run past the vector.
    const std::size_t n = std::min<std::size_t>(length, reader->bytes->size() - reader->at);
    std::memcpy(into, reader->bytes->data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

// Decodes with giflib: the pixels of the one image and the global table.
struct GiflibImage {
    bool ok = false;
    int width = 0, height = 0, colourCount = 0, extensionBlocks = 0;
    bool interlaced = true, localTable = true;
    std::vector<std::uint8_t> pixels;
    std::vector<Rgb> colours;
};

inline GiflibImage decodeWithGiflib(const std::vector<std::uint8_t>& file) {
    GiflibImage result;
    MemoryReader reader{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readMemory, &error);
    if (gif == nullptr) return result;
    // Only a complete decode with one image and a global table sets ok; otherwise the result keeps
    // its defaults.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap != nullptr) {
        const SavedImage& image = gif->SavedImages[0];
        result.ok = true;
        result.width = image.ImageDesc.Width;
        result.height = image.ImageDesc.Height;
        result.interlaced = image.ImageDesc.Interlace;
        result.localTable = image.ImageDesc.ColorMap != nullptr;
        // giflib keeps the extensions that come before an image with that image and those after
        // the last one with the file, so the sum covers both places.
        result.extensionBlocks = image.ExtensionBlockCount + gif->ExtensionBlockCount;
        result.colourCount = gif->SColorMap->ColorCount;
        // RasterBits belongs to giflib and is freed by DGifCloseFile, so the pixels are copied out
        // first.
        result.pixels.assign(image.RasterBits, image.RasterBits + result.width * result.height);
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            result.colours.push_back({c.Red, c.Green, c.Blue});
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

}  // namespace zarkon::testing
