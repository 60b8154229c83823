/*
 * Checks how script text becomes a timeline. parseScript() walks the lines with a time cursor:
 * waits, taps and typed text move it on, other commands put their event where it stands, and its
 * last position is the end of the script. Most tests go through parsed() and timeline(), which
 * turn the events into short lines of text that can be compared as a list. Faults are compared by
 * message, with source name and line. The last test reads real files to check the size limits of
 * readScriptFile().
 */
#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

// Each event as one line of text ("60 keys 2A 1E"), so that a timeline reads
// as a list in the test.
std::string describe(const ScriptEvent& e) {
    char head[32];
    // Event times are in microseconds and are cut down to whole milliseconds here; the exact end
    // of a script is checked through endMicros instead.
    std::snprintf(head, sizeof head, "%llu ", static_cast<unsigned long long>(e.micros / 1000));
    std::string out = head;
    char buf[64];
    switch (e.kind) {
        case ScriptEvent::Kind::Keys:
            out += "keys";
            for (auto c : e.scanCodes) {
                std::snprintf(buf, sizeof buf, " %02X", c);
                out += buf;
            }
            break;
        case ScriptEvent::Kind::Stick:
            std::snprintf(buf, sizeof buf, "stick %.2f %.2f", e.x, e.y);
            out += buf;
            break;
        case ScriptEvent::Kind::Button:
            out += "button " + std::to_string(e.button) + (e.down ? " down" : " up");
            break;
        case ScriptEvent::Kind::Shot:
            out += "shot " + e.shotFile;
            break;
        case ScriptEvent::Kind::Quit:
            out += "quit";
            break;
    }
    return out;
}

Script parsed(const std::string& text) {
    std::string error;
    auto script = parseScript(text, "t.txt", error);
    EXPECT_TRUE(script) << error;
    // After a failed parse the test is already marked as failed; the empty script lets the caller
    // carry on without reading an empty optional.
    return script ? *script : Script{};
}

std::vector<std::string> timeline(const std::string& text) {
    std::vector<std::string> out;
    // The loop binds to a member of the temporary Script, which keeps the whole Script alive until
    // the loop ends.
    for (const auto& e : parsed(text).events) out.push_back(describe(e));
    return out;
}

using Lines = std::vector<std::string>;

TEST(Script, EveryCommandLandsAtTheTimeCursor) {
    const char* text =
        "# a whole script\n"
        "\n"
        "wait 100\n"
        "press Up\n"
        "wait 50   # hold it\n"
        "release up\n"
        "tap Space\n"
        "stick -1 0.5\n"
        "button 1 down\n"
        "button 2 UP\n"
        "   \t\n"
        "shot title\n"
        "wait 1000\n"
        "quit\n";
    // The tap starts at 150 ms and leaves the cursor at its release, 180 ms, so the stick, the
    // buttons and the shot all land there in the order they were written.
    EXPECT_EQ(timeline(text), (Lines{
                                  "100 keys E0 48",
                                  "150 keys E0 C8",
                                  "150 keys 39",
                                  "180 keys B9",
                                  "180 stick -1.00 0.50",
                                  "180 button 1 down",
                                  "180 button 2 up",
                                  "180 shot title.png",
                                  "1180 quit",
                              }));
    EXPECT_EQ(parsed(text).endMicros, 1'180'000u);
}

TEST(Script, EventsRememberTheirLine) {
    Script s = parsed("wait 5\n\n# note\nshot a\n");
    ASSERT_EQ(s.events.size(), 1u);
    // Lines count from 1, and blank lines and comments count too.
    EXPECT_EQ(s.events[0].line, 4);
}

TEST(Script, WindowsLineEndsAndIndentingAreFine) {
    // The carriage return must not end up in the last word of a line, or the key name would be
    // unknown.
    EXPECT_EQ(timeline("  wait 10\r\n\ttap A\r\n"), (Lines{"10 keys 1E", "40 keys 9E"}));
}

TEST(Script, EmptyScriptEndsAtOnce) {
    Script s = parsed("# nothing\n\n");
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(s.endMicros, 0u);
}

TEST(Script, TypeTapsEachCharacterWithAGapAndShiftAroundCapitals) {
    // Each character takes 60 ms: 30 held down and 30 of gap. Shift goes down just before its key
    // and up just after it, as separate events with the same time, so their order in the list
    // matters.
    EXPECT_EQ(timeline("type aB 1!"), (Lines{
                                          "0 keys 1E",
                                          "30 keys 9E",
                                          "60 keys 2A",
                                          "60 keys 30",
                                          "90 keys B0",
                                          "90 keys AA",
                                          "120 keys 39",
                                          "150 keys B9",
                                          "180 keys 02",
                                          "210 keys 82",
                                          "240 keys 2A",
                                          "240 keys 02",
                                          "270 keys 82",
                                          "270 keys AA",
                                      }));
    // Five characters of 60 ms each. The gap after the last one counts, so the end is at 300 ms
    // and not at the last release, 270.
    EXPECT_EQ(parsed("type aB 1!").endMicros, 300'000u);
}

TEST(Script, TypedTextKeepsLeadingSpacesAndStopsAtAComment) {
    // One space separates the command from its text, and the second is typed as a space (0x39).
    // The spaces in front of the comment are dropped with it.
    EXPECT_EQ(timeline("type  x   # the x\nwait 1"),
              (Lines{"0 keys 39", "30 keys B9", "60 keys 2D", "90 keys AD"}));
    // Two typed characters take 120 ms, and the wait adds 1.
    EXPECT_EQ(parsed("type  x   # the x\nwait 1").endMicros, 121'000u);
}

TEST(Script, CommandsAndWordsAreReadInAnyCase) {
    EXPECT_EQ(timeline("WAIT 1\nTap escape\nButton 1 Down"),
              (Lines{"1 keys 01", "31 keys 81", "31 button 1 down"}));
}

TEST(Script, StickAcceptsTheWholeRange) {
    // Both ends of the range are allowed, as are a leading plus sign and an exponent.
    EXPECT_EQ(timeline("stick -1.0 1.0\nstick 0 -0.25\nstick +0.5 1e-1"),
              (Lines{"0 stick -1.00 1.00", "0 stick 0.00 -0.25", "0 stick 0.50 0.10"}));
}

TEST(Script, ShotNamesGetOnePngEnding) {
    // An ending of .png in any case is kept as written. Other dots do not count as an ending, so
    // a-b_c.1 still gets one.
    EXPECT_EQ(timeline("shot a-b_c.1\nshot Menu.PNG"),
              (Lines{"0 shot a-b_c.1.png", "0 shot Menu.PNG"}));
}

TEST(Script, FaultsNameTheSourceAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The limits are tried one step outside, such as a wait of 1000000001 ms. A number too long
    // for 64 bits is still reported as out of range and not as a bad number, with its digits
    // quoted from the text. For a character of several bytes, the message names the first byte
    // that cannot be typed.
    const Case cases[] = {
        {"wait 1\n\n# c\njump 5\n", "t.txt:4: unknown command 'jump'"},
        {"tap Foo", "t.txt:1: unknown key 'Foo'"},
        {"press", "t.txt:1: press needs a key"},
        {"release A B", "t.txt:1: unexpected 'B' after release"},
        {"wait", "t.txt:1: wait needs a number of milliseconds"},
        {"wait ten", "t.txt:1: bad number of milliseconds 'ten'"},
        {"wait -5", "t.txt:1: bad number of milliseconds '-5'"},
        {"wait 1.5", "t.txt:1: bad number of milliseconds '1.5'"},
        {"wait 1000000001", "t.txt:1: wait of 1000000001 ms is out of range (0..1000000000)"},
        {"wait 99999999999999999999999",
         "t.txt:1: wait of 99999999999999999999999 ms is out of range (0..1000000000)"},
        {"stick 0", "t.txt:1: stick needs X and Y, each -1.0..1.0"},
        {"stick 1.5 0", "t.txt:1: stick X 1.5 is out of range -1.0..1.0"},
        {"stick 0 -1.01", "t.txt:1: stick Y -1.01 is out of range -1.0..1.0"},
        {"stick nan 0", "t.txt:1: bad stick X 'nan'"},
        {"stick 0 inf", "t.txt:1: bad stick Y 'inf'"},
        {"stick 0 +-1", "t.txt:1: bad stick Y '+-1'"},
        {"button 3 down", "t.txt:1: there is no button '3' (1 or 2)"},
        {"button 1 held", "t.txt:1: a button goes 'down' or 'up', not 'held'"},
        {"button 1", "t.txt:1: button needs 1 or 2, then down or up"},
        {"quit now", "t.txt:1: unexpected 'now' after quit"},
        {"type", "t.txt:1: type needs text"},
        {"type caf\xC3\xA9", "t.txt:1: cannot type 0xC3"},
        {"type a\tb", "t.txt:1: cannot type 0x09"},
        {"shot", "t.txt:1: shot needs a file name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "t.txt", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Script, AByteOrderMarkAtTheStartIsNoText) {
    EXPECT_EQ(timeline("\xEF\xBB\xBFwait 5\nshot a"), (Lines{"5 shot a.png"}));
    std::string error;
    // Only at the very start: anywhere else it is part of a word.
    EXPECT_FALSE(parseScript("wait 5\n\xEF\xBB\xBFshot a", "t.txt", error));
    EXPECT_EQ(error, "t.txt:2: unknown command '\xEF\xBB\xBFshot'");
}

TEST(Script, WhatAMessageQuotesIsCutToEightyCharacters) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string x80(80, 'x');
    // Takes 160 bytes, so a cut that counted bytes would come too early and might split a
    // character.
    const std::string e80 = [] {
        std::string s;
        for (int i = 0; i < 80; ++i) s += "\xC3\xA9";  // 80 characters of two bytes
        return s;
    }();
    // Exactly 80 characters are quoted whole, and the 81st brings the three dots. Control
    // characters such as escape, bell and delete are each shown as a question mark, which keeps
    // them from acting on a terminal.
    const Case cases[] = {
        {x80, "t.txt:1: unknown command '" + x80 + "'"},
        {x80 + "y", "t.txt:1: unknown command '" + x80 + "...'"},
        {std::string(5000, 'z'), "t.txt:1: unknown command '" + std::string(80, 'z') + "...'"},
        {"tap " + e80 + "\xC3\xA9", "t.txt:1: unknown key '" + e80 + "...'"},
        {"wait " + std::string(100, '9'),
         "t.txt:1: wait of " + std::string(80, '9') + "... ms is out of range (0..1000000000)"},
        {"tap \x1B[2J\x07x\x7F", "t.txt:1: unknown key '?[2J?x?'"},
        {"shot " + std::string(120, 'n'),
         "t.txt:1: bad screenshot name '" + std::string(80, 'n') +
             "...': start with a letter or digit, then use letters, digits, '-', '_' and '.' only"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Only the start of the text is printed on a failure, as one case is 5000 characters long.
        EXPECT_FALSE(parseScript(c.text, "t.txt", error)) << c.text.substr(0, 20);
        EXPECT_EQ(error, c.error);
    }
}

TEST(Script, ShotNamesThatCouldLeaveTheShotsDirectoryAreRefused) {
    // Hidden files (".png") and names that would end in ".." once ".png" is
    // added ("a.") are refused too.
    const std::vector<std::string> names = {
        "../x", "a/b",   "/etc/x", "..",   ".",  "a..b", "x\\y",
        "a:b",  "$HOME", "a*",     ".png", "a.", "-x",   std::string(101, 'n')};
    // Dots are fine inside a name, as in a-b_c.1, but two in a row are refused. So are slashes,
    // backslashes and colons, and a name of 101 characters.
    for (const auto& name : names) {
        std::string error;
        EXPECT_FALSE(parseScript(std::string("shot ") + name, "s", error)) << name;
        EXPECT_NE(error.find("bad screenshot name"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// The README's limits, at and one past each: a script of 1 MiB, a line of
// 4096 characters.
TEST(ScriptFile, HoldsOneMebibyteAndLinesOf4096Characters) {
    testing::ScratchDirectory dir("script");
    const std::filesystem::path file = dir.path() / "limits.txt";
    // With the line end this is 1024 bytes, well within the limit for a line, so that the 1024
    // copies below test the size of the file alone.
    const std::string kilobyte = std::string(1023, ' ') + "\n";  // blank lines
    struct Case {
        const char* what;
        std::string text;
        const char* refusal;  // nullptr: read
    };
    std::string mebibyte;
    for (int i = 0; i < 1024; ++i) mebibyte += kilobyte;
    // The six characters of the wait command plus 4090 spaces make 4096. A carriage return before
    // the line feed is not counted, and a last line without a line end is held to the same limit.
    const Case cases[] = {
        {"1 MiB", mebibyte, nullptr},
        {"1 MiB and a byte", mebibyte + "\n", "larger than the 1 MiB a script may be"},
        {"a line of 4096", "wait 1" + std::string(4090, ' ') + "\ntap A\n", nullptr},
        {"a line of 4096 and a Windows line end", "wait 1" + std::string(4090, ' ') + "\r\ntap A\n",
         nullptr},
        {"a line of 4097", "wait 1" + std::string(4091, ' ') + "\ntap A\n",
         "the line is longer than the 4096 characters"},
        {"a line of 4097 and a Windows line end", "wait 1" + std::string(4091, ' ') + "\r\n",
         "the line is longer than the 4096 characters"},
        {"a last line of 4097 with no line end", "wait 1" + std::string(4091, ' '),
         "the line is longer than the 4096 characters"},
    };
    for (const Case& c : cases) {
        // Binary mode keeps the bytes exactly as given on platforms that translate line ends. Each
        // case overwrites the file of the one before, and the stream is closed before the file is
        // read.
        std::ofstream(file, std::ios::binary) << c.text;
        std::string error;
        const auto script = readScriptFile(file, error);
        if (c.refusal) {
            EXPECT_FALSE(script) << c.what;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
        } else {
            EXPECT_TRUE(script) << c.what << ": " << error;
        }
    }
}

}  // namespace
}  // namespace zarkon
