// The real program on a game directory where one of its files is something
// it cannot use: a directory, a FIFO, a link to /dev/zero, a file its user
// may not read, a 50 MB file. Each run ends by itself, says in one line
// which file and why, plays on as without the file (or, for zarkon.dat,
// stops with that reason), and loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/game_data.h"
#include "tests/support/program_runner.h"
#include "tests/support/screenshot_checks.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::fileBytes;
using testing::ProgramRun;
using testing::writeBytes;

enum class Kind { directory, fifo, deviceLink, unreadable, huge };

struct Case {
    std::string file;
    Kind kind;
};

std::string kindName(Kind kind) {
    switch (kind) {
        case Kind::directory:
            return "directory";
        case Kind::fifo:
            return "fifo";
        case Kind::deviceLink:
            return "devzero";
        case Kind::unreadable:
            return "mode000";
        case Kind::huge:
            return "50mb";
    }
    return "?";
}

std::string expectedReason(Kind kind) {
    switch (kind) {
        case Kind::directory:
            return "is a directory";
        case Kind::fifo:
            return "is a FIFO";
        case Kind::deviceLink:
            return "is a device";
        case Kind::unreadable:
            return "cannot be opened: Permission denied";
        case Kind::huge:
            return "is larger than";
    }
    return "?";
}

void makeUnusable(const fs::path& file, Kind kind) {
    fs::remove(file);
    switch (kind) {
        case Kind::directory:
            fs::create_directory(file);
            break;
        case Kind::fifo:
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
            break;
        case Kind::deviceLink:
            fs::create_symlink("/dev/zero", file);
            break;
        case Kind::unreadable:
            writeBytes(file, Bytes(16, 7));
            ::chmod(file.c_str(), 0);
            break;
        case Kind::huge:
            std::ofstream{file};
            fs::resize_file(file, 50'000'000);
            break;
    }
}

// What stands at a path, to see that the run left it as it was.
std::string describe(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return "nothing";
    std::ostringstream out;
    out << std::oct << info.st_mode << std::dec << " " << info.st_size;
    return out.str();
}

// The first level's picture is chosen by the random generator, which the
// clock seeds: a start time at which the first level shows each picture.
std::string epochFor(const std::string& file) {
    static const std::map<std::string, std::string> kEpochs = {
        {"5.zkn", "1000000018"}, {"6.zkn", "1000000001"}, {"7.zkn", "1000000003"},
        {"8.zkn", "1000000013"}, {"9.zkn", "1000000023"}, {"10.zkn", "1000000000"}};
    const auto found = kEpochs.find(file);
    return found == kEpochs.end() ? "1000000000" : found->second;
}

class UnusableFileTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(testing::gameDataBuilt()); }
};

TEST_P(UnusableFileTest, TheRunEndsSaysWhichFileAndWhyAndLosesNothing) {
    const Case c = GetParam();
    ProgramRun run(c.file + "-" + kindName(c.kind));
    // The four small files hold values that are not the defaults.
    writeBytes(run.gameDir() / "speed.dat", Bytes{30, 0});
    writeBytes(run.gameDir() / "config.dat", Bytes{0, 0});
    writeBytes(run.gameDir() / "score.dat", Bytes{0xF5, 1, 0x91, 1, 0x2D, 1, 0xC9, 0, 0x65, 0});
    const std::string names = "AAABBBCCCDDDEEE";
    writeBytes(run.gameDir() / "names.dat", Bytes(names.begin(), names.end()));
    std::map<std::string, Bytes> before;
    for (const auto& e : fs::directory_iterator(run.gameDir()))
        before[e.path().filename().string()] = fileBytes(e.path());
    before.erase(c.file);
    makeUnusable(run.gameDir() / c.file, c.kind);
    const std::string badBefore = describe(run.gameDir() / c.file);

    // Root reads any file: the unreadable one is tried by an ordinary user.
    std::string prefix = "timeout 60";
    if (c.kind == Kind::unreadable && ::geteuid() == 0) {
        prefix += " setpriv --reuid=65534 --regid=65534 --clear-groups";
        fs::permissions(run.shotsDir(), fs::perms::all);
    }
    run.epoch = epochFor(c.file);
    const int code = run.run(
        "wait 4500\nshot menu\n"
        "tap Enter\nwait 6000\nshot play\n"  // a game, past "Get ready"
        "tap Escape\nwait 1500\n"
        "tap Up\nwait 50\ntap Enter\nwait 2000\n",  // EXIT TO DOS
        "", prefix);
    const std::string out = run.output();

    const bool spritePack = c.file == "zarkon.dat";
    EXPECT_EQ(code, spritePack ? 1 : 0) << out;  // 124 would be a hang, 134 an abort
    EXPECT_EQ(out.find("terminate"), std::string::npos) << out;

    // One line names the file, with the reason.
    std::istringstream lines(out);
    int naming = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(c.file) == std::string::npos) continue;
        ++naming;
        EXPECT_NE(line.find(expectedReason(c.kind)), std::string::npos) << line;
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.rfind("zarkon: ", 0), 0u) << line;
    }
    EXPECT_EQ(naming, 1) << out;

    if (!spritePack) {
        EXPECT_TRUE(fs::exists(run.shot("menu")));
        EXPECT_TRUE(fs::exists(run.shot("play"))) << "the game played on";
    }
    // Nothing lost: the other files as they were, the bad one still there.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(fileBytes(run.gameDir() / name), bytes) << name;
    EXPECT_EQ(describe(run.gameDir() / c.file), badBefore);
    ::chmod((run.gameDir() / c.file).c_str(), 0644);
}

std::vector<Case> everyFileAndKind() {
    std::vector<std::string> files = {"1.zkn",     "2.zkn",     "zarkon.dat", "speed.dat",
                                      "score.dat", "names.dat", "config.dat"};
    for (int n = 3; n <= 10; ++n) files.push_back(std::to_string(n) + ".zkn");
    std::vector<Case> cases;
    for (const auto& file : files)
        for (Kind kind :
             {Kind::directory, Kind::fifo, Kind::deviceLink, Kind::unreadable, Kind::huge})
            cases.push_back({file, kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryGameFile, UnusableFileTest, ::testing::ValuesIn(everyFileAndKind()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.file + "_" + kindName(info.param.kind);
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace zarkon
