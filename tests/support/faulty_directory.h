// A game directory whose saves fail at a chosen step, for the tests of what
// the game does when a file cannot be written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/game_files/game_directory.h"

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

// The faults a save can meet on the way to the disk, for the tests of what
// the game does when a file cannot be written.
inline constexpr FaultyDirectory::Fault kSaveFaults[] = {FaultyDirectory::Fault::diskFull,
                                                         FaultyDirectory::Fault::beforeRename};

inline const char* faultName(FaultyDirectory::Fault fault) {
    switch (fault) {
        case FaultyDirectory::Fault::diskFull:
            return "disk full";
        case FaultyDirectory::Fault::beforeRename:
            return "rename fails";
        case FaultyDirectory::Fault::readOnly:
            return "read-only";
        case FaultyDirectory::Fault::none:
            break;
    }
    return "no fault";
}

// Nothing but the named files: a failed save leaves no temporary behind.
inline ::testing::AssertionResult holdsOnly(const std::filesystem::path& dir,
                                            std::vector<std::string> names) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    if (found == names) return ::testing::AssertionSuccess();
    std::string list;
    for (const auto& f : found) list += " " + f;
    return ::testing::AssertionFailure() << "the directory holds" << list;
}

// The screens' and the high-score table's game directory: the real save
// path, with a fault that can be put into either of its steps (a full disk while the temporary file
// is written, or a rename that never happens). Every save that reaches the disk is counted.
class TestDirectory : public FaultyDirectory {
public:
    using FaultyDirectory::FaultyDirectory;
    int writes = 0;

protected:
    bool writeTemporary(const std::filesystem::path& temp, std::span<const std::uint8_t> bytes,
                        std::error_code& error) override {
        ++writes;
        return FaultyDirectory::writeTemporary(temp, bytes, error);
    }
};

// A game directory that reports each step of its saves (before the step is
// taken) and the moment it starts to wait for another game's turn, so that a
// test can make two games meet at any step.
class SteppingDirectory : public GameDirectory {
public:
    using GameDirectory::GameDirectory;
    std::function<void(int step)> beforeStep;  // steps counted from 1 over the run
    std::function<void()> onWaiting;
    int steps = 0;
    void waitAtMost(std::uint32_t millis) { turnWaitMillis_ = millis; }

protected:
    bool writeTemporary(const std::filesystem::path& temp, std::span<const std::uint8_t> bytes,
                        std::error_code& error) override {
        step();
        return GameDirectory::writeTemporary(temp, bytes, error);
    }
    bool replace(const std::filesystem::path& temp, const std::filesystem::path& target,
                 std::error_code& error) override {
        step();
        return GameDirectory::replace(temp, target, error);
    }
    bool keepCopy(const std::filesystem::path& original, const std::filesystem::path& copy,
                  std::error_code& error) override {
        step();
        return GameDirectory::keepCopy(original, copy, error);
    }
    bool removeFile(const std::filesystem::path& file, std::error_code& error) override {
        step();
        return GameDirectory::removeFile(file, error);
    }
    void waitingForTurn() override {
        if (onWaiting) onWaiting();
    }

private:
    void step() {
        ++steps;
        if (beforeStep) beforeStep(steps);
    }
};

}  // namespace zarkon::testing
