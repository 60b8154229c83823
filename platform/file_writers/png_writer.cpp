#include "platform/file_writers/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/os/os.h"

namespace zarkon {
namespace {

// libpng reports faults through this; it must not return, so it jumps back
// to writePng with the message kept.
struct WriteContext {
    std::jmp_buf jump;
    char message[256] = {};
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message);
    std::longjmp(context->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Runs libpng's part of the write. Kept apart from writePng so that no object
// with a destructor lives in the frame that longjmp leaves.
bool encode(std::vector<std::uint8_t>& file, const std::uint8_t* rgb, int width, int height,
            WriteContext& context) {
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::filesystem::path& path, const std::uint8_t* rgb, int width, int height,
              std::string& error) {
    if (!rgb || width <= 0 || height <= 0) {
        error = path.string() + ": no picture to write";
        return false;
    }
    const std::vector<std::uint8_t> bytes = encodePngRgb(rgb, width, height, error);
    if (bytes.empty()) {
        error = path.string() + ": " + error;
        return false;
    }
    // A new file put in the path's place: a link or a second name planted
    // there is replaced, never written through.
    os::NewFile file;
    std::string why;
    std::error_code ec;
    if (!file.create(path, why)) {
        error = path.string() + ": " + why;
        return false;
    }
    if (!file.write(bytes, ec)) {
        error = path.string() + ": cannot be written: " + ec.message();
        return false;  // the half-written picture goes with `file`
    }
    if (!file.commit(why)) {
        error = path.string() + ": " + why;
        return false;
    }
    return true;
}

std::vector<std::uint8_t> encodePngRgb(const std::uint8_t* rgb, int width, int height,
                                       std::string& error) {
    if (!rgb || width <= 0 || height <= 0) {
        error = "no picture to encode";
        return {};
    }
    WriteContext context;
    std::vector<std::uint8_t> bytes;
    if (!encode(bytes, rgb, width, height, context)) {
        error = context.message;
        return {};
    }
    return bytes;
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
    bytes.resize(size);
    return bytes;
}

}  // namespace zarkon
