// The player's directory cannot be made or used: one line names it and why,
// the game plays a whole game with its own data and exits normally; HOME is
// never made, nor a directory at the top of the file system.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/game_data.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;

// A game from the menu to its end (Escape), then EXIT TO DOS.
constexpr const char* kWholeGame =
    "wait 4500\ntap Enter\nwait 6000\ntap Escape\nwait 3000\n"
    "tap Space\nwait 1500\ntap Up\nwait 50\ntap Enter\nwait 2000\n";

struct Case {
    const char* what;
    std::string environment;  // before the program, as `env` takes it
    std::string expected;     // in the one line
    bool unprivileged = false;
};

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BrokenUserRoot, OneLineAndTheGamePlaysOnWithoutSaving) {
    ASSERT_TRUE(testing::gameDataBuilt());
    const testing::ScratchDirectory scratch{"user-root"};
    const fs::path base = scratch.path();
    fs::create_directories(base / "data");
    for (const auto& entry : fs::directory_iterator(ZARKON_GAME_DIR)) {
        const auto file = entry.path().filename().string();
        if (file.ends_with(".zkn") || file == "zarkon.dat")
            fs::copy_file(entry.path(), base / "data" / file);
    }
    std::ofstream(base / "script.txt") << kWholeGame;
    std::ofstream(base / "plain-file") << "x";
    fs::create_directories(base / "rootowned" / "zarkon");
    ::chmod((base / "rootowned" / "zarkon").c_str(), 0700);  // left by a run with sudo
    fs::permissions(base, fs::perms::all);
    const bool asRoot = ::geteuid() == 0;
    const bool topIsFree = !fs::exists("/.local");

    std::vector<Case> cases = {
        {"XDG_DATA_HOME names a plain file", "XDG_DATA_HOME=" + (base / "plain-file").string(),
         (base / "plain-file" / "zarkon").string() + " cannot be used: Not a directory"},
        {"a name too long", "XDG_DATA_HOME=" + base.string() + "/" + std::string(300, 'n'),
         "cannot be used: File name too long"},
        {"HOME that is not there", "HOME=" + (base / "no-home").string() + " XDG_DATA_HOME=",
         "nowhere to save (no home directory"},
    };
    if (asRoot) {
        cases.push_back(
            {"a user root left to root", "XDG_DATA_HOME=" + (base / "rootowned").string(),
             (base / "rootowned" / "zarkon").string() + " cannot be used: Permission denied",
             true});
        if (topIsFree)
            cases.push_back({"HOME=/ as root", "HOME=/ XDG_DATA_HOME=",
                             "/.local would be a directory at the top of the file system", false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = base / "out.txt";
        const std::string prefix =
            c.unprivileged ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        const std::string command = "cd '" + (base / "data").string() + "' && " + prefix + "env " +
                                    c.environment + " '" + ZARKON_PROGRAM +
                                    "' --headless --script '" + (base / "script.txt").string() +
                                    "' > '" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string said = slurp(out);
        ASSERT_TRUE(WIFEXITED(status)) << said;
        EXPECT_EQ(WEXITSTATUS(status), 0) << said;
        EXPECT_NE(said.find(c.expected), std::string::npos) << said;
        // One line about it, and no other.
        int lines = 0;
        for (char ch : said) lines += ch == '\n';
        EXPECT_LE(lines, 2) << said;  // the roots' line, and the one about the user root
        EXPECT_EQ(said.find("zarkon.dat"), std::string::npos) << said;
    }
    EXPECT_FALSE(fs::exists(base / "no-home"));
    if (asRoot && topIsFree) {
        EXPECT_FALSE(fs::exists("/.local"));
        std::error_code ec;
        fs::remove_all("/.local", ec);
    }
}

}  // namespace
}  // namespace zarkon
