// The real program started on a game directory that a killed save left
// behind: a committed pair is put in place, an uncommitted or undone one is
// thrown away, and none of the save's files are left.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/game_files/pair_commit.h"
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

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The killed save's pid is in use again (after a reboot, pid 1): its mark's
// lock is free, so the save is finished all the same, and the next high
// score is saved.
TEST(InterruptedSave, AMarkWhosePidCameRoundAgainIsFinishedAndTheNextScoreSaved) {
    ASSERT_TRUE(testing::gameDataBuilt());
    ProgramRun run("pid-reused");
    const fs::path game = run.gameDir();
    const long reused = 1;
    const std::string pid = std::to_string(reused);
    const Bytes oldNames = textBytes("AAABBBCCCDDDEEE"), newNames = textBytes("xyzAAABBBCCCDDD");
    const Bytes oldScore = Bytes(10, 0);
    writeBytes(game / "names.dat", newNames);
    writeBytes(game / (".names.dat.old" + pid), oldNames);
    writeBytes(game / "score.dat", oldScore);
    writeBytes(game / (".score.dat.tmp" + pid), oldScore);
    const std::string mark = pairMarkText({reused, "names.dat", "score.dat", true});
    writeBytes(game / std::string(kPairCommitMark), textBytes(mark));

    // A game with a score of 0 enters the table of zeros: "abc".
    ASSERT_EQ(run.run("wait 4500\ntap Enter\nwait 6000\ntap Escape\nwait 1500\n"
                      "type abc\nwait 1500\ntap Space\nwait 1500\n"
                      "tap Up\nwait 50\ntap Enter\nwait 2000\n"),
              0)
        << run.output();
    EXPECT_NE(run.output().find("an interrupted save of names.dat and score.dat was finished"),
              std::string::npos)
        << run.output();
    EXPECT_EQ(run.output().find("not finished"), std::string::npos) << run.output();
    EXPECT_NE(fileBytes(game / "names.dat"), newNames) << run.output();  // the new entry
    for (const auto& e : fs::directory_iterator(game))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST(InterruptedSave, TheNextStartFinishesOrUndoesItAndLeavesNoTemporary) {
    ASSERT_TRUE(testing::gameDataBuilt());
    struct Case {
        const char* what;
        std::string_view mark;  // the mark the killed save left, if any
        bool newTable;
    };
    const long gone = 2147483646;  // no such process
    const std::string mark = pairMarkText({gone, "names.dat", "score.dat", true});
    for (const Case& c : {Case{"killed before the commit", "", false},
                          Case{"killed between the two renames", kPairCommitMark, true},
                          Case{"killed while undoing", kPairUndoMark, false}}) {
        SCOPED_TRACE(c.what);
        ProgramRun run("interrupted");
        const fs::path game = run.gameDir();
        const Bytes oldNames = textBytes("AAABBBCCCDDDEEE"),
                    newNames = textBytes("xyzAAABBBCCCDDD");
        const Bytes oldScore = {5, 0, 4, 0, 3, 0, 2, 0, 1, 0},
                    newScore = {6, 0, 5, 0, 4, 0, 3, 0, 2, 0};
        const std::string pid = std::to_string(gone);
        // After the first rename (a mark was written): names.dat is new, its
        // old self kept aside. Before the commit nothing has been renamed yet.
        writeBytes(game / "names.dat", c.mark.empty() ? oldNames : newNames);
        writeBytes(game / (".names.dat.old" + pid), oldNames);
        writeBytes(game / "score.dat", oldScore);
        writeBytes(game / (".score.dat.tmp" + pid), newScore);
        if (c.mark.empty()) {
            writeBytes(game / (".names.dat.tmp" + pid), newNames);
            writeBytes(game / (".pair-save.commit.tmp" + pid), textBytes(mark.substr(0, 20)));
        } else {
            writeBytes(game / std::string(c.mark), textBytes(mark));
        }
        writeBytes(game / (".speed.dat.tmp" + pid), Bytes{1});  // another save's leftover

        ASSERT_EQ(run.run("wait 4500\ntap Up\nwait 50\ntap Enter\nwait 2000\n"), 0) << run.output();

        EXPECT_EQ(fileBytes(game / "names.dat"), c.newTable ? newNames : oldNames);
        EXPECT_EQ(fileBytes(game / "score.dat"), c.newTable ? newScore : oldScore);
        for (const auto& e : fs::directory_iterator(game))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
}

}  // namespace
}  // namespace zarkon
