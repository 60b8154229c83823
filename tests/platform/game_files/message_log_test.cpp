/*
 * Three tests point a MessageLog at a scratch directory and compare the file it leaves with the
 * text it was given. Text reaches the log through PlayerMessage while a ListeningToMessages is
 * alive, or by calling heard() directly. Some checks read the file while the log still exists, so
 * the text must be on disk when the call returns.
 */
#include "platform/game_files/message_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/faulty_directory.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::FaultyDirectory;

// A log that does not exist reads as an empty string, just like an empty one, so a test that cares
// about the difference asks fs::exists.
std::string logIn(const fs::path& dir) {
    std::ifstream in(dir / kMessageLogFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MessageLog, EachRunKeepsItsOwnMessagesFromItsFirstLine) {
    testing::ScratchDirectory scratch("log");
    const fs::path saves = scratch.path() / "saves";
    GameDirectory files(scratch.path(), saves);
    {
        // The unnamed stream closes at the end of the statement, so this file is complete before
        // the log is made.
        std::ofstream(scratch.path() / kMessageLogFile)
            << "a log in the data root is not this run's\n";
        MessageLog log(files, "zarkon 1.2.3 (build abc)");
        EXPECT_EQ(logIn(saves), "zarkon 1.2.3 (build abc)\n");  // the player's directory is made
        const ListeningToMessages hearing(log);
        ::testing::internal::CaptureStderr();
        PlayerMessage() << "speed.dat holds 3 bytes";
        PlayerMessage(PlayerMessage::Stream::output) << "screenshot saved as a.png";
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(logIn(saves),
              "zarkon 1.2.3 (build abc)\nzarkon: speed.dat holds 3 bytes\n"
              "zarkon: screenshot saved as a.png\n");
    // The next run begins anew.
    MessageLog next(files, "zarkon 1.2.3 (build abc)");
    EXPECT_EQ(logIn(saves), "zarkon 1.2.3 (build abc)\n");
}

TEST(MessageLog, StopsAtItsLimitAndSaysSo) {
    testing::ScratchDirectory scratch("log");
    GameDirectory files(scratch.path());
    MessageLog log(files, "zarkon");
    const std::string line(1000, 'x');
    for (int i = 0; i < 100; ++i) log.heard(PlayerMessage::Stream::error, line, "");
    log.heard(PlayerMessage::Stream::error, "zarkon: after the end", "");
    const std::string kept = logIn(scratch.path());
    EXPECT_EQ(kept, log.text());
    EXPECT_LE(kept.size(), kMessageLogLimit);
    // A line costs 1001 bytes with its line break and the closing notice 55. A log that stops when
    // those 1056 no longer fit stays inside the 1100 allowed.
    EXPECT_GT(kept.size(), kMessageLogLimit - 1100);
    EXPECT_TRUE(kept.ends_with("zarkon: (the log is full: later messages are not kept)\n")) << kept;
    EXPECT_EQ(kept.find("after the end"), std::string::npos);
}

TEST(MessageLog, AFailedSaveIsSaidOnceAndTheGameGoesOn) {
    testing::ScratchDirectory scratch("log");
    FaultyDirectory files(scratch.path());
    files.fault = FaultyDirectory::Fault::diskFull;
    ::testing::internal::CaptureStderr();
    MessageLog log(files, "zarkon");
    log.heard(PlayerMessage::Stream::error, "zarkon: one", "");
    log.heard(PlayerMessage::Stream::error, "zarkon: two", "");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Equality, not a search: the fault is set before the constructor and both heard() calls, yet
    // just one line may come out.
    EXPECT_EQ(err, "zarkon: could not save " + (scratch.path() / "zarkon.log").string() + ": " +
                       std::make_error_code(std::errc::no_space_on_device).message() +
                       " (the previous file is unchanged)\n");
    EXPECT_FALSE(fs::exists(scratch.path() / kMessageLogFile));
}

}  // namespace
}  // namespace zarkon
