/*
 * Turns the program's arguments into a filled options structure or a single error message, and
 * writes the usage line and the --help text from the same table of options. The table is built
 * once on first use; each row carries a function that stores the option's value, plus the limits,
 * conflicts and needs that the parser checks. Parsing goes in two stages: first each argument is
 * matched, read and stored, then the set of given options is checked as a whole. The caller hands
 * the result to answerWithoutRunning, which prints an error, the help or the version and gives an
 * exit code, or gives nothing when the program should go on.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <system_error>

#include "app/exit_codes.h"
#include "platform/game_files/messages.h"
#include "platform/game_files/player_text.h"
#include "platform/os/os.h"
#include "platform/player_settings/setting_table.h"
#include "platform/recording/recording.h"

#ifndef ZARKON_VERSION
// Used when the build defines no version, so that --version still has something to print; the
// release date and the licence file below work the same way.
#define ZARKON_VERSION "0.0.0"
#endif
#ifndef ZARKON_RELEASE_DATE
#define ZARKON_RELEASE_DATE "unknown"
#endif
#ifndef ZARKON_LICENSE_FILE
#define ZARKON_LICENSE_FILE "LICENSE"
#endif

namespace zarkon {
namespace {

using Options = CommandLineOptions;
using Value = OptionValue;
using Kind = OptionKind;
using Needs = OptionNeeds;

// A remembered setting's options, each one row: the value goes into
// settings.ini's line for this run and the ones after.
std::vector<OptionRow> settingOptionRows() {
    std::vector<OptionRow> rows;
    for (const SettingRow& setting : settingRows()) {
        // Options of one setting exclude each other. Each row lists just those before it: of three
        // options A, B and C, B gets {A} and C gets {A, B}. One direction is enough, because the
        // parser looks at the conflicts of each given row.
        std::vector<std::string_view> earlier;
        for (const SettingOption& option : setting.options) {
            // The store function is empty because parseCommandLine itself writes the value to
            // window.remembered for a row that has a setting key.
            OptionRow row{.name = option.name,
                          .valueName = option.valueName,
                          .help = std::string(option.help),
                          .store = [](Options&, const Value&) {},
                          .needs = {BackEnd::window},
                          .conflicts = earlier,
                          .remembered = true,
                          .setting = setting.key,
                          .settingValue = option.value};
            // An option without a value name takes nothing from the command line; its fixed
            // settingValue is what gets remembered. The others take their limits and choices from
            // the setting, so both are held to the same range.
            if (!option.valueName.empty()) {
                row.kind = setting.kind == SettingKind::choice ? Kind::choice : Kind::wholeNumber;
                row.low = setting.low;
                row.high = setting.high;
                row.choices = setting.choices;
            }
            earlier.push_back(option.name);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Must not call commandLineOptions or findRow, directly or through a helper: both wait for the
// table that is being built here.
std::vector<OptionRow> makeRows() {
    // To add an option, add its row here, where --help should list it: the
    // parser, the usage line, --help and the manual page follow.
    using K = Kind;
    using B = BackEnd;
    std::vector<OptionRow> rows = {
        {.name = "--dir",
         .valueName = "DIR",
         .help = "play in place: read the game's data (pictures, fonts, zarkon.dat) from DIR and "
                 "save the player's files there",
         .kind = K::path,
         .store = [](Options& o, const Value& v) { o.dir = os::pathFromArgument(v.text); }},
        {.name = "--savedir",
         .valueName = "DIR",
         .help = "save the player's files (speed, high scores, initials, input device, "
                 "screenshots) in DIR",
         .kind = K::path,
         .store = [](Options& o, const Value& v) { o.saveDir = os::pathFromArgument(v.text); }},
        {.name = "--record",
         .valueName = "FILE",
         .help = "keep everything the game takes from outside (clock, keys, joystick) in FILE, to "
                 "replay it later",
         .kind = K::path,
         .store = [](Options& o, const Value& v) { o.record = os::pathFromArgument(v.text); }},
        {.name = "--replay",
         .valueName = "FILE",
         .help = "play a recorded game back as the same game",
         .kind = K::path,
         .store = [](Options& o, const Value& v) { o.replay = os::pathFromArgument(v.text); },
         .conflicts = {"--record", "--script", "--epoch"}},
        {.name = "--verify",
         .valueName = "FILE",
         .help = "play a recording again without a window and say what it proves: the final "
                 "score, the initials entered, the level reached, its length, the game speed, "
                 "its pauses and the build that made it; exit code 0 only when it plays to its "
                 "recorded end",
         .kind = K::path,
         .store = [](Options& o, const Value& v) { o.verify = os::pathFromArgument(v.text); },
         .conflicts = {"--record", "--replay", "--headless", "--final-shot"}},
        {.name = "--watch",
         .valueName = "FILE",
         .help = "play a recording in the window at the game's pace, from the files it started "
                 "from (the player's stay as they are): Space or P pauses, F runs it 4 times, then "
                 "16 times as fast, End skips to its end, Escape stops",
         .kind = K::path,
         .store =
             [](Options& o, const Value& v) {
                 // Both are set together: the path tells runInWindow what to play, and the flag
                 // travels to the window host with the rest of the window options.
                 o.watch = os::pathFromArgument(v.text);
                 o.window.watching = true;
             },
         .needs = {B::window},
         .conflicts = {"--record", "--replay", "--verify"}},
        {.name = "--json",
         .help = "give --verify's answer as one JSON object",
         .store = [](Options& o, const Value&) { o.json = true; },
         .needsOneOf = {"--verify"}},
        {.name = "--final-shot",
         .valueName = "FILE.png",
         .help = "write the last screen of the run as a PNG file",
         .kind = K::path,
         .store = [](Options& o, const Value& v) { o.finalShot = os::pathFromArgument(v.text); }},
        {.name = "--headless",
         .help = "run without a window or sound device, on emulated time, as fast as the computer "
                 "allows; needs --script or --replay",
         .store = [](Options& o, const Value&) { o.headless = true; },
         .needsOneOf = {"--script", "--replay"}},
        {.name = "--script",
         .valueName = "FILE",
         .help = "drive a headless run by a script of timed key presses",
         .kind = K::path,
         .store = [](Options& o,
                     const Value& v) { o.headlessRun.script = os::pathFromArgument(v.text); },
         .needs = {B::headless}},
        {.name = "--epoch",
         .valueName = "SECONDS",
         .help = "the clock at the start of a headless run, in seconds since 1970, {range} "
                 "(default " +
                 std::to_string(kDefaultEpochSeconds) + ")",
         .kind = K::wholeNumber,
         .store = [](Options& o, const Value& v) { o.headlessRun.epoch = v.number; },
         .needs = {B::headless},
         .low = 0,
         .high = kLatestEpochSeconds},
        {.name = "--shots",
         .valueName = "DIR",
         .help = "where the script's 'shot NAME' writes NAME.png",
         .kind = K::path,
         .store = [](Options& o,
                     const Value& v) { o.headlessRun.shotsDir = os::pathFromArgument(v.text); },
         .needs = {B::headless}},
        {.name = "--audio-out",
         .valueName = "FILE.wav",
         .help = "write the PC speaker's sound of a headless run",
         .kind = K::path,
         .store = [](Options& o,
                     const Value& v) { o.headlessRun.audioOut = os::pathFromArgument(v.text); },
         .needs = {B::headless}},
        {.name = "--max-seconds",
         .valueName = "N",
         .help = "end a headless run after N seconds of emulated time, {range} (default " +
                 std::to_string(static_cast<int>(HeadlessOptions{}.maxSeconds)) + ")",
         .kind = K::seconds,
         .store = [](Options& o, const Value& v) { o.headlessRun.maxSeconds = v.seconds; },
         .needs = {B::headless},
         .low = 0,
         .high = kLongestHeadlessRunSeconds},
        {.name = "--scale",
         .valueName = "N",
         .help = "a window of N times 320x240, N = {range}",
         .kind = K::wholeNumber,
         .store =
             [](Options& o, const Value& v) {
                 // One option sets two settings, which a row's single setting key cannot express,
                 // so this row leaves the key empty and adds both lines itself. With --scale 3
                 // they are 960 and 720.
                 o.window.remembered.push_back({"window_width", std::to_string(320 * v.number)});
                 o.window.remembered.push_back({"window_height", std::to_string(240 * v.number)});
             },
         .needs = {B::window},
         .low = 1,
         .high = kLargestWindowScale,
         .remembered = true},
        {.name = "--renderer",
         .valueName = "WHICH",
         .help = "auto (the default), gpu or framebuffer: through the GPU, or straight into the "
                 "window where OpenGL would run on the CPU",
         .kind = K::choice,
         .store = [](Options& o,
                     const Value& v) { o.window.renderer = static_cast<RendererChoice>(v.choice); },
         .needs = {B::window},
         .choices = {"auto", "gpu", "framebuffer"}},
        {.name = "--vsync",
         .help = "wait for the monitor's refresh (GPU only)",
         .store = [](Options& o, const Value&) { o.window.vsync = true; },
         .needs = {B::window}},
        {.name = "--nosound",
         .help = "no sound device at all",
         .store = [](Options& o, const Value&) { o.window.noSound = true; },
         .needs = {B::window}},
        {.name = "--verbose",
         .help = "say how the picture is drawn",
         .store = [](Options& o, const Value&) { o.window.verbose = true; },
         .needs = {B::window}},
        {.name = "--scores",
         .help = "show the high-score table with the kept game of each entry (its recording, "
                 "date, length, game speed and whether it was paused), and exit",
         .store = [](Options& o, const Value&) { o.scores = true; }},
        {.name = "--keys",
         .help = "show the game's keys and the keys that press them (key_ lines in "
                 "settings.ini), and exit",
         .store = [](Options& o, const Value&) { o.keys = true; }},
        {.name = "--help",
         .help = "show this help and exit",
         .store = [](Options& o, const Value&) { o.help = true; },
         .shortName = "-h",
         .answersAlone = true},
        {.name = "--version",
         .help = "show the version and the build's commit, and exit",
         .store = [](Options& o, const Value&) { o.version = true; },
         .answersAlone = true},
    };
    // The remembered settings' options, after the window's size.
    const auto scale = std::find_if(rows.begin(), rows.end(),
                                    [](const OptionRow& r) { return r.name == "--scale"; });
    // Gathered before the insertion, which may move the rows and so ends the use of the position
    // found above. The --scale row has to exist: the position after it is taken without a test.
    const std::vector<OptionRow> remembered = settingOptionRows();
    rows.insert(scale + 1, remembered.begin(), remembered.end());
    return rows;
}

// Finds a row by its long or short name, or gives null. The test for an empty short name matters:
// without it an empty argument would match the first row that has no short name.
const OptionRow* findRow(std::string_view name) {
    for (const OptionRow& row : commandLineOptions())
        if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
    return nullptr;
}

// Words the limits as readValue applies them: for seconds the lower one is excluded, for whole
// numbers both ends are allowed.
std::string rangeText(const OptionRow& row) {
    if (row.kind == Kind::seconds)
        return "more than " + std::to_string(row.low) + " and at most " + std::to_string(row.high);
    return std::to_string(row.low) + ".." + std::to_string(row.high);
}

// Joins the choices for a message: commas between them and "or" before the last, as in "auto, gpu
// or framebuffer".
std::string choicesText(const OptionRow& row) {
    std::string text;
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
        if (i > 0) text += i + 1 == row.choices.size() ? " or " : ", ";
        text += row.choices[i];
    }
    return text;
}

// Decimal only: digits, a '-' before them for a clear message on a negative
// value, and for seconds a fraction. No sign '+', no hexadecimal, exponent,
// "nan", "inf" or white space.
bool decimalShape(std::string_view text, bool fraction) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t firstDigit = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // At least one digit is needed before anything else, so "", "-" and ".5" all fail here.
    if (i == firstDigit) return false;
    if (fraction && i < text.size() && text[i] == '.') {
        const std::size_t afterPoint = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // A point needs a digit after it: "1.5" passes and "1." does not.
        if (i == afterPoint) return false;
    }
    // Whatever is left over, such as the "e3" of "1e3" or a trailing blank, makes the text fail.
    return i == text.size();
}

// The value read into `value`, or what was wanted instead.
std::string readValue(const OptionRow& row, std::string_view text, Value& value) {
    value.text = text;
    // Put together before the value is looked at, because several kinds share it; it is returned
    // only on a refusal. It names the option, what it takes and what was given.
    const std::string wanted = std::string(row.name) + ": " +
                               (row.kind == Kind::path      ? std::string("a name")
                                : row.kind == Kind::choice  ? choicesText(row)
                                : row.kind == Kind::seconds ? "seconds, " + rangeText(row)
                                                            : "a whole number " + rangeText(row)) +
                               ", not \"" + std::string(text) + "\"";
    // An empty string returned from here means that the value was accepted; the parser tests for
    // just that.
    switch (row.kind) {
        case Kind::flag:
            return {};
        case Kind::path:
            // An empty name can come from "--dir=" or from an empty argument, and gets a clearer
            // message than the general one.
            return text.empty() ? std::string(row.name) + " needs a name, not an empty one"
                                : std::string();
        case Kind::choice: {
            const auto at = std::find(row.choices.begin(), row.choices.end(), text);
            if (at == row.choices.end()) return wanted;
            // The position in the row's list is the result: "gpu" gives 1. The --renderer row
            // casts it straight to RendererChoice, so the order of its choices has to follow that
            // enum.
            value.choice = static_cast<std::size_t>(at - row.choices.begin());
            return {};
        }
        case Kind::wholeNumber:
            // The shape is tested first, so a spelling refused by decimalShape fails whatever
            // parseWholeInRange would make of it.
            if (!decimalShape(text, false) ||
                !parseWholeInRange(text, row.low, row.high, value.number))
                return wanted;
            return {};
        case Kind::seconds: {
            if (!decimalShape(text, true)) return wanted;
            // The shape alone does not prove that the number fits: a very long run of digits
            // passes decimalShape but is out of range for the type, which shows in the error code.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(),
                                                   value.seconds, std::chars_format::fixed);
            // The lower limit is excluded and the upper one allowed: with a low of 0, "0" and
            // "0.0" are refused while "0.5" passes. The first comparison is negated so that a
            // value that compares with nothing would fail too.
            if (ec != std::errc{} || end != text.data() + text.size() ||
                !(value.seconds > static_cast<double>(row.low)) ||
                value.seconds > static_cast<double>(row.high))
                return wanted;
            return {};
        }
    }
    return wanted;
}

// Writes an option as the user types it, "--dir DIR" or just "--json". The usage line, --help and
// the parser's message about missing options share it.
std::string optionWithValue(const OptionRow& row) {
    std::string text(row.name);
    if (!row.valueName.empty()) {
        text += ' ';
        text += row.valueName;
    }
    return text;
}

// Appends the words (or items) one space apart, going on at `indent` when
// the next would pass `width`; `column` is where the first one starts.
void appendWrapped(std::string& out, const std::vector<std::string>& words, std::size_t column,
                   std::size_t indent, std::size_t width) {
    bool lineStart = true;
    for (const std::string& word : words) {
        // The 1 is the space before the word, and a line of exactly the width still fits: at
        // column 70 with a width of 79, a word of 8 stays and one of 9 moves down. The first word
        // of a line is placed without this test, so one too long for the width gets a line of its
        // own instead of leaving a blank one.
        if (!lineStart && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    // The text ends its line even when there were no words, so callers add no newline.
    out += '\n';
}

// Splits at spaces and drops the empty pieces between them. For "a  b" it takes "a", finds a space
// at position 0 and skips it, then takes "b" as the rest.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        if (space != 0) words.emplace_back(text.substr(0, space));
        if (space == std::string_view::npos) break;
        text.remove_prefix(space + 1);
    }
    return words;
}

// Why `row` cannot be used on `backEnd`: on the program's command line, the
// back end the option needs is one word away.
std::string refusal(const OptionRow& row, BackEnd backEnd) {
    const std::string name(row.name);
    if (backEnd == BackEnd::window && row.needs.has(BackEnd::headless))
        return name + " needs --headless";
    if (backEnd == BackEnd::headless && row.needs.has(BackEnd::window))
        return name + " needs a window: not with --headless";
    // The two cases above can be put right by adding or leaving out --headless. For the page and
    // the core, which the caller chooses, the message can just name the back end.
    return name + " does not apply to the " + std::string(backEndName(backEnd));
}

}  // namespace

// Built on the first call and unchanged afterwards, so the row pointers from findRow and the names
// the parser keeps in its set stay valid for the rest of the run.
const std::vector<OptionRow>& commandLineOptions() {
    static const std::vector<OptionRow> rows = makeRows();
    return rows;
}

std::string_view backEndName(BackEnd backEnd) {
    switch (backEnd) {
        case BackEnd::headless:
            return "headless";
        case BackEnd::window:
            return "window";
        case BackEnd::page:
            return "page";
        case BackEnd::core:
            return "core";
    }
    // For a value that is none of the named back ends, so that a message can still be written.
    return "?";
}

// Stops at the first error. Values are stored as they are read, before the checks of the whole
// set, so after an error the options may be partly filled and the caller has to look at the error
// first. A back end passed in replaces the choice that --headless would make.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args,
                                   std::optional<BackEnd> backEnd) {
    ParsedCommandLine line;
    Options& o = line.options;
    // Holds the long names from the table, not the words typed, so "-h --help" counts as the same
    // option twice.
    std::set<std::string_view> given;
    bool answersAlone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            // The end of the options; the program takes nothing after them.
            if (i + 1 < args.size()) {
                line.error = "zarkon takes no file names or other words: " + inQuotes(args[i + 1]);
                // With this off, answerWithoutRunning prints a one-line hint at --help in place of
                // the full usage.
                line.showUsage = false;
                return line;
            }
            // Leaves the loop but not the function: the options before "--" still go through the
            // checks below.
            break;
        }
        // --name=value is --name value.
        std::string_view name = args[i];
        std::optional<std::string_view> joined;
        // Cut at the first '=', so a value may hold more of them: "--dir=a=b" gives "a=b".
        // "--dir=" gives an empty value, which is not the same as none. A short option is not
        // split, so "-h=1" is looked up whole and not found.
        if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != name.npos) {
            joined = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const OptionRow* row = findRow(name);
        if (!row) {
            line.showUsage = false;
            // A word without a leading '-' was hardly meant as an option, so it gets its own
            // message and no guess at a name.
            if (!name.starts_with("-")) {
                line.error = "zarkon takes no file names or other words: " + inQuotes(name);
                return line;
            }
            line.error = "unknown option " + cutForMessage(name);
            // Long names are the only candidates for the guess; when none is near enough, the
            // message goes without one.
            std::vector<std::string_view> names;
            for (const OptionRow& r : commandLineOptions()) names.push_back(r.name);
            if (const auto guess = nearestName(name, names); !guess.empty())
                line.error += "; did you mean " + std::string(guess) + "?";
            return line;
        }
        // A second use is refused even with the same value, before its value is read, so no option
        // silently overrides an earlier one.
        if (!given.insert(row->name).second) {
            line.error = std::string(row->name) + " given twice";
            return line;
        }
        Value value;
        // Even "--json=" is refused, since an empty value after '=' is still a value.
        if (row->kind == Kind::flag && joined) {
            line.error = std::string(row->name) + " takes no value";
            return line;
        }
        if (row->kind != Kind::flag) {
            if (!joined && i + 1 >= args.size()) {
                line.error = std::string(row->name) + " needs a value";
                return line;
            }
            // Without '=' the next argument is taken whatever it looks like: in "--dir --json" the
            // directory is "--json", and "--max-seconds -1" reaches readValue and is answered with
            // the range. The increment keeps the loop from reading that argument again as an
            // option.
            const std::string_view text = joined ? *joined : args[++i];
            if (line.error = readValue(*row, text, value); !line.error.empty()) return line;
        }
        row->store(o, value);
        if (!row->setting.empty()) {
            // A fixed value from the row goes before the typed text, which serves the options that
            // take a value.
            std::string text =
                std::string(row->settingValue.empty() ? value.text : row->settingValue);
            // Written again from the number that was read, so the setting gets one plain form
            // however it was typed.
            if (row->kind == Kind::wholeNumber) text = std::to_string(value.number);
            o.window.remembered.emplace_back(std::string(row->setting), std::move(text));
        }
        answersAlone = answersAlone || row->answersAlone;
    }
    // --help and --version are answered even when the options beside them do not go together, as
    // in "--json --help". A mistake found while reading, such as an unknown option, has already
    // returned, wherever it stood.
    if (!line.error.empty() || answersAlone) return line;
    // Conflicts first, then what the options given need.
    for (const OptionRow& row : commandLineOptions()) {
        // Goes by the table's order and not the order typed, so the same set of options gives the
        // same message. A conflict listed in one of the two rows is enough: --replay names
        // --record, but not the other way round.
        if (!given.contains(row.name)) continue;
        for (std::string_view other : row.conflicts)
            if (given.contains(other)) {
                line.error = std::string(other) + " and " + std::string(row.name) +
                             " cannot be used together";
                return line;
            }
    }
    // Without a back end from the caller this is the rule of chosenBackEnd as well. The two have
    // to agree, or options would be checked for one back end and run on another.
    const BackEnd chosen = backEnd ? *backEnd : o.headless ? BackEnd::headless : BackEnd::window;
    for (const OptionRow& row : commandLineOptions()) {
        if (!given.contains(row.name)) continue;
        // This goes before the test below, so with the window chosen --shots is answered with
        // "--shots needs --headless".
        if (!row.needs.has(chosen)) {
            line.error = refusal(row, chosen);
            return line;
        }
        // One of the listed options is enough. --headless by itself gives "--headless needs
        // --script FILE or --replay FILE".
        if (!row.needsOneOf.empty() &&
            std::none_of(row.needsOneOf.begin(), row.needsOneOf.end(),
                         [&](std::string_view name) { return given.contains(name); })) {
            line.error = std::string(row.name) + " needs ";
            for (std::size_t k = 0; k < row.needsOneOf.size(); ++k) {
                if (k > 0) line.error += " or ";
                // The result is used without a test for null, so each name in needsOneOf must be
                // that of a row in the table.
                line.error += optionWithValue(*findRow(row.needsOneOf[k]));
            }
            return line;
        }
    }
    return line;
}

std::string commandLineUsage() {
    // The program's own options, the ones that conflict written as a choice,
    // then the window's as one word; then a headless form for each thing a
    // headless run can be driven by.
    std::vector<std::string> first = {"zarkon"};
    bool windowOptions = false;
    // The options already written, including those that appeared as the alternative of an earlier
    // one, so that none is listed twice.
    std::set<std::string_view> shown;
    const OptionRow* headless = nullptr;
    for (const OptionRow& row : commandLineOptions()) {
        if (row.needs == Needs{BackEnd::window}) windowOptions = true;
        // The headless run is driven by options that need it; an option that
        // needs one of the program's own (--json, --verify) is listed here.
        const bool drivesHeadless =
            !row.needsOneOf.empty() &&
            findRow(row.needsOneOf.front())->needs == Needs{BackEnd::headless};
        // The test above looks at the first name in needsOneOf alone. --script has to stay first
        // in the --headless row: --replay also works in the window, and with it in front the
        // headless forms would drop out of the usage.
        if (drivesHeadless) headless = &row;
        if (row.needs != Needs::program() || row.answersAlone || drivesHeadless ||
            shown.contains(row.name))
            continue;
        std::string item = optionWithValue(row);
        // Collects the options that name this one as a conflict. For --record these are --replay
        // and --verify, which gives "[--record FILE | --replay FILE | --verify FILE]".
        // --final-shot then stands alone, as --verify, which conflicts with it, has been shown by
        // that time.
        for (const OptionRow& other : commandLineOptions())
            if (other.needs == Needs::program() && !shown.contains(other.name) &&
                std::find(other.conflicts.begin(), other.conflicts.end(), row.name) !=
                    other.conflicts.end()) {
                item += " | " + optionWithValue(other);
                shown.insert(other.name);
            }
        first.push_back("[" + item + "]");
        shown.insert(row.name);
    }
    if (windowOptions) first.push_back("[WINDOW OPTION]...");

    std::string usage = "usage: ";
    // 7 is the length of "usage: ", where the first word starts; 14 is that of "usage: zarkon ",
    // so further lines begin under the first option.
    appendWrapped(usage, first, 7, 14, 79);
    if (headless)
        for (std::string_view driver : headless->needsOneOf)
            usage += "       zarkon " + optionWithValue(*headless) + ' ' +
                     optionWithValue(*findRow(driver)) + " [OPTION]...\n";
    usage += "Try 'zarkon --help' for more.\n";
    return usage;
}

std::string commandLineHelp() {
    std::string help =
        "Usage: zarkon [OPTION]...\n"
        "Steer a ship through a field of drifting rocks and shoot them to pieces: the\n"
        "arcade shooter from DOS, frame for frame, in a window with sound, or headless\n"
        "with a script of key presses for tests and automation.\n"
        "\n"
        "Options:\n";
    // help2man's shape: the option from column 6 (2 with a short name), its
    // text from column 30, lines of at most 79.
    constexpr std::size_t kTextColumn = 30;
    for (const OptionRow& row : commandLineOptions()) {
        // Both beginnings are 6 characters long, which keeps the long names in one column with or
        // without a short name.
        std::string head =
            row.shortName.empty() ? "      " : "  " + std::string(row.shortName) + ", ";
        head += optionWithValue(row);
        help += head;
        // At least two blanks must separate the option from its text, so a head of up to 28
        // characters shares the line and a longer one pushes the text to the next. "--dir DIR"
        // makes a head of 15 and gets 15 blanks.
        if (head.size() + 2 > kTextColumn)
            help.append("\n").append(kTextColumn, ' ');
        else
            help += std::string(kTextColumn - head.size(), ' ');
        // A copy, because the rows are shared and the range is filled in here. That happens before
        // the wrapping, so the real numbers count towards the line's length; 7 is the length of
        // "{range}".
        std::string text = row.help;
        if (const auto at = text.find("{range}"); at != std::string::npos)
            text.replace(at, 7, rangeText(row));
        if (row.remembered) text += " (remembered)";
        appendWrapped(help, wordsOf(text), kTextColumn, kTextColumn, 79);
    }
    // This part is not made from the table and its lines are broken by hand: a change to the keys,
    // the search for the files or the exit codes has to be made here too.
    help +=
        "\n"
        "Keys: Left and Right turn, Up moves forward, Down brakes, Space fires, Ctrl\n"
        "jumps, Escape ends the game. In the menu F9 and F10 make the game slower and\n"
        "faster. In the window Alt+Enter toggles full screen, F11 turns the sound off\n"
        "and on, F12 saves a screenshot and Pause pauses (so does leaving the window;\n"
        "any key or gamepad button plays on). A gamepad plays the menus too: the README\n"
        "says how.\n"
        "\n"
        "Files: the game's data is read from the first of: --dir; the current\n"
        "directory when it holds zarkon.dat; the game directory beside the program;\n"
        "the installed data directory. The player's files go to --savedir; else, when\n"
        "the game plays in place (--dir, or its own build tree), beside the data; else\n"
        "to $XDG_DATA_HOME/zarkon (~/.local/share/zarkon when XDG_DATA_HOME is unset\n"
        "or empty). A file there wins over the same name in the game's data.\n"
        "settings.ini there keeps what the options marked (remembered) set, the\n"
        "window's place and the game's keys (--keys shows them); a gamecontrollerdb.txt\n"
        "there adds gamepad mappings to SDL's own.\n"
        "\n"
        "exit codes: 0 a normal end; 1 the game cannot run (a data file missing or\n"
        "unusable, no window, a recording, final shot, screenshot or sound file not\n"
        "written whole); 2 a bad command line (an option, script or recording that\n"
        "cannot be used); 3 a replay stopped: the program no longer plays it as\n"
        "recorded, or the recording ends early; 128 + N a headless run ended by\n"
        "signal N (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM).\n";
    return help;
}

// Errors go to `err` and come before any answer; help and version go to `out`, and with both given
// the help wins. Nothing returned means that the program should go on, which includes --scores and
// --keys: they are not answered here.
std::optional<int> answerWithoutRunning(const ParsedCommandLine& line, std::ostream& out,
                                        std::ostream& err) {
    if (!line.error.empty()) {
        err << kMessagePrefix << line.error << '\n';
        if (line.showUsage)
            err << commandLineUsage();
        else
            err << "Try 'zarkon --help' for more.\n";
        return kExitBadCommandLine;
    }
    if (line.options.help) {
        out << commandLineHelp();
        return kExitNormal;
    }
    if (line.options.version) {
        out << "zarkon " << ZARKON_VERSION << " (" << describeBuild() << ")\n"
            << "Released on " << ZARKON_RELEASE_DATE << ".\n"
            << "Copyright (c) 2026 the ZARKON developers. MIT licence: see\n"
            << ZARKON_LICENSE_FILE << "\n";
        return kExitNormal;
    }
    return std::nullopt;
}

}  // namespace zarkon
