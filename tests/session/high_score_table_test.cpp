/*
 * Checks the five-row score table by its rows, its return values, the exact bytes of names.dat and
 * score.dat, and what goes to standard error. A new score goes through placeScore, which moves the
 * scores and returns a row, and that row then goes to saveHighScores with the initials, which
 * moves the names and writes both files. The fixture tests work on a scratch directory through a
 * TestDirectory that can be told to fail. The last two tests use SteppingDirectory and real
 * threads to make two saves meet in one directory.
 */
#include "session/high_score_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/game_files/messages.h"
#include "tests/support/faulty_directory.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

using testing::TestDirectory;
using Bytes = std::vector<std::uint8_t>;

// The length comes from the view, so no closing zero gets into the bytes compared with a file.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

class HighScoreTableTest : public ::testing::Test {
protected:
    HighScoreTableTest() : files(dir.path()) {}

    // Writes straight to the disk and not through `files`, so a test can lay down short or odd
    // files whatever fault is set there.
    void put(std::string_view name, const Bytes& bytes) {
        testing::writeBytes(dir.path() / std::string(name), bytes);
    }
    std::optional<Bytes> get(std::string_view name) {
        return testing::readBytes(dir.path() / std::string(name));
    }

    // dir must stay above files: members are built in this order, and files takes its path from
    // dir.
    testing::ScratchDirectory dir{"scores"};
    TestDirectory files;
};

std::vector<std::uint32_t> scoresOf(const HighScoreTable& table) {
    std::vector<std::uint32_t> scores;
    for (const auto& row : table.rows) scores.push_back(row.score);
    return scores;
}

std::vector<std::string> namesOf(const HighScoreTable& table) {
    std::vector<std::string> names;
    for (const auto& row : table.rows) names.emplace_back(initialsText(row.initials));
    return names;
}

TEST_F(HighScoreTableTest, DefaultTableIsUboFromFiftyToTenThousand) {
    const HighScoreTable table;
    EXPECT_EQ(scoresOf(table), (std::vector<std::uint32_t>{50000, 40000, 30000, 20000, 10000}));
    EXPECT_EQ(namesOf(table), std::vector<std::string>(5, "Ubo"));
    // The fourth byte of the initials is a zero after the three letters. It stays in memory and
    // does not go into names.dat, which has three bytes a row.
    for (const auto& row : table.rows) EXPECT_EQ(row.initials[3], 0);
}

TEST_F(HighScoreTableTest, QualifyingNeedsAtLeastTheFifthScore) {
    HighScoreTable table;
    // A tie with the fifth row is enough: 10000 against 10000 gets in, 9900 does not.
    EXPECT_TRUE(table.scoreQualifies(10000));
    EXPECT_FALSE(table.scoreQualifies(9900));
    EXPECT_FALSE(table.scoreQualifies(0));
    // Read as a signed 32-bit number this score would be -294967296 and would fail against 10000.
    EXPECT_TRUE(table.scoreQualifies(4'000'000'000u));  // unsigned comparison
    table.rows[4].score = 0;
    EXPECT_TRUE(table.scoreQualifies(0));
}

// One score placed in a default table: the row expected back and all five scores afterwards.
struct Placement {
    std::uint32_t score;
    std::int16_t row;
    std::vector<std::uint32_t> after;
};

// 35000 passes 50000 and 40000, which are above it, and stops at row 2, where 30000 is not. 30000
// and 20000 move down one row and 10000 drops off the end. An equal score stops the search too, so
// 50000 takes row 0.
TEST_F(HighScoreTableTest, PlaceScoreTakesTheFirstRowNotAboveItAndShiftsTheRest) {
    const std::vector<Placement> cases = {
        {10000, 4, {50000, 40000, 30000, 20000, 10000}},
        {30000, 2, {50000, 40000, 30000, 30000, 20000}},
        {35000, 2, {50000, 40000, 35000, 30000, 20000}},
        {60000, 0, {60000, 50000, 40000, 30000, 20000}},
        {50000, 0, {50000, 50000, 40000, 30000, 20000}},
    };
    // Each case needs a fresh table, since placeScore changes the one it is called on.
    for (const auto& c : cases) {
        HighScoreTable table;
        EXPECT_EQ(table.placeScore(c.score), c.row) << c.score;
        EXPECT_EQ(scoresOf(table), c.after) << c.score;
        // Names move only through saveHighScores.
        EXPECT_EQ(namesOf(table), std::vector<std::string>(5, "Ubo")) << c.score;
    }
}

TEST_F(HighScoreTableTest, DefaultTableWrittenBackGivesTheKnownFiles) {
    HighScoreTable table;
    const auto row = table.placeScore(10000);
    ASSERT_EQ(row, 4);
    EXPECT_TRUE(table.saveHighScores(files, row, makeInitials("Ubo")));
    // Three letters a row with nothing between them, 15 bytes in all.
    EXPECT_EQ(get("names.dat"), bytesOf("UboUboUboUboUbo"));
    // Each score is divided by 100 and stored as a 16-bit word, low byte first: 50000 gives 500,
    // which is 0x01F4 and so F4 01, and 10000 gives 100, which is 64 00.
    EXPECT_EQ(get("score.dat"),
              (Bytes{0xF4, 0x01, 0x90, 0x01, 0x2C, 0x01, 0xC8, 0x00, 0x64, 0x00}));
}

TEST_F(HighScoreTableTest, SaveWritesTheNewOrderAndReloadsToTheSameTable) {
    HighScoreTable table;
    const auto row = table.placeScore(30000);
    EXPECT_TRUE(table.saveHighScores(files, row, makeInitials("abc")));

    // The initials go in at row 2 and the names from there on move down by one, in step with the
    // shift placeScore has already made in the scores.
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"Ubo", "Ubo", "abc", "Ubo", "Ubo"}));
    EXPECT_EQ(get("names.dat"), bytesOf("UboUboabcUboUbo"));
    // The word 2C 01, which is 300, stands twice: once for the new 30000 and once for the old one,
    // now in row 3.
    EXPECT_EQ(get("score.dat"),
              (Bytes{0xF4, 0x01, 0x90, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0xC8, 0x00}));

    HighScoreTable reloaded;
    reloaded.rows[0].score = 1;  // loading starts from the defaults again
    reloaded.loadHighScores(files);
    EXPECT_EQ(reloaded, table);
}

// The second 30000 stops at row 2, because the 30000 of AAA is not above it. AAA moves to row 3
// and the default 30000 to row 4, so the older of two equal scores is the one nearer to falling
// off.
TEST_F(HighScoreTableTest, EqualScoreFromALaterGameStandsAbove) {
    HighScoreTable table;
    auto row = table.placeScore(30000);
    table.saveHighScores(files, row, makeInitials("AAA"));
    row = table.placeScore(30000);
    EXPECT_EQ(row, 2);
    table.saveHighScores(files, row, makeInitials("BBB"));
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"Ubo", "Ubo", "BBB", "AAA", "Ubo"}));
    EXPECT_EQ(scoresOf(table), (std::vector<std::uint32_t>{50000, 40000, 30000, 30000, 30000}));
}

TEST_F(HighScoreTableTest, ScoresAreStoredAsHundredsAndWidenedWithTheirSign) {
    // A word from 0x8000 up is negative; times 100 it wraps round to a huge
    // unsigned score, as the file has always been read.
    struct Word {
        std::uint16_t stored;
        std::uint32_t score;
    };
    // Taken five at a time as whole tables, so the number of words must stay a multiple of
    // kHighScoreRows, or the inner loop reads past the end. They are not in falling order: loading
    // keeps the order of the file and does not sort.
    const Word words[] = {
        {123, 12300},          {10000, 1000000},      {1, 100}, {0, 0},
        {0x7FFF, 3276700},     {0x8000, 4291690496u},  // -3276800
        {0xFFFF, 4294967196u},                         // -100
        {0xFF9C, 4294957296u},                         // -10000
        {0xC000, 4293328896u},                         // -1638400
        {0x8001, 4291690596u},                         // -3276700
    };
    for (std::size_t first = 0; first < std::size(words); first += kHighScoreRows) {
        Bytes score;
        std::vector<std::uint32_t> expected;
        for (std::size_t row = 0; row < kHighScoreRows; ++row) {
            score.push_back(static_cast<std::uint8_t>(words[first + row].stored & 0xFF));
            score.push_back(static_cast<std::uint8_t>(words[first + row].stored >> 8));
            expected.push_back(words[first + row].score);
        }
        put("score.dat", score);
        // Digits and punctuation come back as they are; loading does not limit the initials to
        // letters.
        put("names.dat", bytesOf("abcDEF12!xyzQRS"));
        HighScoreTable table;
        table.loadHighScores(files);
        EXPECT_EQ(scoresOf(table), expected) << "words from " << first;
        EXPECT_EQ(namesOf(table), (std::vector<std::string>{"abc", "DEF", "12!", "xyz", "QRS"}));
    }
}

// Ten bytes of scores and fifteen of names make a table. The two 9s and "fff" after them change
// nothing, and each stored 1 reads as 100.
TEST_F(HighScoreTableTest, LongerFilesAreReadForTheirFirstBytes) {
    put("score.dat", {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 9, 9});
    put("names.dat", bytesOf("aaabbbcccdddeeefff"));
    HighScoreTable table;
    table.loadHighScores(files);
    EXPECT_EQ(scoresOf(table), std::vector<std::uint32_t>(5, 100));
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"aaa", "bbb", "ccc", "ddd", "eee"}));
}

struct BadFiles {
    const char* what;
    std::optional<Bytes> score;
    std::optional<Bytes> names;
    bool defaultScores;
    bool defaultNames;
    std::string_view complaint;  // a file named on standard error, or empty
};

// The two files are judged apart: a bad score.dat leaves the default scores but still takes the
// names from a good names.dat, and the other way round. A missing file is passed over in silence,
// as on a first run, while a short one, even by a single byte, is reported.
TEST_F(HighScoreTableTest, MissingOrShortFilesKeepTheDefaultsForTheirHalf) {
    const Bytes goodScore{1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    const Bytes goodNames = bytesOf("aaabbbcccdddeee");
    const std::vector<BadFiles> cases = {
        {"both missing", std::nullopt, std::nullopt, true, true, ""},
        {"score missing", std::nullopt, goodNames, true, false, ""},
        {"names missing", goodScore, std::nullopt, false, true, ""},
        {"score short", Bytes{1, 0, 1, 0, 1, 0, 1, 0, 1}, goodNames, true, false, "score.dat"},
        {"score empty", Bytes{}, goodNames, true, false, "score.dat"},
        {"names short", goodScore, bytesOf("aaabbbcccdddee"), false, true, "names.dat"},
    };
    for (const auto& c : cases) {
        // Clears what the case before left behind. Removing a file that is not there is no error,
        // so the first pass needs no check.
        std::filesystem::remove(dir.path() / "score.dat");
        std::filesystem::remove(dir.path() / "names.dat");
        if (c.score) put("score.dat", *c.score);
        if (c.names) put("names.dat", *c.names);

        HighScoreTable table;
        ::testing::internal::CaptureStderr();
        table.loadHighScores(files);
        const std::string said = ::testing::internal::GetCapturedStderr();

        // The good files hold scores of 100 and names other than Ubo, so equality with a fresh
        // table shows that the defaults were kept.
        EXPECT_EQ(scoresOf(table) == scoresOf(HighScoreTable{}), c.defaultScores) << c.what;
        EXPECT_EQ(namesOf(table) == namesOf(HighScoreTable{}), c.defaultNames) << c.what;
        if (c.complaint.empty()) {
            EXPECT_EQ(said, "") << c.what;
        } else {
            EXPECT_NE(said.find(c.complaint), std::string::npos) << c.what << ": " << said;
            // One newline means one message, so the good file of the pair is not complained about
            // as well.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        }
    }
}

// The largest positive word is 0x7FFF, or 32767, which stands for 3,276,700. Higher scores are
// held at that word in the file, so they reload lower than they were made but still at the top.
TEST_F(HighScoreTableTest, ScoresBeyondTheFileStoreAsTheLargestItHolds) {
    struct Case {
        std::uint32_t score;
        std::uint32_t reloaded;
    };
    // 6,553,600 would wrap to a word of 0, 3,276,800 to a negative one.
    for (const Case c : {Case{3'276'700, 3'276'700}, Case{3'276'800, 3'276'700},
                         Case{6'553'600, 3'276'700}, Case{4'000'000'000u, 3'276'700}}) {
        HighScoreTable table;
        const auto row = table.placeScore(c.score);
        ASSERT_EQ(row, 0);
        table.saveHighScores(files, row, makeInitials("Max"));
        EXPECT_EQ(table.rows[0].score, c.score) << "the table keeps the score made";
        const auto score = get("score.dat");
        ASSERT_TRUE(score);
        // Puts the first word together from its low and high byte; for these cases it is 3,276,700
        // / 100 = 32767.
        EXPECT_EQ((*score)[0] | ((*score)[1] << 8), static_cast<int>(c.reloaded / 100)) << c.score;

        HighScoreTable reloaded;
        reloaded.loadHighScores(files);
        EXPECT_EQ(reloaded.rows[0].score, c.reloaded) << c.score;
        EXPECT_EQ(reloaded.rows[1].score, 50000u);
    }
}

TEST_F(HighScoreTableTest, FailedWritesKeepTheOldFilesAndTheNewOrderInMemory) {
    const Bytes oldNames = bytesOf("qqqrrrssstttuuu");
    const Bytes oldScore{5, 0, 4, 0, 3, 0, 2, 0, 1, 0};
    for (const auto fault : testing::kSaveFaults) {
        // The fault of the pass before must be off while the table loads, since loadHighScores
        // reads through files.
        files.fault = testing::FaultyDirectory::Fault::none;
        put("names.dat", oldNames);
        put("score.dat", oldScore);
        HighScoreTable table;
        table.loadHighScores(files);

        files.fault = fault;
        // The old table reads 500, 400, 300, 200, 100, so 350 takes row 2, and 100 drops out with
        // its initials uuu.
        const auto row = table.placeScore(350);
        ASSERT_EQ(row, 2);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(table.saveHighScores(files, row, makeInitials("new")))
            << testing::faultName(fault);
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_NE(said.find("could not save names.dat and score.dat in " + dir.path().string()),
                  std::string::npos)
            << testing::faultName(fault) << ": " << said;
        // Both files must be the old ones whichever step failed: a new names.dat beside an old
        // score.dat would put initials next to the wrong scores.
        EXPECT_EQ(get("names.dat"), oldNames) << testing::faultName(fault);
        EXPECT_EQ(get("score.dat"), oldScore) << testing::faultName(fault);
        // A failed save leaves no half-written extra file behind.
        EXPECT_TRUE(testing::holdsOnly(dir.path(), {"names.dat", "score.dat"}))
            << testing::faultName(fault);
        EXPECT_EQ(namesOf(table), (std::vector<std::string>{"qqq", "rrr", "new", "sss", "ttt"}));
        EXPECT_EQ(scoresOf(table), (std::vector<std::uint32_t>{500, 400, 350, 300, 200}));
    }
}

// Two games that end with a high score at once in one directory: the
// second to save meets the first at each step of its save in turn, and
// waits; both entries end in the table, in score order, each initials
// beside its own score.
TEST(HighScoresOfTwoGames, BothEntriesAreKeptWhereverTheSavesMeet) {
    using testing::SteppingDirectory;
    // Plays a game up to the point of saving: loads, places the score and hands back the table
    // with the row and initials still to be saved. Both games do this before either saves, so
    // neither table knows of the other's entry.
    auto play = [](SteppingDirectory& files, std::uint32_t score, const char* initials) {
        HighScoreTable table;
        table.loadHighScores(files);
        const auto row = table.placeScore(score);
        return std::make_pair(table, std::make_pair(row, makeInitials(initials)));
    };
    // How many steps one save takes.
    int stepsOfASave = 0;
    {
        // A trial save with no rival counts the steps, so the loop below follows the save if its
        // number of steps changes.
        testing::ScratchDirectory dir("two-games");
        SteppingDirectory files(dir.path());
        auto [table, entry] = play(files, 35000, "AAA");
        ASSERT_TRUE(table.saveHighScores(files, entry.first, entry.second));
        stepsOfASave = files.steps;
    }
    // Keeps the loop from passing with few or no meetings if the steps were no longer counted.
    ASSERT_GE(stepsOfASave, 6);
    for (int meet = 1; meet <= stepsOfASave; ++meet) {
        SCOPED_TRACE("the second game saves at step " + std::to_string(meet) + " of the first");
        testing::ScratchDirectory dir("two-games");
        SteppingDirectory first(dir.path()), second(dir.path());
        auto [firstTable, firstEntry] = play(first, 35000, "AAA");
        auto [secondTable, secondEntry] = play(second, 25000, "BBB");
        // A promise can be set only once, so each pass has its own; a second call of onWaiting
        // within a pass would throw.
        std::promise<void> waiting;
        second.onWaiting = [&] { waiting.set_value(); };
        std::thread secondGame;
        bool secondSaved = false;
        bool secondWaited = false;
        // Runs inside the first game's save. At the chosen step it starts the second save and
        // holds the first one there until the second reports that it is waiting.
        first.beforeStep = [&](int step) {
            if (step != meet) return;
            // The table goes in by its address, so the save changes the secondTable that is
            // checked after the join.
            secondGame = std::thread([&, table = &secondTable, entry = secondEntry] {
                secondSaved = table->saveHighScores(second, entry.first, entry.second);
            });
            // The time limit turns a second game that never waits into a failed check instead of a
            // hang.
            secondWaited =
                waiting.get_future().wait_for(std::chrono::seconds(4)) == std::future_status::ready;
        };
        ::testing::internal::CaptureStderr();
        const bool firstSaved =
            firstTable.saveHighScores(first, firstEntry.first, firstEntry.second);
        // If the chosen step never came there is no thread, and joining would throw. secondSaved
        // and secondTable may be read only after the join, as the other thread writes them.
        if (secondGame.joinable()) secondGame.join();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(secondWaited) << "the second game did not wait for the first one's turn";
        EXPECT_TRUE(firstSaved) << said;
        EXPECT_TRUE(secondSaved) << said;

        HighScoreTable onDisk;
        onDisk.loadHighScores(first);
        // The second game placed 25000 in row 3 of its own table, but with 35000 saved first it
        // belongs in row 4. The default 20000 and 10000 have both dropped out.
        EXPECT_EQ(scoresOf(onDisk),
                  (std::vector<std::uint32_t>{50000, 40000, 35000, 30000, 25000}));
        EXPECT_EQ(namesOf(onDisk), (std::vector<std::string>{"Ubo", "Ubo", "AAA", "Ubo", "BBB"}));
        EXPECT_EQ(secondTable, onDisk) << "the second game shows the table it saved";
        std::vector<std::string> entries;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            entries.push_back(e.path().filename().string());
        // The directory is listed in no fixed order. The exact match also shows that no lock or
        // temporary file stays behind.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"names.dat", "score.dat"}));
    }
}

TEST(HighScoresOfTwoGames, ASaveThatCannotHaveItsTurnSaysSoAndKeepsTheOldPair) {
    testing::ScratchDirectory dir("two-games");
    testing::SteppingDirectory files(dir.path());
    // Limits the wait, so that the save gives up while the other thread still holds the lock.
    files.waitAtMost(200);
    HighScoreTable table;
    table.loadHighScores(files);
    ASSERT_TRUE(table.saveHighScores(files, table.placeScore(35000), makeInitials("AAA")));
    const auto names = testing::readBytes(dir.path() / "names.dat");
    const auto scores = testing::readBytes(dir.path() / "score.dat");
    // Another game holds the turn and does not give it up. It holds it on a
    // thread of its own: on Windows a lock is a mutex, which the thread that
    // holds it may take again.
    std::promise<os::FileLock::Taken> taken;
    // taken tells the test that the lock is held; done tells the thread to end, and the lock
    // object lives until then.
    std::promise<void> done;
    std::thread other([&] {
        os::DirectoryLock lock;
        taken.set_value(lock.take(dir.path()));
        done.get_future().wait();
    });
    // Ends the thread on every way out, including the return of a failed ASSERT, where destroying
    // a thread still joinable would end the whole program. It is declared after the promise and
    // the thread, so it is destroyed before them, and it must set done before joining or the join
    // would never return.
    struct Release {
        std::promise<void>& done;
        std::thread& other;
        ~Release() {
            done.set_value();
            other.join();
        }
    } release{done, other};
    // Waits for the other thread's answer, so the save below cannot start before the lock is
    // taken.
    ASSERT_EQ(taken.get_future().get(), os::FileLock::Taken::taken);
    bool waited = false;
    files.onWaiting = [&] { waited = true; };
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(table.saveHighScores(files, table.placeScore(45000), makeInitials("BBB")));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(waited);
    EXPECT_NE(said.find("could not save in " + dir.path().string() +
                        ": another game kept its files locked"),
              std::string::npos)
        << said;
    EXPECT_EQ(testing::readBytes(dir.path() / "names.dat"), names);
    EXPECT_EQ(testing::readBytes(dir.path() / "score.dat"), scores);
    // 45000 goes below 50000, in row 1, and its initials are put there although the save returned
    // false.
    EXPECT_EQ(namesOf(table)[1], "BBB") << "the table shows the new order though it is not saved";
}

}  // namespace
}  // namespace zarkon
