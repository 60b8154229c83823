// The game directory of the browser: the data files (pictures, fonts,
// sprites) come with the page and are read only; the files the game writes
// live in the player's own directory, which the page keeps in the browser's
// storage. A file there wins over the same name among the data files.
// After every save the page is told, so that it can store the directory.
#pragma once

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/game_directory.h"

namespace zarkon {

class SaveDirectory : public GameDirectory {
public:
    SaveDirectory(std::filesystem::path dataRoot, std::filesystem::path userRoot,
                  std::function<void()> saved)
        : GameDirectory(std::move(userRoot)),
          data_(std::move(dataRoot)),
          saved_(std::move(saved)) {}

    FileRead readFile(std::string_view name, std::size_t maxBytes) const override;
    bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes) override;
    bool writeFilePair(std::string_view firstName, std::span<const std::uint8_t> firstBytes,
                       std::string_view secondName,
                       std::span<const std::uint8_t> secondBytes) override;

private:
    GameDirectory data_;
    std::function<void()> saved_;
};

}  // namespace zarkon
