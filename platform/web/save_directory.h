// The game's files in the browser: the data root (pictures, fonts, sprites)
// comes with the page, read only; the user root, where the game writes, is
// kept by the page in the browser's storage. After every save the page is
// told, so that it stores the user root again.
#pragma once

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/game_files/game_directory.h"

namespace zarkon {

class SaveDirectory : public GameDirectory {
public:
    SaveDirectory(std::filesystem::path dataRoot, std::filesystem::path userRoot,
                  std::function<void()> saved)
        : GameDirectory(std::move(dataRoot), std::move(userRoot)), saved_(std::move(saved)) {}

    bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes) override;
    bool writeFilePair(std::string_view firstName, std::span<const std::uint8_t> firstBytes,
                       std::string_view secondName,
                       std::span<const std::uint8_t> secondBytes) override;

private:
    std::function<void()> saved_;
};

}  // namespace zarkon
