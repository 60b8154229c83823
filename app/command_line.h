// The program's command line, one table: every option is one row that says
// its name, its value, its help, what kind of value it takes, where that goes
// and the back ends it applies to. The options that set a remembered
// setting are made from the table of settings. The usage line, --help (and
// so the manual page), the conflicts and the needs are all made from the
// rows; nothing else knows an option's name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/host_common/window_options.h"

namespace zarkon {

// What the command line asked for, where the rows put it.
struct CommandLineOptions {
    bool headless = false;
    HeadlessOptions headlessRun;  // --script, --epoch, --shots, --audio-out, --max-seconds
    WindowOptions window;
    std::optional<std::filesystem::path> dir;
    std::optional<std::filesystem::path> saveDir;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    std::optional<std::filesystem::path> finalShot;
    std::optional<std::filesystem::path> verify;
    std::optional<std::filesystem::path> watch;
    bool json = false;    // --verify's answer as one JSON object
    bool scores = false;  // --scores: show the table with its kept games
    bool help = false;
    bool version = false;
    bool keys = false;  // --keys: show the keys in force
};

// flag: no value; path: any text but the empty one; wholeNumber: decimal
// digits, low..high; choice: one of the row's names (stored as its index);
// seconds: decimal digits with an optional fraction, more than low and at
// most high.
enum class OptionKind { flag, path, wholeNumber, choice, seconds };

// The program's back ends (app/back_ends.h has their table). The command
// line chooses between the first two; the page and the core have entry
// points of their own.
enum class BackEnd { headless, window, page, core };
inline constexpr BackEnd kBackEnds[] = {BackEnd::headless, BackEnd::window, BackEnd::page,
                                        BackEnd::core};
std::string_view backEndName(BackEnd backEnd);

// The back ends an option applies to; given to any other, it is refused.
class OptionNeeds {
public:
    constexpr OptionNeeds(std::initializer_list<BackEnd> backEnds) {
        for (const BackEnd b : backEnds) bits_ |= bit(b);
    }
    // Every back end the command line can choose: the program's own options.
    static constexpr OptionNeeds program() { return {BackEnd::headless, BackEnd::window}; }

    constexpr bool has(BackEnd backEnd) const { return (bits_ & bit(backEnd)) != 0; }
    friend constexpr bool operator==(OptionNeeds, OptionNeeds) = default;

private:
    static constexpr unsigned bit(BackEnd b) { return 1u << static_cast<unsigned>(b); }
    unsigned bits_ = 0;
};

struct OptionValue {
    std::string_view text;
    std::int64_t number = 0;
    double seconds = 0;
    std::size_t choice = 0;
};

struct OptionRow {
    std::string_view name = {};       // "--scale"
    std::string_view valueName = {};  // "N"; empty for a flag
    // Its lines in --help; "{range}" stands for the row's range.
    std::string help = {};
    OptionKind kind = OptionKind::flag;
    void (*store)(CommandLineOptions&, const OptionValue&) = nullptr;
    OptionNeeds needs = OptionNeeds::program();
    std::int64_t low = 0, high = 0;                 // wholeNumber and seconds
    std::vector<std::string_view> choices = {};     // choice, in the stored enum's order
    std::vector<std::string_view> conflicts = {};   // options that cannot come with this one
    std::vector<std::string_view> needsOneOf = {};  // at least one of these must come with it
    std::string_view shortName = {};                // "-h"
    // Help and version: answered whatever else the line asks for.
    bool answersAlone = false;
    // Kept in settings.ini for the runs after: said in --help. The rows of
    // the table of settings (platform/player_settings/setting_table.h) name
    // their setting, and the value a flag stands for; they store nothing
    // else.
    bool remembered = false;
    std::string_view setting = {};
    std::string_view settingValue = {};
};

// Every option, in the order --help lists them.
const std::vector<OptionRow>& commandLineOptions();

struct ParsedCommandLine {
    CommandLineOptions options;
    std::string error;  // empty when the line can be used
    // An unknown option is said with the nearest real one, and a pointer to
    // --help rather than the whole usage.
    bool showUsage = true;
};

// Reads the arguments after the program's name. The back end is the one the
// line chooses (--headless or the window), or `backEnd` for an entry point
// that is a back end of its own; an option that does not apply to it is
// refused.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args,
                                   std::optional<BackEnd> backEnd = std::nullopt);

std::string commandLineUsage();
// Kept in the shape help2man reads: the manual page is made from it.
std::string commandLineHelp();

// Help, version or a bad line: writes the answer and gives the exit code;
// nothing when the program is to run.
std::optional<int> answerWithoutRunning(const ParsedCommandLine& line, std::ostream& out,
                                        std::ostream& err);

}  // namespace zarkon
