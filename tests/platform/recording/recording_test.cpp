/*
 * Checks that a run of a program on the emulated PC can be written to a text file and played back
 * exactly. Most tests stack a Pc on a RecordingHost over a TestHost with scripted keys, then stack
 * another Pc on the ReplayHost that reads the file, and compare what a small program saw on both.
 * The rest write recordings by hand, whole, damaged, cut or too large, and check what
 * ReplayHost::open accepts and which line its error names. A recording must be finished or its
 * recorder destroyed before the file is opened for replay.
 */
#include "platform/recording/recording.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>  // a file size limit, which Windows has not
#endif
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/game_files/game_directory.h"
#include "platform/pc/pc.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon {
namespace {

using testing::TestHost;

// EXPECT_TRUE and not ASSERT_TRUE, because the ASSERT macros return without a value and so need a
// void function. On failure the test is marked failed but goes on with a file that was not
// created.
os::NewFile newFileAt(const std::filesystem::path& path) {
    os::NewFile file;
    std::string why;
    EXPECT_TRUE(file.create(path, why)) << path << ": " << why;
    return file;
}

// A little program on the PC: waits for keys, reads the stick, and notes what
// it saw and when.
std::vector<std::string> play(Pc& pc) {
    // Each entry holds the time as well as the key, so two equal lists mean the same keys at the
    // same microsecond, not just in the same order. Exceptions other than ProgramExit leave the
    // function, and the entries gathered so far are lost with it.
    std::vector<std::string> seen;
    try {
        for (int i = 0; i < 4; ++i) {
            while (!pc.kbhit()) {
            }
            const int key = pc.getch();
            // On a PC game port a write starts the stick's timers and a read gives the state. Bits
            // 4 and 5, kept by the 0x30, are the first stick's two buttons, and they read 0 while
            // pressed.
            pc.out(0x201, 0);
            const auto buttons = pc.in(0x201) & 0x30;
            seen.push_back(std::to_string(key) + "@" + std::to_string(pc.nowMicros()) + " b" +
                           std::to_string(buttons) + " t" + std::to_string(pc.time()));
            pc.delay(37);
        }
    } catch (const ProgramExit&) {
        // A quit can come while the loop still waits for a key, so a run with fewer than four keys
        // ends in this entry.
        seen.push_back("exit@" + std::to_string(pc.nowMicros()));
    }
    return seen;
}

class RecordingTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and both of the next two take their
    // path from this one, so it has to stay first. GoogleTest builds the fixture anew for each
    // test.
    testing::ScratchDirectory scratch{"recording"};
    std::filesystem::path file = scratch / "recording.txt";
    GameDirectory files{scratch.path()};
};

TEST_F(RecordingTest, ReplayGivesTheSameRun) {
    TestHost live;
    live.epoch = 1'500'000'000;
    // A release is the press code plus 0x80: 0x1E goes down, 0x9E comes up. Only the press gives
    // getch() a key, while 0xE0 before a code marks an extended key such as the arrow.
    live.pushKeys(100'000, {0x1E, 0x9E});
    live.pushKeys(350'000, {0xE0, 0x48, 0xE0, 0xC8});
    live.stick = {true, 0.5f, -0.5f, true, false};
    live.quitAtMicros = 2'000'000;
    std::vector<std::string> recorded;
    {
        // Nothing calls finish() here, so the file has to be complete once the recorder's
        // destructor has run at the closing brace. The Pc is declared after the recorder it refers
        // to and so is destroyed before it.
        RecordingHost recorder(live, newFileAt(file));
        Pc pc(recorder, files);
        recorded = play(pc);
    }
    ASSERT_EQ(recorded.size(), 4u);  // a, 0 and 72 of the arrow, then the quit
    // rfind with position 0 can match only at the start, so this asks whether the entry begins
    // with "exit@".
    EXPECT_EQ(recorded.back().rfind("exit@", 0), 0u);

    TestHost elsewhere;  // different clock, no input, no stick: all of it comes from the file
    elsewhere.epoch = 42;
    std::string error;
    auto player = ReplayHost::open(file, elsewhere, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    EXPECT_EQ(play(pc), recorded);
}

TEST_F(RecordingTest, ReplayThatNoLongerMatchesStops) {
    TestHost live;
    live.pushKeys(100'000, {0x1E, 0x9E, 0x30, 0xB0});
    live.quitAtMicros = 1'000'000;
    {
        RecordingHost recorder(live, newFileAt(file));
        Pc pc(recorder, files);
        play(pc);
    }
    TestHost other;
    std::string error;
    auto player = ReplayHost::open(file, other, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    pc.delay(3);  // this "version" takes a moment longer before it looks at the keyboard
    // play() catches only ProgramExit, so the mismatch comes through to the test. The 3 ms shift
    // the moments at which the program looks for keys away from those in the file.
    EXPECT_THROW(play(pc), ReplayMismatch);
}

// A frame played with the stick reads its two buttons, with the same answer.
// Games recorded before version 3 waited for input at the second read, and
// their replay waits there too (the recording's wait, 2 ms when it names
// none); a game recorded since plays at the frame's own pace.
TEST_F(RecordingTest, OnlyOlderRecordingsWaitAtAFramesSecondButtonRead) {
    for (const char* version : {"1", "2", "3"}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before open() reads it. The "100 end" lies far enough on that the replay does
        // not end during the two reads.
        std::ofstream(file) << "zarkon-recording " << version << "\nbuild x\nepoch 5\n100 end\n";
        TestHost elsewhere;
        std::string error;
        auto player = ReplayHost::open(file, elsewhere, error);
        ASSERT_TRUE(player) << error;
        Pc pc(*player, files);
        for (int button = 0; button < 2; ++button) {
            pc.out(0x201, 0);
            (void)pc.in(0x201);
        }
        // The total of 2000 microseconds is a single wait of 2 ms, so just one of the two reads
        // waited. In version 3 the clock has not moved at all.
        EXPECT_EQ(pc.nowMicros(), std::string(version) == "3" ? 0u : 2000u) << version;
    }
}

TEST_F(RecordingTest, DamagedRecordingIsRefusedWithItsLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The signed codes matter because the standard number parsers accept a sign: "-1" and "+f" are
    // two characters long and would otherwise pass as hex. "100" is 256, one more than a byte
    // holds.
    const Case cases[] = {
        {"12 keys zz", ":4: bad scan code 'zz'"},
        {"12 keys 1ff", ":4: bad scan code '1ff'"},  // not taken as ff
        {"12 keys -1", ":4: bad scan code '-1'"},
        {"12 keys +f", ":4: bad scan code '+f'"},
        {"12 keys 100", ":4: bad scan code '100'"},
        {"-3 keys 1e", ":4: bad safe point '-3'"},
        {"12 hop", ":4: unknown record 'hop'"},
    };
    TestHost host;
    for (const Case& c : cases) {
        std::ofstream(file) << "zarkon-recording 1\nbuild x\nepoch 5\n" << c.line << "\n3 end\n";
        std::string error;
        EXPECT_FALSE(ReplayHost::open(file, host, error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The header and the clock as written, and nothing else.
    const Case heads[] = {
        {"zarkon-recording 1x\nbuild x\nepoch 5\n", ":1: not a recording this program can play"},
        {"zarkon-recording 1 2\nbuild x\nepoch 5\n", ":1: not a recording this program can play"},
        {"zarkon-recording 1\nbuild x\nepoch -5\n", ":3: bad epoch '-5' (seconds since 1970"},
        {"zarkon-recording 1\nbuild x\nepoch 5x\n", ":3: bad epoch '5x'"},
        {"zarkon-recording 1\nbuild x\nepoch 2147483648\n", ":3: bad epoch '2147483648'"},
    };
    for (const Case& c : heads) {
        std::ofstream(file) << c.line << "3 end\n";
        std::string error;
        EXPECT_FALSE(ReplayHost::open(file, host, error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::ofstream(file) << "hello\n";
    std::string error;
    EXPECT_FALSE(ReplayHost::open(file, host, error));
}

TEST_F(RecordingTest, ARecordingPastItsLimitsIsRefusedWithoutReadingItAll) {
    TestHost host;
    std::string error;
    // An endless file of no lines at all.
    EXPECT_FALSE(ReplayHost::open("/dev/zero", host, error));
    // The device gives zeros without end and never a line end, so a reader that looked for one
    // without a limit would not return.
    EXPECT_NE(error.find("/dev/zero:1: the line is longer than the 65536 characters"),
              std::string::npos)
        << error;
    {
        std::ofstream out(file);
        out << "zarkon-recording 1\nbuild x\nepoch 5\n";
        const std::string line(1000, ' ');
        // With 16 MiB, 16777216 bytes, the loop writes 16778 lines of 1001 bytes, 16794778 in all
        // and just past the limit. Each line is well under the line limit, so that it is the
        // file's size that gets it refused.
        for (std::uintmax_t n = 0; n <= kLargestRecordingBytes / 1000; ++n) out << line << "\n";
    }
    EXPECT_FALSE(ReplayHost::open(file, host, error));
    EXPECT_NE(error.find("larger than the 16 MiB a recording may be"), std::string::npos) << error;
}

// The README's limit on a line, at it and one past: 65536 characters, not
// counting the line end, a Windows one too.
TEST_F(RecordingTest, ALineMayHold65536Characters) {
    TestHost host;
    for (const char* lineEnd : {"\n", "\r\n"})
        for (const std::size_t length : {std::size_t{65536}, std::size_t{65537}}) {
            // Binary mode keeps Windows from turning "\n" into "\r\n", which would blur the two
            // cases. With CR LF, 65536 spaces and the CR make 65537 characters before the "\n",
            // and the file must still open.
            std::ofstream(file, std::ios::binary)
                << "zarkon-recording 1\nbuild x\nepoch 5\n"
                << std::string(length, ' ') << lineEnd << "3 end\n";
            std::string error;
            const bool opened = ReplayHost::open(file, host, error) != nullptr;
            EXPECT_EQ(opened, length == 65536)
                << length << (lineEnd[0] == '\r' ? " and CR LF: " : ": ") << error;
            if (!opened) {
                EXPECT_NE(error.find(":4: the line is longer than the 65536 characters"),
                          std::string::npos)
                    << error;
            }
        }
}

TEST_F(RecordingTest, ALongLineIsQuotedByItsFirstEightyCharacters) {
    const std::string longKind(200, 'x');
    std::ofstream(file) << "zarkon-recording 1\nbuild x\nepoch 5\n12 " << longKind << "\n";
    TestHost host;
    std::string error;
    EXPECT_FALSE(ReplayHost::open(file, host, error));
    // Two checks pin the cut at exactly 80: eighty x and the dots are there, and eighty-one in a
    // row are not.
    EXPECT_NE(error.find("'" + std::string(80, 'x') + "...'"), std::string::npos) << error;
    EXPECT_EQ(error.find(std::string(81, 'x')), std::string::npos) << error;
}

TEST_F(RecordingTest, TheBuildItNamesReachesTheTerminalOnlyAsPrintableText) {
    // The b's are a string of their own because a hex escape takes in every hex digit after it,
    // and b is one.
    std::ofstream(file) << "zarkon-recording 1\nbuild \x1b]0;owned\x07" << std::string(200, 'b')
                        << "\nepoch 5\n3 end\n";
    TestHost host;
    std::string error;
    const auto player = ReplayHost::open(file, host, error);
    ASSERT_TRUE(player) << error;
    // Each control character becomes one "?". The first ten characters and 70 b's make 80, and the
    // dots stand for the rest.
    EXPECT_EQ(player->recordedBuild(), "?]0;owned?" + std::string(70, 'b') + "...");
}

// Records the little program's run into `file` and gives what it saw.
std::vector<std::string> recordRun(const std::filesystem::path& file, GameDirectory& files) {
    // Types a, b and c at 100, 350 and 600 ms, then quits at 2 s, so play() returns three keys and
    // the exit.
    TestHost live;
    live.pushKeys(100'000, {0x1E, 0x9E});
    live.pushKeys(350'000, {0x30, 0xB0});
    live.pushKeys(600'000, {0x2E, 0xAE});
    live.quitAtMicros = 2'000'000;
    RecordingHost recorder(live, newFileAt(file));
    Pc pc(recorder, files);
    auto seen = play(pc);
    std::string error;
    // finish() reports a failed write, which a destructor could not return to the caller.
    EXPECT_TRUE(recorder.finish(error)) << error;
    return seen;
}

// A last line without a line end is returned too, and a file that cannot be opened gives an empty
// list.
std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(RecordingTest, EveryRecordingEndsWithItsEndLine) {
    recordRun(file, files);
    auto all = lines(file);
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.back().find(" end"), std::string::npos) << all.back();
}

TEST_F(RecordingTest, CutRecordingPlaysWhatItHoldsThenSaysWhereItEnds) {
    recordRun(file, files);
    auto all = lines(file);
    ASSERT_GE(all.size(), 6u);
    // Cut after the second key (keeping its line), or in the middle of the
    // line after it, as a full disk or a kill would leave it.
    std::size_t secondKeys = 0, seenKeys = 0;
    // `secondKeys` is an index from 0. The header's first line is no keys record, so 0 can stand
    // for "not found".
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].find(" keys ") != std::string::npos && ++seenKeys == 2) secondKeys = i;
    ASSERT_GT(secondKeys, 0u);
    struct Cut {
        std::string tail;  // what is left of the next line
        std::size_t endsAtLine;
    };
    for (const Cut& cut :
         {Cut{"", secondKeys + 1}, Cut{all[secondKeys + 1].substr(0, 3), secondKeys + 2}}) {
        {
            std::ofstream out(file, std::ios::trunc);
            for (std::size_t i = 0; i <= secondKeys; ++i) out << all[i] << "\n";
            out << cut.tail;
        }
        TestHost elsewhere;
        std::string error;
        auto player = ReplayHost::open(file, elsewhere, error);
        ASSERT_TRUE(player) << error;
        Pc pc(*player, files);
        // Declared outside the try, so that the keys read before the exception can still be
        // checked after it. play() would lose its list here.
        std::vector<int> keys;
        try {
            for (;;) {  // as play() does it, so that the safe points match
                while (!pc.kbhit()) {
                }
                keys.push_back(pc.getch());
                pc.out(0x201, 0);
                pc.in(0x201);
                pc.delay(37);
            }
        } catch (const ReplayEndsEarly& e) {
            EXPECT_NE(
                e.what.find("the recording ends early, at line " + std::to_string(cut.endsAtLine)),
                std::string::npos)
                << e.what;
        } catch (const ProgramExit&) {
            ADD_FAILURE() << "a cut recording ended as if it were whole";
        } catch (const ReplayMismatch& e) {
            ADD_FAILURE() << e.what;
        }
        // What the recording holds is played, and nothing after the cut.
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.front(), 'a');
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 'c'), 0);
    }
}

TEST_F(RecordingTest, RecordingThatCannotBeWrittenSaysSoAtOnceAndAtTheEnd) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit on the size of a file a process writes";
#else
    TestHost live;
    live.pushKeys(100'000, {0x1E, 0x9E});
    live.quitAtMicros = 1'000'000;
    // Written before the limit is set, since afterwards no write to a regular file succeeds.
    std::ofstream(file) << "the recording before\n";
    // A file size limit of 0 fails every write, as a full disk does.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // the recorder can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = before;
    // Only the soft limit is lowered. The hard one stays, which allows the old value to be put
    // back further down.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    // Standard error into a pipe, which the size limit does not touch.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Flushed before standard error is switched, so that text already buffered goes to the real
    // one and not into the pipe.
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    // Creating an empty file writes no bytes and so works under the limit. The complaint has to
    // come from the constructor, as the pipe is in place just for this line.
    RecordingHost recorder(live, newFileAt(file), "the recording " + file.string());
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(pipeEnds[1]);
    std::string atOnce;
    char piece[512];
    // read() gives 0 only once no write end is open. Both the copy on standard error and the
    // original were closed above; with one left, this loop would wait forever.
    for (ssize_t n; (n = ::read(pipeEnds[0], piece, sizeof piece)) > 0;)
        atOnce.append(piece, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    EXPECT_FALSE(recorder.good());
    EXPECT_NE(atOnce.find("cannot write the recording " + file.string()), std::string::npos)
        << atOnce;
    Pc pc(recorder, files);
    EXPECT_EQ(play(pc).size(), 2u) << "the game goes on";
    std::string error;
    // Called while the limit still holds, so nothing left to write can get through at the end
    // either.
    EXPECT_FALSE(recorder.finish(error));
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("incomplete"), std::string::npos) << error;
    EXPECT_EQ(lines(file), std::vector<std::string>{"the recording before"})
        << "a recording that failed leaves the file it would have replaced";
    std::size_t entries = 0;
    // The recorder is still alive here, so finish() and not the destructor has to have removed the
    // temporary file. Its name is taken to start with a dot and the recording's own name; each
    // match adds 1.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        entries += entry.path().filename().string().starts_with("." + file.filename().string());
    EXPECT_EQ(entries, 0u) << "no temporary file is left behind";
#endif
}

TEST_F(RecordingTest, AGameLongerThanARecordingMayHoldIsRecordedUpToTheLimitAndReplays) {
    TestHost live;
    // A key every 50 ms for far longer than the limit below holds.
    for (std::uint64_t at = 100'000; at < 400'000'000; at += 50'000)
        live.pushKeys(at, {0x1E, 0x9E});
    live.quitAtMicros = 400'000'000;
    // The loop above pushes 7998 presses, which leaves about 12.5 bytes for each. A record such as
    // "3 keys 1e 9e" takes 13 with its line end, so the limit is reached before the quit.
    constexpr std::uintmax_t kLimit = 100'000;
    std::size_t recordedKeys = 0;
    ::testing::internal::CaptureStderr();
    {
        RecordingHost recorder(live, newFileAt(file), "the recording", kLimit);
        Pc pc(recorder, files);
        try {
            for (;;) {
                while (!pc.kbhit()) {
                }
                pc.getch();
                ++recordedKeys;
            }
        } catch (const ProgramExit&) {
        }
        std::string error;
        // Reaching the limit is no failure: finish() succeeds here, unlike after a write that
        // failed.
        EXPECT_TRUE(recorder.finish(error)) << error;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the recording ends here, at the most a recording may hold"),
              std::string::npos)
        << said;
    // One line end means that the message came once, though presses went on arriving after the
    // limit.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_GT(recordedKeys, 7000u) << "the game went on after the recording ended";
    // The size includes the end line, so the recorder has to stop adding records while there is
    // still room for it.
    EXPECT_LE(std::filesystem::file_size(file), kLimit);
    const auto all = lines(file);
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.back().find(" end"), std::string::npos) << all.back();

    // The replay plays what was recorded and ends as a whole recording does.
    TestHost elsewhere;
    std::string error;
    auto player = ReplayHost::open(file, elsewhere, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    std::size_t replayedKeys = 0;
    try {
        for (;;) {
            while (!pc.kbhit()) {
            }
            pc.getch();
            ++replayedKeys;
        }
    } catch (const ProgramExit&) {
    } catch (const ReplayEndsEarly& e) {
        ADD_FAILURE() << e.what;
    } catch (const ReplayMismatch& e) {
        ADD_FAILURE() << e.what;
    }
    EXPECT_GT(replayedKeys, 100u);
    // Fewer keys than the game had shows that the replay stopped where the recording did.
    EXPECT_LT(replayedKeys, recordedKeys);
}

TEST_F(RecordingTest, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
    const auto recorded = recordRun(file, files);
    // Read into memory first, because opening the same file with trunc empties it.
    auto all = lines(file);
    {
        std::ofstream out(file, std::ios::trunc);
        out << "\xEF\xBB\xBF";
        for (const auto& line : all) out << line << "\n";
    }
    TestHost elsewhere;
    std::string error;
    auto player = ReplayHost::open(file, elsewhere, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    EXPECT_EQ(play(pc), recorded);
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// A keyboard laid out as in France: the key at the US Q types 'a'.
class FrenchHost : public testing::TestHost {
public:
    void takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                   std::vector<std::uint8_t>& characters) override {
        // The two lists run in parallel, one character for each code. Codes that were there before
        // the call get a 0 if they lack one, so that the loop below gives characters to the new
        // codes only.
        characters.resize(codes.size(), 0);
        TestHost::takeInput(now, codes, characters);
        for (std::size_t i = characters.size(); i < codes.size(); ++i)
            characters.push_back(codes[i] == 0x10 ? 'a' : 0);
    }
};

TEST_F(RecordingTest, TheLayoutsCharactersAreRecordedAndOldRecordingsTypeUsKeys) {
    FrenchHost live;
    live.pushKeys(100'000, {0x10, 0x90, 0x11, 0x91});
    live.quitAtMicros = 1'000'000;
    std::vector<std::string> recorded;
    {
        RecordingHost recorder(live, newFileAt(file));
        Pc pc(recorder, files);
        recorded = play(pc);
    }
    ASSERT_GE(recorded.size(), 2u);
    // 97 is 'a', 0x61, the character this host gives for 0x10. For 0x11 it gives 0, and the key
    // falls back to the US 'w', 119.
    EXPECT_EQ(recorded[0].substr(0, 3), "97@");   // a, where the US keyboard has q
    EXPECT_EQ(recorded[1].substr(0, 4), "119@");  // w: the layout gave none
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("zarkon-recording 3\n", 0), 0u) << text;
    // A character follows its code after a colon, in hex. Codes whose character is 0 are written
    // alone.
    EXPECT_NE(text.find(" keys 10:61 90 11 91\n"), std::string::npos) << text;

    testing::TestHost elsewhere;
    std::string error;
    auto player = ReplayHost::open(file, elsewhere, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    EXPECT_EQ(play(pc), recorded);

    // The same keys in a recording from before layouts are the US keys.
    std::string old = text;
    // "recording 3" is 11 characters and "10:61" is 5. The clock, the safe points and the other
    // codes stay as recorded, so only the version and the one character differ.
    old.replace(old.find("recording 3"), 11, "recording 1");
    old.replace(old.find("10:61"), 5, "10");
    std::ofstream(file) << old;
    auto oldPlayer = ReplayHost::open(file, elsewhere, error);
    ASSERT_TRUE(oldPlayer) << error;
    Pc oldPc(*oldPlayer, files);
    EXPECT_EQ(play(oldPc).front().substr(0, 4), "113@");  // q
    // A character is no part of version 1.
    std::ofstream(file) << "zarkon-recording 1\nbuild x\nepoch 5\n3 keys 10:61\n9 end\n";
    EXPECT_FALSE(ReplayHost::open(file, elsewhere, error));
    // The whole of "10:61" is quoted as one bad code; version 1 does not take the 10 and drop the
    // rest.
    EXPECT_NE(error.find("bad scan code '10:61'"), std::string::npos) << error;
}

}  // namespace
}  // namespace zarkon
