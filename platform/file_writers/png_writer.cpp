#include "platform/file_writers/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace zarkon {
namespace {

// libpng reports faults through this; it must not return, so it jumps back
// to writePng with the message kept.
struct WriteContext {
    std::jmp_buf jump;
    // The context belongs to encodePngRgb, the caller of encode, so the message is still there
    // after the jump. Text beyond 255 characters is cut off.
    char message[256] = {};
};

// libpng hands back the context given to png_create_write_struct as its error pointer; that is how
// the handler finds the jump buffer.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message);
    std::longjmp(context->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng calls this many times with pieces of the file, so each piece is added at the end.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// What libpng is to write: RGB rows, or palette indices with their colours.
struct Picture {
    const std::uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    const std::uint8_t* palette = nullptr;  // RGB triples; none for an RGB picture
    int colours = 0;
};

// Runs libpng's part of the write. Kept apart from writePng so that no object
// with a destructor lives in the frame that longjmp leaves.
bool encode(std::vector<std::uint8_t>& file, const Picture& picture, WriteContext& context) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onPngError, onPngWarning);
    if (!png) {
        std::snprintf(context.message, sizeof context.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(context.message, sizeof context.message, "out of memory");
        return false;
    }
    if (setjmp(context.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Into memory: the file itself is opened by its path's own name, which
    // a C stream cannot do for every name on every system.
    png_set_write_fn(png, &file, appendBytes, flushNothing);
    const bool indexed = picture.palette != nullptr;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    if (indexed) {
        // Colours past the highest index used are never needed to read the
        // picture back.
        int used = 1;
        const std::size_t pixels =
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
        for (std::size_t i = 0; i < pixels; ++i)
            used = std::max(used, static_cast<int>(picture.pixels[i]) + 1);
        if (used > picture.colours) {
            std::snprintf(context.message, sizeof context.message,
                          "a pixel names colour %d of a palette of %d", used - 1, picture.colours);
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_color colours[256];
        for (int i = 0; i < used; ++i)
            colours[i] = {picture.palette[3 * i], picture.palette[3 * i + 1],
                          picture.palette[3 * i + 2]};
        png_set_PLTE(png, info, colours, used);
        // Indices are not magnitudes: a filter that subtracts neighbours
        // only spreads them, and trying each filter on every row is most of
        // the time libpng spends.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        rowBytes = static_cast<std::size_t>(picture.width);
    }
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, picture.pixels + static_cast<std::size_t>(y) * rowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<std::uint8_t> encodePicture(const Picture& picture, std::string& error) {
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0 ||
        (picture.palette && (picture.colours < 1 || picture.colours > 256))) {
        error = "no picture to encode";
        return {};
    }
    WriteContext context;
    std::vector<std::uint8_t> bytes;
    if (!encode(bytes, picture, context)) {
        error = context.message;
        return {};
    }
    return bytes;
}

bool writeFile(const std::filesystem::path& path, const Picture& picture, std::string& error) {
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) {
        error = path.string() + ": no picture to write";
        return false;
    }
    const std::vector<std::uint8_t> bytes = encodePicture(picture, error);
    if (bytes.empty()) {
        error = path.string() + ": " + error;
        return false;
    }
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        error = path.string() + ": " + std::strerror(errno);
        // A half-written picture helps nobody; a device is left alone.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

}  // namespace

bool writePng(const std::filesystem::path& path, const std::uint8_t* rgb, int width, int height,
              std::string& error) {
    return writeFile(path, {.pixels = rgb, .width = width, .height = height}, error);
}

bool writeIndexedPng(const std::filesystem::path& path, const std::uint8_t* pixels,
                     const std::uint8_t* palette, int colours, int width, int height,
                     std::string& error) {
    if (!palette) {
        error = path.string() + ": no palette to write";
        return false;
    }
    return writeFile(path,
                     {.pixels = pixels,
                      .width = width,
                      .height = height,
                      .palette = palette,
                      .colours = colours},
                     error);
}

std::vector<std::uint8_t> encodePngRgb(const std::uint8_t* rgb, int width, int height,
                                       std::string& error) {
    return encodePicture({.pixels = rgb, .width = width, .height = height}, error);
}

std::vector<std::uint8_t> encodePngIndexed(const std::uint8_t* pixels, const std::uint8_t* palette,
                                           int colours, int width, int height, std::string& error) {
    if (!palette) {
        error = "no palette to encode";
        return {};
    }
    return encodePicture({.pixels = pixels,
                          .width = width,
                          .height = height,
                          .palette = palette,
                          .colours = colours},
                         error);
}

std::vector<std::uint8_t> encodePngRgba(const std::uint8_t* rgba, int width, int height,
                                        std::string& error) {
    if (!rgba || width <= 0 || height <= 0) {
        error = "no picture to encode";
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // First the size the file needs, then the file.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba, 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return {};
    }
    // The second call stores the number of bytes it really wrote in size, so the vector is cut to
    // that.
    bytes.resize(size);
    return bytes;
}

}  // namespace zarkon
