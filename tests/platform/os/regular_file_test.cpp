/*
 * Checks how files are read whole up to a size limit, and how refusals are reported. The fixture's
 * tests place real files, links, directories and a FIFO in a scratch directory and compare the
 * outcome and reason from readRegularFile. The ReadToLimit test drives the underlying loop with a
 * scripted source, so that sizes can be misreported and reads can fail on demand. The last test
 * swaps a path after its directory was opened, to show that judging and reading both stay with the
 * opened one.
 */
#include "platform/os/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/plain_file_reader.h"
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
        // Mode 0755 lets users other than the owner reach the files inside. Without it the
        // locked-file test could be refused at the directory and not at the file.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }

    void putBytes(const fs::path& file, std::size_t count) {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // a test reads them. A count of 0 still creates the file.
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
    // The limit is inclusive: 1024 bytes pass here, and 1025 are refused in the next test.
    EXPECT_EQ(readRegularFile(root / "exact", 1024).bytes.size(), 1024u);
    // An empty file converts to true, so success means that the file was read, not that it had
    // bytes.
    EXPECT_TRUE(readRegularFile(root / "empty", 1024));
    EXPECT_EQ(readRegularFile(root / "nothing", 1024).outcome, Outcome::missing);
    // A file that says it is empty but is not (as under /proc) still stops at the limit.
    EXPECT_TRUE(readRegularFile("/proc/self/status", 1 << 20));
    // Crossing the limit refuses the file; it does not return the first 16 bytes.
    EXPECT_EQ(readRegularFile("/proc/self/status", 16).outcome, Outcome::unusable);
}

// Everything that can stand where a game file should be, and is none.
TEST_F(RegularFileTest, AnythingButAPlainFileOfItsSizeIsUnusableWithItsReason) {
    // Each make puts one kind of thing at the given path, and reason is a part of the text
    // expected for it.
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
             // The file must exist before resize_file can extend it, which saves writing 50
             // million bytes.
             std::ofstream{p};
             fs::resize_file(p, 50'000'000);
         },
         "larger than the 1024 bytes"},
    };
    for (const Case& c : cases) {
        const fs::path file = root / "game.dat";
        // All cases share one path. remove_all clears a directory as well as a file, and removes a
        // link without touching its target.
        fs::remove_all(file);
        c.make(file);
        // An ordinary blocking open of a FIFO without a writer would hang, and /dev/zero never
        // ends, so returning at all is part of what is tested.
        const FileRead read = readRegularFile(file, 1024);
        EXPECT_EQ(read.outcome, Outcome::unusable) << c.what;
        EXPECT_TRUE(read.bytes.empty()) << c.what;
        // The message must name the full path, followed by a space and the rest of the text.
        EXPECT_NE(read.problem().find(file.string() + " "), std::string::npos) << c.what;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.what << ": " << read.reason;
    }
}

TEST_F(RegularFileTest, AFileTheUserMayNotReadIsUnusableNotMissing) {
    const fs::path file = root / "locked.dat";
    putBytes(file, 10);
    ::chmod(file.c_str(), 0);
    // Root can read a file even with mode 0, so the read must run without privileges. The
    // outcome's number and the reason come back joined in one string.
    const std::string seen = testing::asUnprivilegedUser([&] {
        const FileRead read = readRegularFile(file, 1024);
        return std::to_string(static_cast<int>(read.outcome)) + " " + read.reason;
    });
    EXPECT_EQ(seen, std::to_string(static_cast<int>(Outcome::unusable)) +
                        " cannot be opened: Permission denied");
}

// The one read loop every system's reader runs, over a file that gives its
// bytes a few at a time: the size the system said is only where it starts,
// and no read ever goes past the limit's one byte more.
TEST(ReadToLimit, ReadsToTheEndWhateverTheSizeSaidAndNeverPastTheLimit) {
    struct Case {
        const char* what;
        // saidSize is only the hint passed to the loop, fileBytes is what the source really holds,
        // and chunk is the most it gives in one call.
        std::size_t saidSize, fileBytes, chunk;
        bool failsAfterChunk;
        bool read;  // else refused, with `reason`
        std::string reason;
    };
    const std::size_t kLimit = 1024;
    const Case cases[] = {
        {"the size it said", 100, 100, 4096, false, true, ""},
        {"said empty, as files made on the fly", 0, 300, 7, false, true, ""},
        {"said empty, exactly the limit", 0, kLimit, 1, false, true, ""},
        {"grew past the limit while read", 10, kLimit + 50, 64, false, false,
         plain_file::tooLargeReason(kLimit)},
        {"shrank while read", 500, 20, 4096, false, true, ""},
        {"a read that failed", 100, 100, 30, true, false, "could not be read: broken"},
    };
    for (const Case& c : cases) {
        std::size_t given = 0, asked = 0;
        const plain_file::ReadSome readSome = [&](std::uint8_t* into, std::size_t room,
                                                  std::string& reason) -> std::ptrdiff_t {
            // The first call succeeds and the next one fails: in the last case 30 of 100 bytes
            // arrive before the -1.
            if (c.failsAfterChunk && given > 0) {
                reason = "could not be read: broken";
                return -1;
            }
            // Once everything is given the remainder is 0, and returning 0 marks the end of the
            // file. With 300 bytes in chunks of 7 and enough room, 42 calls give 294 bytes, the
            // next gives 6 and the one after that 0.
            const std::size_t n = std::min({room, c.chunk, c.fileBytes - given});
            // Each byte holds its own position modulo 256, so position 300 holds 44. A chunk of 7
            // that is lost or misplaced shows up in the comparison below.
            for (std::size_t i = 0; i < n; ++i) into[i] = static_cast<std::uint8_t>(given + i);
            given += n;
            asked += n;
            return static_cast<std::ptrdiff_t>(n);
        };
        std::vector<std::uint8_t> bytes;
        std::string reason;
        const bool read = plain_file::readToLimit(bytes, c.saidSize, kLimit, readSome, reason);
        EXPECT_EQ(read, c.read) << c.what << ": " << reason;
        // One byte past the limit is enough to prove a file too large. The growing case has 1074
        // bytes to give, yet at most 1025 may be taken.
        EXPECT_LE(asked, kLimit + 1) << c.what;
        if (c.read) {
            // The size is asserted first, so the loop below compares exactly the expected number
            // of bytes.
            ASSERT_EQ(bytes.size(), c.fileBytes) << c.what;
            for (std::size_t i = 0; i < bytes.size(); ++i)
                ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(i)) << c.what << " at " << i;
        } else {
            EXPECT_EQ(reason, c.reason) << c.what;
        }
    }
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// A directory is judged and read as the one that was opened: swapping its
// path for a link to another directory in between changes neither.
TEST(OpenDirectory, WhatIsReadIsInTheDirectoryThatWasJudged) {
    testing::ScratchDirectory scratch("opened");
    const std::filesystem::path mine = scratch.path() / "mine", other = scratch.path() / "other";
    std::filesystem::create_directory(mine);
    std::filesystem::create_directory(other);
    // Set explicitly because the umask affects the mode of a new directory. The two must differ,
    // 0700 against 0777, for the sharing checks to tell them apart.
    std::filesystem::permissions(mine, std::filesystem::perms::owner_all);
    std::filesystem::permissions(other, std::filesystem::perms::all);  // 0777
    // Both files have the same name, so only the content shows which directory was read.
    std::ofstream(mine / "speed.dat") << "mine";
    std::ofstream(other / "speed.dat") << "other";

    const os::Player player = os::currentPlayer();
    // Opened before the swap below; this object has to keep referring to the directory itself and
    // not to its path.
    const os::OpenDirectory opened(mine);
    std::string why;
    EXPECT_FALSE(opened.isShared(player, why)) << why;
    // The path now leads to the other directory.
    std::filesystem::rename(mine, scratch.path() / "moved");
    std::filesystem::create_directory_symlink(other, mine);
    std::string nowWhy;
    // Judging by path now gives the opposite answer, which proves that the swap took effect and
    // that the next check means something.
    EXPECT_TRUE(os::isSharedDirectory(mine, player, nowWhy));
    EXPECT_FALSE(opened.isShared(player, why)) << why;
    const FileRead read = opened.read("speed.dat", 64, FileTrust::own, player.uid);
    ASSERT_TRUE(read) << read.reason;
    // Following the path again would have given "other".
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "mine");
}

}  // namespace
}  // namespace zarkon
