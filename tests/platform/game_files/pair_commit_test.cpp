// The high-score pair saved all or nothing: the save is stopped at each of
// its steps, by a failure or by a kill, and the program is started again.
#include "platform/game_files/pair_commit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/leftover_files.h"
#include "platform/os/os.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/unprivileged.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The names a start is told to tidy up after. A temporary of some other name, such as
// .other.dat.tmp with a dead pid, has to survive a start.
constexpr std::string_view kSaved[] = {"speed.dat", "names.dat", "score.dat", "config.dat"};

// The program stops dead at a step: nothing after it runs, no clean-up.
struct Killed {};

// A game directory whose n-th step of a save (counted over every write,
// rename, kept copy and removal) fails or never happens.
class SteppingDirectory : public GameDirectory {
public:
    // With fail the step reports an I/O error and the save carries on to its own undoing and
    // message. With kill an exception leaves the save at once, so the disk stays as it was at that
    // step.
    enum class Stop { fail, kill };
    // stopAt counts from 0. Without a value no step is stopped, and none is counted either.
    SteppingDirectory(fs::path root, std::optional<int> stopAt, Stop how)
        : GameDirectory(std::move(root)), stopAt_(stopAt), how_(how) {}
    int steps = 0;

protected:
    bool writeTemporary(const fs::path& temp, std::span<const std::uint8_t> bytes,
                        std::error_code& error) override {
        // The step is asked first, so a stopped one leaves the disk untouched; the real work runs
        // when it answers true. The other three overrides keep the same order.
        return step(error) && GameDirectory::writeTemporary(temp, bytes, error);
    }
    bool replace(const fs::path& temp, const fs::path& target, std::error_code& error) override {
        return step(error) && GameDirectory::replace(temp, target, error);
    }
    bool keepCopy(const fs::path& original, const fs::path& copy, std::error_code& error) override {
        return step(error) && GameDirectory::keepCopy(original, copy, error);
    }
    bool removeFile(const fs::path& file, std::error_code& error) override {
        return step(error) && GameDirectory::removeFile(file, error);
    }

private:
    bool step(std::error_code& error) {
        // The counter goes up even on the step that stops. With stopAt 2, calls 0 and 1 pass, the
        // third finds steps equal to 2 and stops, and steps is then 3. Later calls pass again, so
        // exactly one step fails and the undoing after it can work.
        if (stopAt_ && steps++ == *stopAt_) {
            if (how_ == Stop::kill) throw Killed{};
            error = std::make_error_code(std::errc::io_error);
            return false;
        }
        return true;
    }
    std::optional<int> stopAt_;
    Stop how_;
};

class PairCommitTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"pair"};
    void SetUp() override { root = scratch.path(); }

    void put(const char* name, const Bytes& bytes) {
        std::ofstream(root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file becomes nullopt, so "not there" can be compared like any other content. That
    // is how the state before a first save is written down.
    std::optional<Bytes> get(const char* name) {
        const FileRead read = readRegularFile(root / name, kSmallFileLimit);
        if (read.outcome == FileRead::Outcome::missing) return std::nullopt;
        return read.bytes;
    }
    // A directory is listed in no fixed order, so the names are sorted to compare as a list.
    // Hidden files and directories are included, which is what lets a test prove that no
    // temporary, kept copy or mark is left.
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // What the next start of the program finds.
    void restart() {
        // A new GameDirectory knows nothing of the save before it, so it has just the disk to go
        // by. Its messages are captured, and gtest allows one capture of stderr at a time: end
        // your own before calling this.
        GameDirectory files(root);
        ::testing::internal::CaptureStderr();
        files.finishInterruptedSaves(kSaved);
        ::testing::internal::GetCapturedStderr();
    }

    fs::path root;
    // Old and new contents have the same lengths and differ in their bytes alone, so a mixed pair
    // shows up by content and not by size.
    const Bytes oldNames = Bytes(15, 'o');
    const Bytes oldScore = Bytes(10, 1);
    const Bytes newNames = Bytes(15, 'n');
    const Bytes newScore = Bytes(10, 2);
};

// Runs one save stopped at `stopAt`; false once the save has fewer steps.
bool saveStoppedAt(const fs::path& root, int stopAt, SteppingDirectory::Stop how,
                   const Bytes& names, const Bytes& score, std::optional<bool>& result,
                   std::string& said) {
    SteppingDirectory files(root, stopAt, how);
    ::testing::internal::CaptureStderr();
    try {
        result = files.writeFilePair("names.dat", names, "score.dat", score);
    } catch (const Killed&) {
        // An empty result means that the save never returned. The callers tell that apart from
        // false, where the save promised that the old pair is still there.
        result.reset();
    }
    said = ::testing::internal::GetCapturedStderr();
    // True when step stopAt was reached. A save of nine steps has numbers 0 to 8: stopped at 8 it
    // ends with steps at 9, which is more than 8; with stopAt 9 it runs through, and 9 is not more
    // than 9.
    return files.steps > stopAt;
}

TEST_F(PairCommitTest, AStopAtAnyStepLeavesTheOldPairOrTheNewNeverAMix) {
    using Stop = SteppingDirectory::Stop;
    for (const bool firstSave : {false, true}) {
        for (const Stop how : {Stop::fail, Stop::kill}) {
            int stepsSeen = 0;
            // There is no upper bound here: the loop ends with the first stopAt that the save does
            // not reach. That last run is an undisturbed save, so it has to return true.
            for (int stopAt = 0;; ++stopAt) {
                SCOPED_TRACE((firstSave ? "first save, " : "replacing a table, ") +
                             std::string(how == Stop::kill ? "killed" : "failing") + " at step " +
                             std::to_string(stopAt));
                // Each round starts from an empty directory, or the leftovers of the last stop
                // would take part in this one.
                fs::remove_all(root);
                fs::create_directories(root);
                if (!firstSave) {
                    put("names.dat", oldNames);
                    put("score.dat", oldScore);
                }
                // Read back from the disk instead of written out, so the first save gets a pair of
                // nullopt without a case of its own.
                const auto before = std::make_pair(get("names.dat"), get("score.dat"));
                const auto after = std::make_pair(std::optional(newNames), std::optional(newScore));

                std::optional<bool> result;
                std::string said;
                if (!saveStoppedAt(root, stopAt, how, newNames, newScore, result, said)) {
                    EXPECT_EQ(result, true);
                    break;
                }
                ++stepsSeen;
                const auto onDisk = std::make_pair(get("names.dat"), get("score.dat"));
                if (how == Stop::fail) {
                    // A failure says so and leaves the old pair; a failure while
                    // tidying up after the pair is in place still saved it.
                    ASSERT_TRUE(result.has_value());
                    // A true result with a failed step is allowed, since the failure may fall on a
                    // removal after both files are in place. The disk must match whichever answer
                    // was given.
                    EXPECT_EQ(onDisk, *result ? after : before) << said;
                    if (!*result) {
                        EXPECT_NE(said.find("names.dat and score.dat"), std::string::npos) << said;
                        // One line in all: the failure is told once for the pair, not once for
                        // each file.
                        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
                    }
                }

                restart();
                const auto restarted = std::make_pair(get("names.dat"), get("score.dat"));
                EXPECT_TRUE(restarted == before || restarted == after);
                // An answer that was given has to outlast the restart: a save that returned false
                // must not be completed later, nor one that returned true be undone. A killed save
                // gave no answer, so either whole pair will do.
                if (result) {
                    EXPECT_EQ(restarted, *result ? after : before);
                }
                std::vector<std::string> expected = {"names.dat", "score.dat"};
                // This happens when a first save is taken back. There was no pair before it, so
                // the directory must end up empty.
                if (restarted.first == std::nullopt) expected.clear();
                EXPECT_EQ(entries(), expected) << "nothing but the pair is left";
            }
            // Two writes, the kept copy, the mark's write and rename, two
            // renames, two removals.
            EXPECT_EQ(stepsSeen, firstSave ? 8 : 9);
        }
    }
}

TEST_F(PairCommitTest, AStartThatIsItselfKilledIsFinishedByTheNextOne) {
    using Stop = SteppingDirectory::Stop;
    // Nine save steps, as counted in the test above for replacing a table, each combined with
    // eight places to kill the start. If a start has fewer steps than startStop it just finishes,
    // and the restart after it must change nothing for the worse.
    for (int saveStop = 0; saveStop < 9; ++saveStop) {
        for (int startStop = 0; startStop < 8; ++startStop) {
            SCOPED_TRACE("save killed at " + std::to_string(saveStop) + ", start killed at " +
                         std::to_string(startStop));
            fs::remove_all(root);
            fs::create_directories(root);
            put("names.dat", oldNames);
            put("score.dat", oldScore);
            std::optional<bool> result;
            std::string said;
            saveStoppedAt(root, saveStop, Stop::kill, newNames, newScore, result, said);
            {
                // This directory has a counter of its own, so startStop counts the steps of the
                // start and not those of the save before it.
                SteppingDirectory starting(root, startStop, Stop::kill);
                ::testing::internal::CaptureStderr();
                try {
                    starting.finishInterruptedSaves(kSaved);
                } catch (const Killed&) {
                }
                ::testing::internal::GetCapturedStderr();
            }
            restart();
            const auto pair = std::make_pair(get("names.dat"), get("score.dat"));
            // Both pairs are accepted because the save was killed and promised nothing; what
            // counts is that the two files belong together.
            EXPECT_TRUE(pair == std::make_pair(std::optional(oldNames), std::optional(oldScore)) ||
                        pair == std::make_pair(std::optional(newNames), std::optional(newScore)));
            EXPECT_EQ(entries(), (std::vector<std::string>{"names.dat", "score.dat"}));
        }
    }
}

TEST_F(PairCommitTest, ASecondFileThatCannotBeReplacedPutsTheFirstBack) {
    put("names.dat", oldNames);
    fs::create_directory(root / "score.dat");  // a rename cannot replace it
    GameDirectory files(root);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(files.writeFilePair("names.dat", newNames, "score.dat", newScore));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("score.dat: Is a directory"), std::string::npos) << said;
    // names.dat is replaced before score.dat, so by the time the directory refuses the rename the
    // new names are already in place and have to be taken back.
    EXPECT_EQ(get("names.dat"), oldNames);
    EXPECT_TRUE(fs::is_directory(root / "score.dat"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"names.dat", "score.dat"}));
}

TEST_F(PairCommitTest, ASaveThatCouldNotBeUndoneIsUndoneBeforeTheNextSaveOrAtTheNextStart) {
    // The second rename fails, and so does putting the old first file back;
    // then either the disk recovers, or it goes on failing every rename.
    class Unlucky : public GameDirectory {
    public:
        using GameDirectory::GameDirectory;
        // Whether renames work again from the sixth on. The third and the fifth fail in either
        // case.
        bool recovers = true;
        int renames = 0;

    protected:
        bool replace(const fs::path& temp, const fs::path& target,
                     std::error_code& error) override {
            ++renames;
            // The count runs on across both saves, as they share one object. The mark's rename and
            // that of names.dat come first, so the third is score.dat's; the fifth is the attempt
            // to put the old names back. With recovers false the second save cannot rename
            // anything either.
            if (renames == 3 || renames == 5 || (!recovers && renames > 5)) {
                error = std::make_error_code(std::errc::io_error);
                return false;
            }
            return GameDirectory::replace(temp, target, error);
        }
    };
    for (const bool recovers : {true, false}) {
        SCOPED_TRACE(recovers ? "the disk recovers" : "every rename goes on failing");
        put("names.dat", oldNames);
        put("score.dat", oldScore);
        Unlucky files(root);
        files.recovers = recovers;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(files.writeFilePair("names.dat", newNames, "score.dat", newScore));
        // The next save never takes the kept old names.dat away: it puts the
        // old pair back first, or leaves everything for the next start.
        EXPECT_EQ(files.writeFilePair("names.dat", newNames, "score.dat", newScore), recovers);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (recovers) {
            // Both saves write the same new bytes, so the files alone would not show that the old
            // pair came back in between. The message does.
            EXPECT_NE(said.find("was undone; the previous files are back"), std::string::npos)
                << said;
            EXPECT_EQ(get("names.dat"), newNames);
            EXPECT_EQ(get("score.dat"), newScore);
        } else {
            EXPECT_NE(said.find("not finished"), std::string::npos) << said;
            // The restart uses a plain GameDirectory whose renames work, so the undoing that
            // failed twice can now be done from what was left on disk.
            restart();
            EXPECT_EQ(get("names.dat"), oldNames);
            EXPECT_EQ(get("score.dat"), oldScore);
        }
        EXPECT_EQ(entries(), (std::vector<std::string>{"names.dat", "score.dat"}));
    }
}

TEST_F(PairCommitTest, StartUpRemovesOnlyTheGamesOwnLeftovers) {
    // This process is running, yet a temporary with its pid counts as a leftover: a start comes
    // before any save of its own, so the file must be from an earlier process with the same
    // number.
    const std::string self = std::to_string(::getpid());
    // A process id that is surely not running.
    const std::string gone = "2147483646";
    const std::vector<std::string> leftovers = {
        ".speed.dat.tmp" + gone,  ".names.dat.tmp" + self, ".score.dat.tmp" + gone,
        ".config.dat.tmp" + gone, ".names.dat.old" + gone, ".pair-save.commit.tmp" + gone,
    };
    // Not the game's: other names, other patterns, a directory, a running
    // game's temporary (pid 1 is always running).
    const std::vector<std::string> kept = {
        ".other.dat.tmp" + gone, ".speed.dat.tmpx",        ".speed.dat.tmp", "speed.dat.tmp" + gone,
        ".speed.dat.tmp1",       ".speed.dat.tmp0" + gone, "notes.txt",      "speed.dat",
    };
    for (const auto& name : leftovers) put(name.c_str(), Bytes{1});
    for (const auto& name : kept) put(name.c_str(), Bytes{1});
    // The added 0 makes the number 21474836460, too large for a 32-bit pid, and the entry is a
    // directory besides.
    fs::create_directory(root / (".config.dat.tmp" + gone + "0"));
    restart();
    std::vector<std::string> expected = kept;
    expected.push_back(".config.dat.tmp" + gone + "0");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
}

TEST_F(PairCommitTest, AMarkWhoseLockIsFreeIsFinishedWhateverItsPidAndAHeldOneIsLeftAlone) {
    // The pid of a killed save came round again (pid 1 always runs): only
    // the mark's lock says whether the save still goes on.
    const long reused = 1;
    const std::string mark = pairMarkText({reused, "names.dat", "score.dat", true});
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "lock held" : "lock free");
        fs::remove_all(root);
        fs::create_directories(root);
        // The state of a save killed between its two renames: names.dat is new with the old one
        // kept beside it, while score.dat is old and its new content still waits under the
        // temporary name.
        put("names.dat", newNames);
        put(keptNameFor("names.dat", reused).c_str(), oldNames);
        put("score.dat", oldScore);
        put(temporaryNameFor("score.dat", reused).c_str(), newScore);
        put(".pair-save.commit", Bytes(mark.begin(), mark.end()));
        // Declared outside the if so that a held lock lasts through the restart and the save
        // below, and is released at the end of the round.
        os::FileLock lock;
        if (held) {
            // The lock is held by the same process that restarts, so this needs a lock that also
            // conflicts between two holders in one process.
            ASSERT_EQ(lock.take(root / ".pair-save.commit"), os::FileLock::Taken::taken);
        }
        restart();
        EXPECT_EQ(get("names.dat"), newNames);
        // Finishing goes forward, not back: the waiting temporary becomes score.dat. With the lock
        // held nothing moves, and the pair stays half done for its owner to complete.
        EXPECT_EQ(get("score.dat"), held ? oldScore : newScore);
        EXPECT_EQ(fs::exists(root / ".pair-save.commit"), held);
        // Once it is finished, the next high score is saved.
        GameDirectory files(root);
        ::testing::internal::CaptureStderr();
        // While another save holds the mark, a new one must be refused rather than take the mark
        // over.
        EXPECT_EQ(files.writeFilePair("names.dat", oldNames, "score.dat", oldScore), !held);
        ::testing::internal::GetCapturedStderr();
    }
}

TEST_F(PairCommitTest, ASaveGoesRoundLinksUnderItsNamesAndStartUpRemovesThemNotTheirTargets) {
    const fs::path outside = root.parent_path() / ("zarkon-outside-" + std::to_string(::getpid()));
    std::ofstream(outside) << "keep";
    const long self = ::getpid();
    // A link waits under each temporary name this process would try first, and below under the
    // kept copy's name too. Writing through one of them would overwrite the file outside.
    for (const char* name : {"names.dat", "score.dat", "speed.dat", "pair-save.commit"})
        fs::create_symlink(outside, root / temporaryNameFor(name, self));
    fs::create_symlink(outside, root / keptNameFor("names.dat", self));
    put("names.dat", oldNames);
    put("score.dat", oldScore);
    GameDirectory files(root);
    ASSERT_TRUE(files.writeFilePair("names.dat", newNames, "score.dat", newScore));
    ASSERT_TRUE(files.writeFile("speed.dat", Bytes{1, 2}));
    EXPECT_EQ(get("names.dat"), newNames);
    EXPECT_EQ(get("score.dat"), newScore);
    std::ifstream in(outside);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    // The links are still there (they were this pid's: the next start takes them).
    EXPECT_TRUE(fs::is_symlink(root / temporaryNameFor("names.dat", self)));
    // Removing a link takes the link itself away, so the file outside must still exist afterwards.
    restart();
    EXPECT_EQ(entries(), (std::vector<std::string>{"names.dat", "score.dat", "speed.dat"}));
    EXPECT_TRUE(fs::exists(outside));
    fs::remove(outside);
}

TEST_F(PairCommitTest, AnotherUsersRunningGameKeepsItsTemporaries) {
    // As an ordinary user, a pid of root's running process (this test's) is
    // another user's game: kill() says EPERM, and its files stay.
    const std::string running = std::to_string(::getpid());
    const std::string gone = "2147483646";
    put((".names.dat.tmp" + running).c_str(), Bytes{1});
    put((".names.dat.tmp" + gone).c_str(), Bytes{1});
    ::chmod(root.c_str(), 0777);
    // The pid in `running` was taken before this call. A start clears temporaries of its own pid,
    // so the callback has to run under another one for this file to stay. The listing comes back
    // as a string, to be checked out here.
    const std::string left = testing::asUnprivilegedUser([&] {
        restart();
        std::string names;
        for (const auto& name : entries()) names += name + " ";
        return names;
    });
    EXPECT_EQ(left, ".names.dat.tmp" + running + " ");
}

TEST_F(PairCommitTest, AMarkThatIsNotWholeStandsForNoSave) {
    put("names.dat", oldNames);
    put("score.dat", oldScore);
    // Both new files are ready and waiting, so a start that believed the broken mark would move
    // them into place, and the old contents below would be gone.
    put(".names.dat.tmp2147483646", newNames);
    put(".score.dat.tmp2147483646", newScore);
    const std::string whole = pairMarkText({2147483646, "names.dat", "score.dat", false});
    // The first mark lacks just its last byte, as after a write cut short. The third has the right
    // form but names a file outside the directory, which a mark may not do.
    for (const std::string& mark : {whole.substr(0, whole.size() - 1), std::string("garbage\n"),
                                    pairMarkText({2147483646, "names.dat", "../x", false})}) {
        put(".pair-save.commit", Bytes(mark.begin(), mark.end()));
        restart();
        EXPECT_EQ(get("names.dat"), oldNames) << mark;
        EXPECT_EQ(get("score.dat"), oldScore) << mark;
        EXPECT_EQ(entries(), (std::vector<std::string>{"names.dat", "score.dat"})) << mark;
    }
    // The uncut text is accepted, which shows that the missing byte was the reason for refusing
    // the first one.
    EXPECT_TRUE(parsePairMark(whole));
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// The system refuses a second name for another user's file, link or FIFO
// (protected hard links): so it is for everything planted here.
class ProtectedLinks : public GameDirectory {
public:
    using GameDirectory::GameDirectory;

protected:
    bool keepCopy(const fs::path& original, const fs::path& copy, std::error_code& error) override {
        // The link test stands first because is_regular_file follows links and would take a link
        // to a plain file for the file itself. A count above 1 gives away the second name made by
        // a hard link.
        if (fs::is_symlink(original) || !fs::is_regular_file(original) ||
            fs::hard_link_count(original) > 1) {
            error = std::make_error_code(std::errc::operation_not_permitted);
            return false;
        }
        return GameDirectory::keepCopy(original, copy, error);
    }
};

// In a directory that anyone may write to, what someone planted under the
// pair's names (or under the commit mark's) is passed over with one line,
// and the save goes on; what it leads to keeps its bytes.
TEST_F(PairCommitTest, APlantedEntryInASharedDirectoryIsPassedOverAndTheSaveGoesOn) {
    struct Case {
        const char* what;
        const char* name;
        void (*plant)(const fs::path& entry, const fs::path& victim);
        const char* said;
    };
    // The first three are planted where the first file goes, the last two where the mark goes. The
    // FIFO is there because opening one to read normally waits for a writer, which would hang the
    // save.
    const Case cases[] = {
        {"a link", "names.dat",
         [](const fs::path& e, const fs::path& v) { fs::create_symlink(v, e); },
         "is a link, not followed"},
        {"a FIFO", "names.dat",
         [](const fs::path& e, const fs::path&) { ::mkfifo(e.c_str(), 0666); }, "is a FIFO"},
        {"a second name", "names.dat",
         [](const fs::path& e, const fs::path& v) { fs::create_hard_link(v, e); },
         "has other names"},
        {"a directory as the mark", ".pair-save.commit",
         [](const fs::path& e, const fs::path&) { fs::create_directory(e); }, "is a directory"},
        {"a link as the mark", ".pair-save.commit",
         [](const fs::path& e, const fs::path& v) { fs::create_symlink(v, e); },
         "is no save mark of this game's, removed"},
    };
    const Bytes newNames(15, 'n'), newScore(10, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root);
        fs::permissions(root, fs::perms::all);  // 0777
        // The victim lies beside the directory and not in it, so emptying the directory does not
        // remove it. It is made anew each round and removed at the end.
        const fs::path victim = root.string() + "-victim";
        std::ofstream(victim) << "the player's notes";
        // names.dat is left out on purpose: planting a link there would fail if the name were
        // already taken.
        put("score.dat", Bytes(10, 1));
        c.plant(root / c.name, victim);
        ProtectedLinks files(root);
        ::testing::internal::CaptureStderr();
        const bool saved = files.writeFilePair("names.dat", newNames, "score.dat", newScore);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // c.name is a char pointer, so it is made a string to compare the text and not the
        // address. The planted link does not come this way, as it leads to a file and not to a
        // directory.
        if (c.name == std::string(".pair-save.commit") && fs::is_directory(root / c.name)) {
            // Nothing can take a directory's place: the save says so, whole.
            EXPECT_FALSE(saved);
            EXPECT_NE(said.find("could not save names.dat and score.dat"), std::string::npos)
                << said;
            EXPECT_EQ(get("score.dat"), Bytes(10, 1));
        } else {
            EXPECT_TRUE(saved) << said;
            EXPECT_EQ(get("names.dat"), newNames);
            EXPECT_EQ(get("score.dat"), newScore);
        }
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // One line for the entry passed over; a save that fails adds its own, which makes two.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), saved ? 1 : 2) << said;
        std::ifstream in(victim);
        // Read to the end of the file, since >> would stop at the first space and miss a change
        // further on.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's notes");
        fs::remove(victim);
    }
}

}  // namespace
}  // namespace zarkon
