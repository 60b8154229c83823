// The game's files in the browser: the data root (pictures, fonts, sprites)
// comes with the page, read only; the user root, where the game writes, is
// kept by the page in the browser's storage. After every save the page is
// told which files were written, so that it stores each of them whole (the
// two files of a pair together).
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/game_files/game_directory.h"

namespace zarkon {

class SaveDirectory : public GameDirectory {
public:
    using Saved = std::function<void(std::span<const std::string_view> names)>;

    SaveDirectory(std::filesystem::path dataRoot, std::filesystem::path userRoot, Saved saved)
        : GameDirectory(std::move(dataRoot), std::move(userRoot)), saved_(std::move(saved)) {}

    bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes) override;
    bool writeFilePair(std::string_view firstName, std::span<const std::uint8_t> firstBytes,
                       std::string_view secondName,
                       std::span<const std::uint8_t> secondBytes) override;

private:
    Saved saved_;
};

}  // namespace zarkon
