// A font file as the asset builder makes it and reads it back: the game's
// font format (gfx/font_file.h) with its bitmap in memory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/font_file.h"

namespace zarkon {

struct FontFile : FontMetrics {
    std::vector<std::uint8_t> bitmap;  // bitmapSize bytes

    int rowBytes(int code) const { return glyphRowBytes(glyphWidth[code]); }
    bool inked(int code, int column, int row) const;
};

std::vector<std::uint8_t> serializeFontFile(const FontFile& font);

// Reads a font file back. Refuses (false, with a message) a file that is
// short, whose bitmap is larger than the game's 4096-byte slot, or whose
// glyphs reach past the bitmap.
bool parseFontFile(std::span<const std::uint8_t> bytes, FontFile& font, std::string& error);

}  // namespace zarkon
