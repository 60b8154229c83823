/*
 * Loads a PNG as RGBA through libpng's simplified interface. The header is read first, so that a
 * picture with an unwanted size is turned away before memory is set aside for its pixels.
 */
#include "platform/file_writers/png_reader.h"

#include <png.h>

#include <system_error>

namespace zarkon {

bool readPngRgba(const std::filesystem::path& path, int largestSide, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) return false;
    const auto largest = static_cast<png_uint_32>(largestSide);
    if (image.width == 0 || image.height == 0 || image.width > largest || image.height > largest) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // The buffer size depends on the format set above: 16 by 16 pixels at 4 bytes each take 1024
    // bytes.
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace zarkon
