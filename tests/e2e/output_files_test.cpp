// Every file a run writes at a path it is given (--record, --audio-out,
// --final-shot, the script's shots) is a new file in the path's place: a link
// or a second name that someone planted there is replaced, and the file it
// leads to keeps its bytes, in a directory anyone may write to with or
// without the sticky bit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/game_data.h"
#include "tests/support/program_runner.h"
#include "tests/support/screenshot_checks.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::ProgramRun;

struct Output {
    const char* option;
    const char* name;  // the file at the path
    // Whether what stands at the path is the whole file of its kind.
    bool (*whole)(const testing::Bytes&);
};

std::uint32_t le32(const testing::Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

bool wholeRecording(const testing::Bytes& b) {
    const std::string text(b.begin(), b.end());
    return text.starts_with("zarkon-recording ") && text.ends_with(" end\n");
}

bool wholeWav(const testing::Bytes& b) {
    return b.size() > 44 && std::string(b.begin(), b.begin() + 4) == "RIFF" &&
           le32(b, 4) == b.size() - 8 && le32(b, 40) == b.size() - 44;
}

bool wholePng(const testing::Bytes& b) {
    static const std::string end("IEND\xAE\x42\x60\x82", 8);
    const std::string text(b.begin(), b.end());
    return text.starts_with("\x89PNG") && text.ends_with(end);
}

constexpr Output kOutputs[] = {
    {"--record", "game.rec", wholeRecording},
    {"--audio-out", "run.wav", wholeWav},
    {"--final-shot", "last.png", wholePng},
    {"--shots", "title.png", wholePng},  // `shot title` in the script
};

enum class Planted { symlink, hardLink };

TEST(OutputFiles, APlantedLinkIsReplacedNeverWrittenThrough) {
    ASSERT_TRUE(testing::gameDataBuilt());
    for (const mode_t mode : {mode_t{0777}, mode_t{01777}}) {
        for (const Planted planted : {Planted::symlink, Planted::hardLink}) {
            for (const Output& output : kOutputs) {
                const std::string where = std::string(output.option) + " in a " +
                                          (mode == 0777 ? "0777" : "1777") + " directory, " +
                                          (planted == Planted::symlink ? "symlink" : "hard link");
                ProgramRun run("planted-output");
                // The run's shots go to its shots directory.
                const bool shots = output.option == std::string("--shots");
                const fs::path shared = shots ? run.shotsDir() : run.root() / "shared";
                fs::create_directories(shared);
                ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
                // The player's own file elsewhere, that the link leads to.
                const fs::path victim = run.root() / "notes";
                std::ofstream(victim) << "the player's notes";
                const fs::path path = shared / output.name;
                if (planted == Planted::symlink)
                    fs::create_symlink(victim, path);
                else
                    fs::create_hard_link(victim, path);

                const int code = run.run(
                    "wait 500\nshot title\nwait 4000\ntap Up\nwait 100\ntap Enter\nwait 2000\n",
                    shots ? "" : std::string(output.option) + " '" + path.string() + "'");
                EXPECT_EQ(code, 0) << where << ": " << run.output();
                const auto kept = fileBytes(victim);
                EXPECT_EQ(std::string(kept.begin(), kept.end()), "the player's notes") << where;
                EXPECT_EQ(fs::hard_link_count(victim), 1u) << where;
                EXPECT_FALSE(fs::is_symlink(path)) << where;
                EXPECT_TRUE(output.whole(fileBytes(path))) << where << ": " << run.output();
                std::vector<std::string> others;
                for (const auto& entry : fs::directory_iterator(shared))
                    if (entry.path() != path) others.push_back(entry.path().filename().string());
                EXPECT_TRUE(others.empty()) << where << ": left " << others.front();
            }
        }
    }
}

}  // namespace
}  // namespace zarkon
