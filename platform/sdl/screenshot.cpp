#include "platform/sdl/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file_writers/png_writer.h"
#include "platform/host_common/display.h"
#include "platform/os/os.h"
#include "platform/sdl/sdl_video.h"

namespace zarkon {

namespace {

constexpr int kLastNumber = 99999;

std::filesystem::path shotPath(const std::filesystem::path& dir, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "zarkon-%04d.png", number);
    return dir / name;
}

// The number in a shot's file name; 0 for any other name.
int shotNumber(std::string_view name) {
    constexpr std::string_view prefix = "zarkon-", suffix = ".png";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
    const std::string_view digits = name.substr(
        prefix.size(), name.size() - std::min(name.size(), prefix.size() + suffix.size()));
    if (digits.empty() || digits.size() > 5) return 0;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

std::filesystem::path nextScreenshotPath(const std::filesystem::path& dir) {
    int highest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        highest = std::max(highest, shotNumber(it->path().filename().string()));
    }
    for (int number = highest + 1; number <= kLastNumber; ++number) {
        std::filesystem::path path = shotPath(dir, number);
        // Anything at that name, even a broken link, keeps its name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
    }
    return {};
}

bool saveScreenshot(const std::filesystem::path& dir, const std::uint8_t* videoMemory,
                    const std::uint8_t* dac, std::filesystem::path& written, std::string& error) {
    const auto palette = dacPalette(dac);
    const std::vector<std::uint8_t> png =
        encodePngIndexed(videoMemory, palette.data(), 256, kDisplayWidth, kDisplayHeight, error);
    if (png.empty()) return false;
    // Each shot is a new file under the next free number, never written
    // through a link nor over anything that stands there: in a directory
    // other users can write to, one may plant a name just before it is taken.
    for (std::filesystem::path path = nextScreenshotPath(dir); !path.empty();
         path = nextScreenshotPath(dir)) {
        std::error_code ec;
        if (os::writeNewFile(path, png, ec)) {
            written = path;
            return true;
        }
        if (ec == std::errc::file_exists) continue;
        error = path.string() + ": " + ec.message();
        // What was made of it is ours: no half-written shot is left behind.
        std::error_code ignored;
        if (os::entryKind(path) == os::EntryKind::plainFile) os::removeEntry(path, ignored);
        return false;
    }
    error = "no free screenshot name left in " + dir.string();
    return false;
}

}  // namespace zarkon
