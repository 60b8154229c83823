// The program's command line as a player or a packager meets it: every
// option described by --help, the version, and where the player's files go
// when the game is not played in place.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/game_data.h"
#include "tests/support/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zarkon {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out, err;
};

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommandLineTest : public ::testing::Test {
protected:
    testing::ScratchDirectory directory{"cli"};

    // Runs the program from the scratch directory, standard output and error apart.
    Outcome run(const std::string& args) const {
        const std::string command = "cd '" + scratch.string() + "' && '" + ZARKON_PROGRAM + "' " +
                                    args + " >'" + (scratch / "out").string() + "' 2>'" +
                                    (scratch / "err").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(scratch / "out"),
                slurp(scratch / "err")};
    }

    fs::path scratch = directory.path();
};

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
    const Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    // Every option is described in the list of options.
    const auto from = help.out.find("Options:\n");
    ASSERT_NE(from, std::string::npos);
    const std::string options = help.out.substr(from, help.out.find("\n\n", from) - from);
    for (const char* option :
         {"--dir", "--savedir", "--record", "--replay", "--final-shot", "--headless", "--script",
          "--epoch", "--shots", "--audio-out", "--max-seconds", "--help", "--version"})
        EXPECT_NE(options.find(std::string(" ") + option + " "), std::string::npos) << option;
    EXPECT_EQ(run("-h").out, help.out);
    // Help wins over the rest of the line, even a line that is wrong.
    EXPECT_EQ(run("--headless --help").code, 0);

    const Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    // The project's version and the date of its section in NEWS.md.
    EXPECT_EQ(version.out.rfind("zarkon " ZARKON_VERSION " (build ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("\nReleased on " ZARKON_RELEASE_DATE ".\n"), std::string::npos)
        << version.out;
    EXPECT_EQ(version.err, "");
}

// The build's own data with --savedir: the speed chosen is saved there and
// the build's game directory keeps what it had.
TEST_F(CommandLineTest, SavedirTakesThePlayersFilesAndTheStartUpLineNamesBothRoots) {
    const fs::path gameDir = ZARKON_GAME_DIR;
    ASSERT_TRUE(testing::gameDataBuilt());
    const bool hadSpeed = fs::exists(gameDir / "speed.dat");
    const std::string speedBefore = hadSpeed ? slurp(gameDir / "speed.dat") : "";
    std::ofstream(scratch / "speed.txt")
        << "wait 4500\ntap F9\nwait 100\ntap Up\nwait 100\ntap Enter\nwait 2000\n";

    const fs::path saves = scratch / "saves" / "zarkon";
    const Outcome o = run("--headless --script speed.txt --savedir '" + saves.string() + "'");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("game data from " + gameDir.string() + ", saves in " + saves.string()),
              std::string::npos)
        << o.err;
    EXPECT_EQ(slurp(saves / "speed.dat").size(), 2u);
    EXPECT_EQ(fs::status(saves).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::exists(gameDir / "speed.dat"), hadSpeed);
    if (hadSpeed) {
        EXPECT_EQ(slurp(gameDir / "speed.dat"), speedBefore);
    }
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

TEST_F(CommandLineTest, AnEpochTooLargeForTheClockIsRefusedBeforeAnyCast) {
    for (const char* epoch : {"1e300", "nan", "inf"}) {
        const Outcome o = run(std::string("--headless --script x --epoch ") + epoch);
        EXPECT_EQ(o.code, 2) << epoch;
        EXPECT_EQ(o.err.rfind(std::string("zarkon: --epoch: a whole number 0..2147483647, not \"") +
                                  epoch + "\"\n",
                              0),
                  0u)
            << o.err;
    }
}

TEST_F(CommandLineTest, AnEmptyDirectoryNameIsRefusedByItsOption) {
    for (const char* option : {"--dir", "--savedir", "--replay", "--record"}) {
        const Outcome o = run(std::string(option) + " ''");
        EXPECT_EQ(o.code, 2) << option;
        EXPECT_EQ(
            o.err.rfind("zarkon: " + std::string(option) + " needs a name, not an empty one\n", 0),
            0u)
            << o.err;
    }
}

}  // namespace
}  // namespace zarkon
