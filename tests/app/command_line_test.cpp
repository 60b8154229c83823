// The command line as the table reads it: every option with good values,
// each kind of bad value, repeats, conflicts and needs, with the exit code
// and the message a player sees; and the help made from the same rows.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zarkon {
namespace {

// These tests feed argument lists to the parser and compare what comes back with literal
// expectations. Most go through answer(), which parses, lets the program's own answering step
// write to two string streams, and packs exit code, both outputs and parsed options into this
// struct, so one call can be checked from several sides. The first test runs a table of lines, the
// next two follow values into the options, and the last two walk the option rows themselves, so a
// new row is tested there without being listed. The back end test calls the parser directly,
// because it needs the bare error and a chosen back end.
struct Answer {
    int code = -1;  // -1: the program runs
    std::string out, err;
    CommandLineOptions options;
};

// Parses without naming a back end, then takes the two steps in the order the program needs: the
// parsed line is the input of the answering step. The options are copied out even when the line
// was refused, so a test that reads them should check the code first.
Answer answer(const std::vector<std::string_view>& args) {
    const ParsedCommandLine line = parseCommandLine(args);
    std::ostringstream out, err;
    // The streams have to be filled here before their text is read in the return below. An empty
    // result means there was nothing to answer and becomes -1, a value distinct from the 0 and 2
    // that the table expects; for a lone --scale the result holds 2 and err starts with the
    // message.
    const auto code = answerWithoutRunning(line, out, err);
    return {code.value_or(-1), out.str(), err.str(), line.options};
}

// The first line of standard error: the message.
std::string message(const Answer& a) { return a.err.substr(0, a.err.find('\n')); }

// The arguments are views, which works because the table is built from string literals that
// outlive every parse. The message is compared for equality, so a row must carry the full first
// line, including the "zarkon: " in front.
struct Case {
    std::vector<std::string_view> args;
    int code;
    std::string message;  // the first line of standard error; "" for none
};

// Besides the wording, the rows fix which complaint wins and how it is phrased. Two options in
// conflict are named in a fixed order, not as typed: --verify r --replay s is reported as
// "--replay and --verify". An option written with = is reported without its value, so --Scale=3
// gives the same message as --Scale 3.
TEST(CommandLine, EachLineGivesItsExitCodeAndMessage) {
    const Case cases[] = {
        // Good lines.
        {{}, -1, ""},
        {{"--dir", "d", "--savedir", "s", "--record", "r.rec", "--final-shot", "f.png"}, -1, ""},
        {{"--replay", "r.rec"}, -1, ""},
        {{"--verify", "r.rec", "--json", "--dir", "d"}, -1, ""},
        {{"--watch", "r.rec", "--scale", "2"}, -1, ""},
        {{"--scores", "--savedir", "s"}, -1, ""},
        {{"--no-keep-games"}, -1, ""},
        {{"--headless", "--script", "s.txt", "--epoch", "0", "--shots", "d", "--audio-out", "a.wav",
          "--max-seconds", "0.5"},
         -1,
         ""},
        {{"--headless", "--script", "s", "--epoch", "2147483647", "--max-seconds", "10000000"},
         -1,
         ""},
        {{"--headless", "--replay", "r.rec", "--audio-out", "a.wav"}, -1, ""},
        {{"--fullscreen", "--scale", "16", "--scaling", "nearest", "--renderer", "gpu", "--vsync",
          "--volume", "0", "--mute-unfocused", "--nosound", "--verbose"},
         -1,
         ""},
        {{"--window", "--scale", "1", "--volume", "100", "--no-mute-unfocused"}, -1, ""},
        // Help and version answer whatever follows, even a wrong line.
        {{"--help"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"--headless", "--help"}, 0, ""},
        {{"--help", "--fullscreen"}, 0, ""},
        // --option=value is --option value; -- ends the options.
        {{"--scale=3", "--volume=50", "--scaling=integer", "--dir=d", "--savedir=a=b"}, -1, ""},
        {{"--headless", "--script=s.txt", "--epoch=5", "--max-seconds=2.5", "--"}, -1, ""},
        {{"--"}, -1, ""},
        {{"--scale="}, 2, "zarkon: --scale: a whole number 1..16, not \"\""},
        {{"--volume=101"}, 2, "zarkon: --volume: a whole number 0..100, not \"101\""},
        {{"--dir="}, 2, "zarkon: --dir needs a name, not an empty one"},
        {{"--fullscreen=1"}, 2, "zarkon: --fullscreen takes no value"},
        {{"--", "--fullscreen"},
         2,
         "zarkon: zarkon takes no file names or other words: '--fullscreen'"},
        // Help and version refuse extra words like any option.
        {{"--version", "foo"}, 2, "zarkon: zarkon takes no file names or other words: 'foo'"},
        {{"--help", "me"}, 2, "zarkon: zarkon takes no file names or other words: 'me'"},
        {{"--version", "--frobnicate"}, 2, "zarkon: unknown option --frobnicate"},
        // Unknown options, with the nearest real one; missing values.
        {{"--frobnicate"}, 2, "zarkon: unknown option --frobnicate"},
        {{"-x"}, 2, "zarkon: unknown option -x"},
        {{"--fulscreen"}, 2, "zarkon: unknown option --fulscreen; did you mean --fullscreen?"},
        {{"--full-screen"}, 2, "zarkon: unknown option --full-screen; did you mean --fullscreen?"},
        {{"--no-sound"}, 2, "zarkon: unknown option --no-sound; did you mean --nosound?"},
        {{"--windowed"}, 2, "zarkon: unknown option --windowed; did you mean --window?"},
        {{"--Scale", "3"}, 2, "zarkon: unknown option --Scale; did you mean --scale?"},
        {{"--Scale=3"}, 2, "zarkon: unknown option --Scale; did you mean --scale?"},
        {{"--mute"}, 2, "zarkon: unknown option --mute; did you mean --mute-unfocused?"},
        {{"--verison"}, 2, "zarkon: unknown option --verison; did you mean --version?"},
        // A verification replays by itself, headless.
        {{"--json"}, 2, "zarkon: --json needs --verify FILE"},
        {{"--verify", "r", "--headless"},
         2,
         "zarkon: --headless and --verify cannot be used together"},
        {{"--verify", "r", "--replay", "s"},
         2,
         "zarkon: --replay and --verify cannot be used together"},
        {{"--verify", "r", "--record", "s"},
         2,
         "zarkon: --record and --verify cannot be used together"},
        {{"--scale"}, 2, "zarkon: --scale needs a value"},
        {{"--dir"}, 2, "zarkon: --dir needs a value"},
        {{"--dir", ""}, 2, "zarkon: --dir needs a name, not an empty one"},
        // Whole numbers: decimal, whole, in range; the range is named.
        {{"--scale", "0"}, 2, "zarkon: --scale: a whole number 1..16, not \"0\""},
        {{"--scale", "17"}, 2, "zarkon: --scale: a whole number 1..16, not \"17\""},
        {{"--scale", "2x"}, 2, "zarkon: --scale: a whole number 1..16, not \"2x\""},
        {{"--scale", "0x10"}, 2, "zarkon: --scale: a whole number 1..16, not \"0x10\""},
        {{"--scale", "+2"}, 2, "zarkon: --scale: a whole number 1..16, not \"+2\""},
        {{"--scale", "2 "}, 2, "zarkon: --scale: a whole number 1..16, not \"2 \""},
        {{"--scale", " 2"}, 2, "zarkon: --scale: a whole number 1..16, not \" 2\""},
        {{"--volume", "101"}, 2, "zarkon: --volume: a whole number 0..100, not \"101\""},
        {{"--volume", "-5"}, 2, "zarkon: --volume: a whole number 0..100, not \"-5\""},
        {{"--volume", ""}, 2, "zarkon: --volume: a whole number 0..100, not \"\""},
        {{"--headless", "--script", "s", "--epoch", "-5"},
         2,
         "zarkon: --epoch: a whole number 0..2147483647, not \"-5\""},
        {{"--headless", "--script", "s", "--epoch", "2147483648"},
         2,
         "zarkon: --epoch: a whole number 0..2147483647, not \"2147483648\""},
        {{"--headless", "--script", "s", "--epoch", "99999999999999999999999"},
         2,
         "zarkon: --epoch: a whole number 0..2147483647, not \"99999999999999999999999\""},
        {{"--headless", "--script", "s", "--epoch", "0x10"},
         2,
         "zarkon: --epoch: a whole number 0..2147483647, not \"0x10\""},
        {{"--headless", "--script", "s", "--epoch", "1e3"},
         2,
         "zarkon: --epoch: a whole number 0..2147483647, not \"1e3\""},
        {{"--headless", "--script", "s", "--epoch", "1.5"},
         2,
         "zarkon: --epoch: a whole number 0..2147483647, not \"1.5\""},
        // Seconds: decimal with a fraction, more than 0, no further than the longest run.
        {{"--headless", "--script", "s", "--max-seconds", "nan"},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"nan\""},
        {{"--headless", "--script", "s", "--max-seconds", "inf"},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"inf\""},
        {{"--headless", "--script", "s", "--max-seconds", "1e3"},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"1e3\""},
        {{"--headless", "--script", "s", "--max-seconds", "0"},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"0\""},
        {{"--headless", "--script", "s", "--max-seconds", "-1"},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"-1\""},
        {{"--headless", "--script", "s", "--max-seconds", "10000000.5"},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"10000000.5\""},
        {{"--headless", "--script", "s", "--max-seconds", "5."},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"5.\""},
        {{"--headless", "--script", "s", "--max-seconds", "0x10"},
         2,
         "zarkon: --max-seconds: seconds, more than 0 and at most 10000000, not \"0x10\""},
        // Choices.
        {{"--scaling", "smooth"},
         2,
         "zarkon: --scaling: sharp, integer or nearest, not \"smooth\""},
        {{"--renderer", "vulkan"},
         2,
         "zarkon: --renderer: auto, gpu or framebuffer, not \"vulkan\""},
        {{"--renderer"}, 2, "zarkon: --renderer needs a value"},
        // Repeats.
        {{"--dir", "a", "--dir", "b"}, 2, "zarkon: --dir given twice"},
        {{"--vsync", "--vsync"}, 2, "zarkon: --vsync given twice"},
        {{"--headless", "--headless", "--script", "s"}, 2, "zarkon: --headless given twice"},
        // Conflicts.
        {{"--record", "a", "--replay", "b"},
         2,
         "zarkon: --record and --replay cannot be used together"},
        {{"--headless", "--replay", "r", "--script", "s"},
         2,
         "zarkon: --script and --replay cannot be used together"},
        {{"--headless", "--replay", "r", "--epoch", "5"},
         2,
         "zarkon: --epoch and --replay cannot be used together"},
        {{"--fullscreen", "--window"},
         2,
         "zarkon: --fullscreen and --window cannot be used together"},
        {{"--mute-unfocused", "--no-mute-unfocused"},
         2,
         "zarkon: --mute-unfocused and --no-mute-unfocused cannot be used together"},
        // Needs.
        {{"--headless"}, 2, "zarkon: --headless needs --script FILE or --replay FILE"},
        {{"--headless", "--shots", "d"},
         2,
         "zarkon: --headless needs --script FILE or --replay FILE"},
        {{"--script", "s"}, 2, "zarkon: --script needs --headless"},
        {{"--epoch", "5"}, 2, "zarkon: --epoch needs --headless"},
        {{"--shots", "d"}, 2, "zarkon: --shots needs --headless"},
        {{"--audio-out", "a.wav"}, 2, "zarkon: --audio-out needs --headless"},
        {{"--max-seconds", "5"}, 2, "zarkon: --max-seconds needs --headless"},
        {{"--headless", "--script", "s", "--scale", "2"},
         2,
         "zarkon: --scale needs a window: not with --headless"},
        {{"--headless", "--script", "s", "--nosound"},
         2,
         "zarkon: --nosound needs a window: not with --headless"},
    };
    // The checks inside are of the EXPECT kind, so one failing row does not hide the results of
    // the rows after it.
    for (const Case& c : cases) {
        // The rows have no names, so the arguments themselves label a failure. Brackets keep
        // blanks and empty words visible: --scale with "2 " is shown as " [--scale] [2 ]", and an
        // empty value as " []".
        std::string line;
        for (std::string_view a : c.args) line += " [" + std::string(a) + "]";
        SCOPED_TRACE(line);
        const Answer a = answer(c.args);
        EXPECT_EQ(a.code, c.code);
        // For a row with an empty message this proves only that the first line is empty; text
        // after a leading line break would still pass. The exit code 0 branch below therefore
        // looks at the whole of standard error.
        EXPECT_EQ(message(a), c.message);
        if (c.code == 2) {
            // A bad line is followed by the usage, and nothing goes to standard output;
            // a word that is no option by a pointer to --help instead.
            const bool unknown = c.message.starts_with("zarkon: unknown option") ||
                                 c.message.starts_with("zarkon: zarkon takes no");
            // The comparison works both ways: the usage must be there for a bad value and must be
            // absent for an unknown word. The line break in front of "usage:" makes it start a
            // line of its own after the message. "--fullscreen takes no value" does not match the
            // prefix "zarkon: zarkon takes no", so that row expects the usage.
            EXPECT_EQ(a.err.find("\nusage: zarkon ") != std::string::npos, !unknown) << a.err;
            // This is asked of both kinds of bad line, with or without the usage, and ends_with
            // also means that nothing may follow the pointer.
            EXPECT_EQ(a.err.ends_with("\nTry 'zarkon --help' for more.\n"), true) << a.err;
            EXPECT_EQ(a.out, "");
        }
        if (c.code == 0) {
            EXPECT_EQ(a.err, "");
        }
    }
}

// The long line holds only options that may stand together; one conflict would refuse it and stop
// the test at the ASSERT. Options that are remembered become name and value pairs of text instead
// of fields. One option can give two pairs: --scale 4 becomes a width of 320 x 4 = 1280 and a
// height of 240 x 4 = 960, not 200 x 4 = 800 as the 200 rows of the game's screen might suggest.
TEST(CommandLine, EachValueGoesWhereItsRowSays) {
    const Answer a = answer({"--dir",
                             "d",
                             "--savedir",
                             "s",
                             "--record",
                             "r",
                             "--final-shot",
                             "f.png",
                             "--fullscreen",
                             "--scale",
                             "4",
                             "--scaling",
                             "integer",
                             "--renderer",
                             "framebuffer",
                             "--vsync",
                             "--volume",
                             "7",
                             "--no-mute-unfocused",
                             "--nosound",
                             "--verbose"});
    // Stops here with the parser's message if the line was refused, since the comparisons that
    // follow would then only add noise.
    ASSERT_EQ(a.code, -1) << a.err;
    const CommandLineOptions& o = a.options;
    EXPECT_EQ(o.dir, "d");
    EXPECT_EQ(o.saveDir, "s");
    EXPECT_EQ(o.record, "r");
    EXPECT_EQ(o.finalShot, "f.png");
    // An option that was not given must stay unset, so that the program can tell a replay from a
    // game that is merely being recorded.
    EXPECT_FALSE(o.replay);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.window.renderer, RendererChoice::framebuffer);
    EXPECT_TRUE(o.window.vsync && o.window.noSound && o.window.verbose);
    // The remembered options as settings, in the order given.
    EXPECT_EQ(o.window.remembered, (SettingChoices{{"fullscreen", "1"},
                                                   {"window_width", "1280"},
                                                   {"window_height", "960"},
                                                   {"scaling", "integer"},
                                                   {"volume", "7"},
                                                   {"mute_unfocused", "0"}}));
    // --window has no setting of its own: it writes "0" to the one that --fullscreen sets to "1".
    // The pair must be present, because an empty list would leave a remembered full screen in
    // force.
    EXPECT_EQ(answer({"--window"}).options.window.remembered,
              (SettingChoices{{"fullscreen", "0"}}));
    // The number is written out again from its value and not copied as typed, so leading zeros
    // disappear: 007 is stored as 7.
    EXPECT_EQ(answer({"--volume=007"}).options.window.remembered,
              (SettingChoices{{"volume", "7"}}));
    // Each of these switches gives its own pair, and the pairs keep the order of the command line.
    // The "no" form is stored as "0" under the plain setting name.
    EXPECT_EQ(answer({"--mute-unfocused", "--no-pause-unfocused"}).options.window.remembered,
              (SettingChoices{{"mute_unfocused", "1"}, {"pause_unfocused", "0"}}));
    EXPECT_EQ(answer({"--scaling", "sharp"}).options.window.remembered,
              (SettingChoices{{"scaling", "sharp"}}));
    // The renderer travels in its own field and not in the remembered list, so choosing one
    // affects this run only. The word "auto" gives the same value as leaving the option out, which
    // the defaults below check.
    EXPECT_EQ(answer({"--renderer", "auto"}).options.window.renderer, RendererChoice::automatic);
    EXPECT_EQ(answer({"--renderer", "gpu"}).options.window.renderer, RendererChoice::gpu);

    // A second line is needed because --headless refuses window options such as --scale, so the
    // two groups cannot be tested together.
    const Answer h = answer({"--headless", "--script", "s.txt", "--epoch", "1234", "--shots", "d",
                             "--audio-out", "a.wav", "--max-seconds", "2.25"});
    ASSERT_EQ(h.code, -1) << h.err;
    EXPECT_TRUE(h.options.headless);
    EXPECT_EQ(h.options.headlessRun.script, "s.txt");
    EXPECT_EQ(h.options.headlessRun.epoch, 1234);
    EXPECT_EQ(h.options.headlessRun.shotsDir, "d");
    EXPECT_EQ(h.options.headlessRun.audioOut, "a.wav");
    // 2.25 has an exact binary form, so comparing for equality is sound here; a value like 2.1
    // would depend on how the text is rounded.
    EXPECT_EQ(h.options.headlessRun.maxSeconds, 2.25);

    // What is not given keeps the defaults: nothing remembered is overridden.
    const CommandLineOptions d = answer({}).options;
    // Compared with the named constant, while the help test further down spells the same default
    // out as 1000000000. Changing the default therefore means changing that text too.
    EXPECT_EQ(d.headlessRun.epoch, kDefaultEpochSeconds);
    EXPECT_EQ(d.headlessRun.maxSeconds, 600);
    EXPECT_EQ(d.window.renderer, RendererChoice::automatic);
    EXPECT_FALSE(d.window.vsync);
    EXPECT_EQ(d.window.remembered, SettingChoices{});
}

// --watch and --verify both take a recorded game but lead to different runs: watching also marks
// the window options, while verifying must leave that mark off because it opens no window.
TEST(CommandLine, RecordedGamesOptionsGoWhereTheirRowsSay) {
    const Answer w = answer({"--watch", "g.rec"});
    ASSERT_EQ(w.code, -1) << w.err;
    EXPECT_EQ(w.options.watch, "g.rec");
    EXPECT_TRUE(w.options.window.watching);
    const Answer v = answer({"--verify", "g.rec", "--json"});
    EXPECT_EQ(v.options.verify, "g.rec");
    EXPECT_TRUE(v.options.json);
    EXPECT_FALSE(v.options.window.watching);
    const Answer k = answer({"--no-keep-games"});
    // Only the negative form is given here, and it must leave a pair behind: "0" overrides a
    // remembered choice, where an empty list would not.
    EXPECT_EQ(k.options.window.remembered, (SettingChoices{{"keep_games", "0"}}));
    EXPECT_TRUE(answer({"--scores"}).options.scores);
}

// The loop takes its expectations from the rows, so a new option is covered at once. The checks
// after it compare literal text and a handwritten list of remembered options, which have to be
// kept in step by hand.
TEST(CommandLine, HelpAndUsageAreMadeFromEveryRow) {
    const std::string help = commandLineHelp();
    const std::string usage = commandLineUsage();
    for (const OptionRow& row : commandLineOptions()) {
        SCOPED_TRACE(row.name);
        // help2man's shape: each option at the start of its line, its value beside it.
        std::string head = std::string(row.name);
        // The value name is part of what is searched for, so --scale is looked up as "--scale N".
        if (!row.valueName.empty()) head += " " + std::string(row.valueName);
        // Six blanks take the same width as "  -h, ", which keeps the long names in one column.
        // The short form is spelled out here, so a row with another short name would fail until
        // this line is changed. The blank after the name stops a longer option from passing for a
        // shorter one.
        EXPECT_NE(help.find((row.shortName.empty() ? "\n      " : "\n  -h, ") + head + " "),
                  std::string::npos);
        // Rows without choices skip this loop. For --scaling, the words sharp, integer and nearest
        // must each occur in the row's own help text.
        for (std::string_view choice : row.choices)
            EXPECT_NE(row.help.find(choice), std::string::npos) << choice;
        // The usage need not name the options of one kind of run, which "[OPTION]..." stands for,
        // nor those that answer alone. The rest must appear together with their value name.
        if (row.needs == OptionNeeds::program() && !row.answersAlone) {
            EXPECT_NE(usage.find(head), std::string::npos) << usage;
        }
    }
    // A "{range}" left in the finished help would mean that the limits were not filled in; the
    // --epoch text below shows them as 0..2147483647.
    EXPECT_EQ(help.find("{range}"), std::string::npos);
    // "(remembered)" comes from the rows, for each option of a setting.
    for (const char* remembered :
         {"--fullscreen", "--window", "--scale N", "--scaling MODE", "--volume N",
          "--mute-unfocused", "--no-mute-unfocused", "--pause-unfocused", "--no-pause-unfocused"}) {
        std::string head = "\n      ";
        head += remembered;
        head += ' ';
        const auto at = help.find(head);
        // Must stop the test when the option is absent: substr throws when its start lies past the
        // end of the text.
        ASSERT_NE(at, std::string::npos) << remembered;
        // The search starts one character further on, or it would find this option's own line
        // break again. Continuation lines have more blanks before their text and so do not end the
        // entry. For the last option the result is npos, and substr then simply runs to the end.
        const auto next = help.find("\n      -", at + 1);
        EXPECT_NE(help.substr(at, next - at).find("(remembered)"), std::string::npos)
            << help.substr(at, next - at);
    }
    const auto renderer = help.find("--renderer");
    // The counterpart of the loop above: --renderer is not remembered and must not claim to be.
    // The slice depends on --vsync coming after --renderer in the help; if the rows were swapped,
    // the unsigned length would wrap and the slice would reach the end of the text.
    EXPECT_EQ(help.substr(renderer, help.find("--vsync") - renderer).find("(remembered)"),
              std::string::npos);
    // Fixes the layout as well as the words: six blanks, the 15 characters of "--epoch SECONDS"
    // and nine more blanks put the description at column 30, where the wrapped lines start too.
    EXPECT_NE(help.find("--epoch SECONDS         the clock at the start of a headless run, in\n"
                        "                              seconds since 1970, 0..2147483647 (default\n"
                        "                              1000000000)\n"),
              std::string::npos)
        << help;
    std::istringstream lines(help + usage);
    // getline drops the line break, so 79 counts visible characters, and a line of that length
    // still fits an 80-column terminal with one column to spare.
    for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 79u) << l;
    // rfind with position 0 can match only at the very start, so this asks that the usage begin
    // with this text. The alternatives between bars are the ones that the conflict rows of the
    // first test refuse together.
    EXPECT_EQ(
        usage.rfind("usage: zarkon [--dir DIR] [--savedir DIR]\n"
                    "              [--record FILE | --replay FILE | --verify FILE] [--json]\n",
                    0),
        0u)
        << usage;
    EXPECT_NE(usage.find("\n       zarkon --headless --script FILE [OPTION]...\n"
                         "       zarkon --headless --replay FILE [OPTION]...\n"),
              std::string::npos)
        << usage;
}

// Each option alone, with a value its row takes, on each back end: refused,
// by name, exactly by the back ends its row does not name. The page and the
// core take no option at all.
TEST(CommandLine, EachOptionIsRefusedByTheBackEndsItDoesNotApplyTo) {
    for (const OptionRow& row : commandLineOptions()) {
        // An option that answers alone is answered before the question of the back end matters, so
        // it has nothing to be refused for.
        if (row.answersAlone) continue;
        std::vector<std::string_view> args = {row.name};
        // Named strings and not temporaries, because args holds only views; they must live until
        // the parse calls further down are done.
        const std::string low = std::to_string(row.low), high = std::to_string(row.high);
        switch (row.kind) {
            case OptionKind::flag:
                break;
            case OptionKind::path:
                // The name can be anything except empty, which is an error of its own and would
                // hide the one being tested.
                args.push_back("x");
                break;
            case OptionKind::choice:
                args.push_back(row.choices.front());
                break;
            case OptionKind::wholeNumber:
                // The lower limit belongs to the range, as --scale 1 and --volume 0 show in the
                // first test, so the value itself is never the reason for a refusal.
                args.push_back(low);
                break;
            case OptionKind::seconds:
                // The upper limit is used here because zero seconds is refused while the maximum,
                // 10000000, is accepted.
                args.push_back(high);
                break;
        }
        for (const BackEnd backEnd : kBackEnds) {
            SCOPED_TRACE(std::string(row.name) + " on the " + std::string(backEndName(backEnd)));
            const std::string error = parseCommandLine(args, backEnd).error;
            // Only these three openings count as a refusal by the back end. An option given alone
            // may fail for another reason: --json then "needs --verify FILE" and --headless "needs
            // --script FILE or --replay FILE", and neither may count. The text is matched from
            // position 0 because this error has no "zarkon: " in front.
            const bool refused = error.rfind(std::string(row.name) + " does not apply", 0) == 0 ||
                                 error.rfind(std::string(row.name) + " needs --headless", 0) == 0 ||
                                 error.rfind(std::string(row.name) + " needs a window", 0) == 0;
            // Checked in both directions: a back end missing from the row must refuse the option,
            // and one that is named must not.
            EXPECT_EQ(refused, !row.needs.has(backEnd)) << error;
        }
        // The comparison above would also pass if a row named the page and the parser accepted it
        // there, so the rows themselves are checked as well.
        EXPECT_FALSE(row.needs.has(BackEnd::page));
        EXPECT_FALSE(row.needs.has(BackEnd::core));
    }
    // The loop accepts anything after "does not apply"; this fixes the rest of the sentence for
    // one back end.
    EXPECT_EQ(parseCommandLine(std::vector<std::string_view>{"--dir", "d"}, BackEnd::core).error,
              "--dir does not apply to the core");
}

}  // namespace
}  // namespace zarkon
