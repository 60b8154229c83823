// A game directory whose saves fail at a chosen step, for the tests of what
// the game does when a file cannot be written.
#pragma once

#include <filesystem>
#include <span>
#include <system_error>

#include "platform/game_directory.h"

namespace zarkon::testing {

class FaultyDirectory : public GameDirectory {
public:
    enum class Fault {
        none,
        diskFull,      // the disk fills while the new file is written
        beforeRename,  // the new file is written but never put in place
        readOnly,      // the directory takes no new files
    };
    using GameDirectory::GameDirectory;
    Fault fault = Fault::none;

protected:
    bool writeTemporary(const std::filesystem::path& temp, std::span<const std::uint8_t> bytes,
                        std::error_code& error) override {
        switch (fault) {
            case Fault::diskFull:
                // Half the file reaches the disk, then there is no room for the rest.
                GameDirectory::writeTemporary(temp, bytes.first(bytes.size() / 2), error);
                error = std::make_error_code(std::errc::no_space_on_device);
                return false;
            case Fault::readOnly:
                error = std::make_error_code(std::errc::read_only_file_system);
                return false;
            default:
                return GameDirectory::writeTemporary(temp, bytes, error);
        }
    }
    bool replace(const std::filesystem::path& temp, const std::filesystem::path& target,
                 std::error_code& error) override {
        if (fault != Fault::beforeRename) return GameDirectory::replace(temp, target, error);
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
};

}  // namespace zarkon::testing
