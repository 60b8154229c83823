#include "platform/os/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/scratch_directory.h"
#include "tests/support/unprivileged.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using Outcome = FileRead::Outcome;

class RegularFileTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"read"};
    void SetUp() override {
        root = scratch.path();
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }

    void putBytes(const fs::path& file, std::size_t count) {
        std::ofstream(file, std::ios::binary) << std::string(count, 'z');
    }
    fs::path root;
};

TEST_F(RegularFileTest, ReadsPlainFilesAndLinksToThemUpToTheLimit) {
    putBytes(root / "small", 100);
    fs::create_symlink(root / "small", root / "link");
    putBytes(root / "exact", 1024);
    putBytes(root / "empty", 0);
    for (const char* name : {"small", "link"}) {
        const FileRead read = readRegularFile(root / name, 1024);
        EXPECT_EQ(read.outcome, Outcome::read) << name;
        EXPECT_EQ(read.bytes.size(), 100u) << name;
    }
    EXPECT_EQ(readRegularFile(root / "exact", 1024).bytes.size(), 1024u);
    EXPECT_TRUE(readRegularFile(root / "empty", 1024));
    EXPECT_EQ(readRegularFile(root / "nothing", 1024).outcome, Outcome::missing);
    // A file that says it is empty but is not (as under /proc) still stops at the limit.
    EXPECT_TRUE(readRegularFile("/proc/self/status", 1 << 20));
    EXPECT_EQ(readRegularFile("/proc/self/status", 16).outcome, Outcome::unusable);
}

// Everything that can stand where a game file should be, and is none.
TEST_F(RegularFileTest, AnythingButAPlainFileOfItsSizeIsUnusableWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "is a FIFO"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a device"},
        {"link to nothing", [](const fs::path& p) { fs::create_symlink("/nonexistent/x", p); },
         "link to a file that does not exist"},
        {"one byte too many", [this](const fs::path& p) { putBytes(p, 1025); },
         "larger than the 1024 bytes"},
        {"50 MB",
         [](const fs::path& p) {
             std::ofstream{p};
             fs::resize_file(p, 50'000'000);
         },
         "larger than the 1024 bytes"},
    };
    for (const Case& c : cases) {
        const fs::path file = root / "game.dat";
        fs::remove_all(file);
        c.make(file);
        const FileRead read = readRegularFile(file, 1024);
        EXPECT_EQ(read.outcome, Outcome::unusable) << c.what;
        EXPECT_TRUE(read.bytes.empty()) << c.what;
        EXPECT_NE(read.problem().find(file.string() + " "), std::string::npos) << c.what;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.what << ": " << read.reason;
    }
}

TEST_F(RegularFileTest, AFileTheUserMayNotReadIsUnusableNotMissing) {
    const fs::path file = root / "locked.dat";
    putBytes(file, 10);
    ::chmod(file.c_str(), 0);
    const std::string seen = testing::asUnprivilegedUser([&] {
        const FileRead read = readRegularFile(file, 1024);
        return std::to_string(static_cast<int>(read.outcome)) + " " + read.reason;
    });
    EXPECT_EQ(seen, std::to_string(static_cast<int>(Outcome::unusable)) +
                        " cannot be opened: Permission denied");
}

}  // namespace
}  // namespace zarkon
