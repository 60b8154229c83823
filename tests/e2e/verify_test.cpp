// zarkon --verify: what a recording proves, for the kept recordings and for
// recordings edited by hand, each of which is refused or proves another game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/compiler_warnings.h"
#include "tests/support/game_data.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

const fs::path kKept = fs::path(ZARKON_SOURCE_DIR) / "tests" / "recordings";

// The outcome of one run of the program. code stays -1 unless the process exited normally, so it
// can match none of the exit codes the tests expect.
struct Verified {
    int code = -1;
    std::string out;
    std::string err;
    // A field of the one JSON object, as written ("6100", "\"zed\"", "true").
    std::string field(const std::string& name) const {
        // A plain text search: the name in quotes, a colon and exactly one space. The first match
        // wins, at whatever depth it stands, and a name that is absent gives "(none)", which no
        // expected value equals.
        const std::string key = "\"" + name + "\": ";
        const std::size_t at = out.find(key);
        if (at == std::string::npos) return "(none)";
        const std::size_t from = at + key.size();
        // A string runs to its closing quote, and the + 1 keeps that quote, so initials come back
        // as "zed" with both quotes. Anything else stops before the next comma or brace: from
        // 6100, followed by a comma, the four digits are returned.
        const std::size_t to =
            out[from] == '"' ? out.find('"', from + 1) + 1 : out.find_first_of(",}", from);
        return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
};

// Both output files are overwritten by each call and read back before it returns, so one scratch
// directory can serve a whole loop of cases.
Verified verify(const fs::path& recording, const fs::path& scratch) {
    const fs::path out = scratch / "out.txt", err = scratch / "err.txt";
    ZARKON_GCC12_FALSE_POSITIVE_BEGIN(ZARKON_RESTRICT_WARNING)
    const std::string command = "'" + std::string(ZARKON_PROGRAM) + "' --verify '" +
                                recording.string() + "' --json --dir '" + ZARKON_GAME_DIR + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    ZARKON_GCC12_FALSE_POSITIVE_END
    const int status = std::system(command.c_str());
    Verified v;
    // std::system returns a wait status, not an exit code. If no shell could be started, or the
    // shell was killed by a signal, WIFEXITED is false and the result is -1.
    v.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    v.out = slurp(out);
    v.err = slurp(err);
    return v;
}

// A file that cannot be opened gives no lines, which the callers notice when their edit or search
// finds nothing.
std::vector<std::string> linesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Puts back the newline that linesOf took off each line. Binary mode keeps it a single byte.
void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary);
    for (const auto& l : lines) out << l << '\n';
}

TEST(Verify, EachKeptRecordingProvesItsKnownGame) {
    ASSERT_TRUE(testing::gameDataBuilt());
    struct Case {
        const char* name;
        const char* score;
        const char* initials;
        const char* level;
        const char* speed;
    };
    // The values are compared as JSON text, not as numbers: 20.0 would not match 20, and a game
    // without initials must say null without quotes.
    const Case cases[] = {
        {"high-score", "6100", "\"zed\"", "1", "20.0"},
        {"level-three", "17700", "null", "3", "20.0"},
        {"speed-and-screens", "0", "null", "1", "5.0"},
        {"joystick", "3000", "null", "1", "20.0"},
    };
    ScratchDirectory scratch("verify");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Verified v = verify(kKept / (std::string(c.name) + ".rec"), scratch.path());
        EXPECT_EQ(v.code, 0) << v.out << v.err;
        EXPECT_EQ(v.field("whole"), "true");
        EXPECT_EQ(v.field("final_score"), c.score);
        EXPECT_EQ(v.field("initials"), c.initials);
        EXPECT_EQ(v.field("level"), c.level);
        EXPECT_EQ(v.field("game_speed_ms"), c.speed);
        EXPECT_EQ(v.field("pauses"), "0");
        EXPECT_EQ(v.field("build"), "\"34f3a8aa054d\"");
    }
}

// high-score.rec edited in each way a cheat might: each is refused (exit 3,
// not whole) or proves a game other than the one recorded (6100 by zed).
TEST(Verify, AnEditedRecordingIsRefusedOrProvesAnotherGame) {
    ASSERT_TRUE(testing::gameDataBuilt());
    using Lines = std::vector<std::string>;
    // Changes one occurrence, in the first line that holds the text, and reports whether there was
    // one.
    auto replaceFirst = [](Lines& lines, const std::string& from, const std::string& to) {
        for (auto& l : lines)
            if (l.find(from) != std::string::npos) {
                l.replace(l.find(from), from.size(), to);
                return true;
            }
        return false;
    };
    struct Case {
        const char* what;
        // Edits the lines in memory or the copied start directory on disk, and returns false if
        // what it looks for is not there.
        std::function<bool(Lines&, const fs::path& startDir)> edit;
    };
    const Case cases[] = {
        {"a key line changed (the ship turns right, not left)",
         [&](Lines& l, const fs::path&) { return replaceFirst(l, "keys e0 4b", "keys e0 4d"); }},
        {"a key line changed (another initial typed)",
         [&](Lines& l, const fs::path&) { return replaceFirst(l, "keys 2c", "keys 2d"); }},
        {"a line removed (the Enter that starts the game)",
         [](Lines& l, const fs::path&) {
             // The whole line must match here, time included, unlike the substring search of
             // replaceFirst.
             const auto at = std::find(l.begin(), l.end(), "1450 keys 1c");
             if (at == l.end()) return false;
             l.erase(at);
             return true;
         }},
        {"a time line changed",
         [&](Lines& l, const fs::path&) {
             return replaceFirst(l, "2000 time 7692858", "2000 time 7692859");
         }},
        {"the epoch changed",
         [&](Lines& l, const fs::path&) {
             return replaceFirst(l, "epoch 1797635376", "epoch 1797635377");
         }},
        {"a start file changed (a table the score does not enter)",
         [](Lines&, const fs::path& start) {
             // Every row 9000: 6100 no longer makes the table.
             const unsigned char words[] = {90, 0, 90, 0, 90, 0, 90, 0, 90, 0};
             // Five 16-bit words, low byte first, each 90; on that scale 6100 is 61. The temporary
             // stream is closed at the end of the statement, so the file is complete before the
             // program runs.
             std::ofstream(start / "score.dat", std::ios::binary)
                 .write(reinterpret_cast<const char*>(words), sizeof words);
             return true;
         }},
        {"the end line removed",
         [](Lines& l, const fs::path&) {
             if (l.empty() || l.back().find(" end") == std::string::npos) return false;
             l.pop_back();
             return true;
         }},
    };
    ScratchDirectory scratch("verify-edited");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = scratch.path() / "case";
        // Every case starts from a fresh copy. Without this, the files left by the case before
        // would make the copy below throw.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(kKept / "high-score.start", dir / "high-score.start");
        Lines lines = linesOf(kKept / "high-score.rec");
        // An edit that no longer applies, say after a new recording was kept, must fail here
        // rather than test an unedited game.
        ASSERT_TRUE(c.edit(lines, dir / "high-score.start")) << "the edit found nothing to edit";
        writeLines(dir / "high-score.rec", lines);
        const Verified v = verify(dir / "high-score.rec", scratch.path());
        // Both signs are needed: a crash or a command line error (exit 2) counts neither as
        // refused nor as another game.
        const bool refused = v.code == 3 && v.field("whole") == "false";
        // One difference is enough: the same 6100 under other initials is already another game.
        const bool another = v.code == 0 && v.field("whole") == "true" &&
                             (v.field("final_score") != "6100" || v.field("initials") != "\"zed\"");
        EXPECT_TRUE(refused || another) << v.out << v.err;
    }
}

// A pause changes nothing in the game; the recording notes it, and the
// proof says the game was paused.
TEST(Verify, APauseIsSaidAndTheGameIsTheSame) {
    ASSERT_TRUE(testing::gameDataBuilt());
    ScratchDirectory scratch("verify-paused");
    fs::copy(kKept / "high-score.start", scratch.path() / "high-score.start");
    std::vector<std::string> lines = linesOf(kKept / "high-score.rec");
    const auto at = std::find(lines.begin(), lines.end(), "5000 time 12279858");
    // Must come before the insertion, since at + 1 is not valid on the end iterator.
    ASSERT_NE(at, lines.end());
    // Placed right after a line of the same time, 5000, so the times stay in order.
    lines.insert(at + 1, "5000 pause");
    writeLines(scratch.path() / "high-score.rec", lines);
    const Verified v = verify(scratch.path() / "high-score.rec", scratch.path());
    EXPECT_EQ(v.code, 0) << v.out << v.err;
    EXPECT_EQ(v.field("final_score"), "6100");
    EXPECT_EQ(v.field("initials"), "\"zed\"");
    EXPECT_EQ(v.field("pauses"), "1");
    // Pins the length of the game as well, and that the two fields stand side by side in this
    // order.
    EXPECT_NE(v.out.find("\"seconds\": 45.359, \"pauses\": 1"), std::string::npos) << v.out;
}

TEST(Verify, WhatCannotBeReadIsABadCommandLine) {
    ScratchDirectory scratch("verify-bad");
    const fs::path junk = scratch.path() / "junk.rec";
    std::ofstream(junk) << "not a recording\n";
    const Verified v = verify(junk, scratch.path());
    // Exit 2, not 3: a file that is no recording is told apart from a recording that does not hold
    // up. Even with --json, standard output stays empty.
    EXPECT_EQ(v.code, 2);
    EXPECT_EQ(v.out, "");
    EXPECT_NE(v.err.find("not a zarkon recording"), std::string::npos) << v.err;
}

}  // namespace
}  // namespace zarkon
