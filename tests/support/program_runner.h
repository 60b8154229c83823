// Runs the real program headless with a script in a scratch game directory,
// for end-to-end tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace zarkon::testing {

class ProgramRun {
public:
    // A fresh game directory holding copies of the built data files.
    explicit ProgramRun(const std::string& name) {
        namespace fs = std::filesystem;
        root_ = newScratchPath("e2e-" + name);
        fs::create_directories(gameDir());
        fs::create_directories(shotsDir());
        for (const auto& entry : fs::directory_iterator(ZARKON_GAME_DIR)) {
            const auto file = entry.path().filename().string();
            if (file.ends_with(".zkn") || file == "zarkon.dat")
                fs::copy_file(entry.path(), gameDir() / file);
        }
    }
    ~ProgramRun() {
        std::error_code ec;
        if (std::getenv("ZARKON_KEEP_E2E") == nullptr) std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path gameDir() const { return root_ / "game"; }
    std::filesystem::path shotsDir() const { return root_ / "shots"; }
    std::filesystem::path shot(const std::string& name) const {
        return shotsDir() / (name + ".png");
    }
    std::filesystem::path root() const { return root_; }

    // The clock at the start, in seconds since 1970: the rocks and every
    // random choice of the run follow from it.
    std::string epoch = "1000000000";

    // Writes the script and runs the program on it; returns its exit code.
    // `commandPrefix` goes before the program on the command line (e.g. a
    // tool that runs it as another user).
    int run(const std::string& script, const std::string& extraArgs = "",
            const std::string& commandPrefix = "") {
        const auto scriptPath = root_ / "script.txt";
        std::ofstream(scriptPath) << script;
        const std::string command =
            commandPrefix + (commandPrefix.empty() ? "" : " ") + "'" + ZARKON_PROGRAM +
            "' --headless --script '" + scriptPath.string() + "' --dir '" + gameDir().string() +
            "' --shots '" + shotsDir().string() + "' --epoch " + epoch + " " + extraArgs + " > '" +
            (root_ / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output() const {
        std::ifstream in(root_ / "out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path root_;
};

}  // namespace zarkon::testing
