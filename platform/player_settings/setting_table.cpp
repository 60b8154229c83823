/*
 * Holds the one table that describes each setting, and the functions that read, write and document
 * values by it. A value read from text goes through readSettingValue, which checks it against the
 * row's kind and range and fills a SettingValue, and then through the row's store into
 * PlayerSettings; settingText takes the way back. Game keys are the exception: their rows have no
 * such functions, and their values live in the settings' KeyBindings. The table is built on first
 * use and then stays unchanged, so callers may hold pointers and references to its rows.
 */
#include "platform/player_settings/setting_table.h"

#include <algorithm>

#include "platform/game_files/player_text.h"
#include "platform/player_settings/player_settings.h"

namespace zarkon {

namespace {

using S = PlayerSettings;
using V = SettingValue;
using K = SettingKind;

// Gives the same two texts that readSettingValue accepts, so a saved switch reads back.
std::string onOff(bool on) { return on ? "1" : "0"; }

// A place needs both of its lines: either one's going takes the other.
void unplace(S& s) {
    // The coordinates are zeroed as well as the flag because PlayerSettings compares field by
    // field: a leftover windowX would make two unplaced windows unequal, and a save checks its
    // result with that comparison.
    s.windowX = s.windowY = 0;
    s.windowPlaced = false;
}

// A row that names no kind is a wholeNumber and needs low and high. The row's text must give
// something its own kind accepts, or a saved value would not read back. A row with a partner needs
// clear, which parseFile calls on both rows of a half-given pair. Keys, choices and partners are
// views, so they must point at text that outlives the table, as literals do.
std::vector<SettingRow> makeRows() {
    // To add a setting, add its row here, where a new file should write it:
    // settings.ini, the command line's options, their merge over the file
    // and the players' README follow.
    std::vector<SettingRow> rows = {
        {.key = "window_width",
         .low = kSmallestWindowWidth,
         .high = kLargestWindowSide,
         .help = "the window's width in pixels when it was last closed, with window_height; "
                 "none: the program chooses",
         .partner = "window_height",
         .text = [](const S& s) { return s.windowWidth ? std::to_string(s.windowWidth) : ""; },
         .store = [](S& s, const V& v) { s.windowWidth = v.number; },
         .clear = [](S& s) { s.windowWidth = 0; }},
        {.key = "window_height",
         .low = kSmallestWindowHeight,
         .high = kLargestWindowSide,
         .help = "and its height",
         .partner = "window_width",
         .text = [](const S& s) { return s.windowHeight ? std::to_string(s.windowHeight) : ""; },
         .store = [](S& s, const V& v) { s.windowHeight = v.number; },
         .clear = [](S& s) { s.windowHeight = 0; }},
        {.key = "window_x",
         .low = -kFarthestWindowPosition,
         .high = kFarthestWindowPosition,
         .help = "where the window was on the desktop, with window_y; none: centred",
         .partner = "window_y",
         .text = [](const S& s) { return s.windowPlaced ? std::to_string(s.windowX) : ""; },
         .store =
             [](S& s, const V& v) {
                 // One coordinate is enough to mark the window as placed. For a file with
                 // window_x=40 and no window_y this gives windowX 40 and windowPlaced true, until
                 // parseFile finds the partner missing and unplace undoes both.
                 s.windowX = v.number;
                 s.windowPlaced = true;
             },
         .clear = unplace},
        {.key = "window_y",
         .low = -kFarthestWindowPosition,
         .high = kFarthestWindowPosition,
         .help = "and how far down",
         .partner = "window_x",
         .text = [](const S& s) { return s.windowPlaced ? std::to_string(s.windowY) : ""; },
         .store =
             [](S& s, const V& v) {
                 s.windowY = v.number;
                 // The flag is needed because 0 and negative numbers are valid places. A width or
                 // height can use 0 for "not known", as their ranges start at 320 and 240.
                 s.windowPlaced = true;
             },
         .clear = unplace},
        {.key = "window_display",
         .low = 0,
         .high = kMostDisplays - 1,
         .help = "on which display the window was",
         .text = [](const S& s) { return std::to_string(s.windowDisplay); },
         .store = [](S& s, const V& v) { s.windowDisplay = v.number; }},
        {.key = "fullscreen",
         .kind = K::onOff,
         .help = "1: start on the whole screen; 0: in a window",
         .text = [](const S& s) { return onOff(s.fullScreen); },
         .store = [](S& s, const V& v) { s.fullScreen = v.number != 0; },
         .options = {{.name = "--fullscreen", .value = "1", .help = "start on the whole screen"},
                     {.name = "--window", .value = "0", .help = "start in a window"}}},
        {.key = "scaling",
         .kind = K::choice,
         .choices = {"sharp", "integer", "nearest"},
         .help = "how the picture is enlarged",
         .text = [](const S& s) { return std::string(scalingName(s.scaling)); },
         .store = [](S& s, const V& v) { s.scaling = static_cast<ScalingMode>(v.choice); },
         .options = {{.name = "--scaling",
                      .valueName = "MODE",
                      .help = "sharp (the default): whole-pixel blocks, smoothed the last bit to "
                              "fill 4:3; integer: whole-pixel blocks only, centred; nearest: "
                              "fills 4:3 with pixels of uneven size"}}},
        {.key = "volume",
         .low = 0,
         .high = 100,
         .help = "the speaker's loudness",
         .text = [](const S& s) { return std::to_string(s.volume); },
         .store = [](S& s, const V& v) { s.volume = v.number; },
         .options = {{.name = "--volume",
                      .valueName = "N",
                      .help = "the speaker's loudness, N = {range}"}}},
        {.key = "mute_unfocused",
         .kind = K::onOff,
         .help = "1: silence while another window has the keyboard",
         .text = [](const S& s) { return onOff(s.muteUnfocused); },
         .store = [](S& s, const V& v) { s.muteUnfocused = v.number != 0; },
         .options = {{.name = "--mute-unfocused",
                      .value = "1",
                      .help = "silence while another window has the keyboard"},
                     {.name = "--no-mute-unfocused",
                      .value = "0",
                      .help = "keep the sound while another window has the keyboard"}}},
        {.key = "gamepad",
         .kind = K::gamepadId,
         .help = "the chosen gamepad, as SDL's GUID of it; empty: the first one",
         .text = [](const S& s) { return s.gamepad; },
         .store = [](S& s, const V& v) { s.gamepad = std::string(v.text); }},
        {.key = "pause_unfocused",
         .kind = K::onOff,
         .help = "1: pause while another window (or tab) has the keyboard; 0: play on",
         .text = [](const S& s) { return onOff(s.pauseUnfocused); },
         .store = [](S& s, const V& v) { s.pauseUnfocused = v.number != 0; },
         .options = {{.name = "--pause-unfocused",
                      .value = "1",
                      .help = "pause while another window has the keyboard, the default"},
                     {.name = "--no-pause-unfocused",
                      .value = "0",
                      .help = "play on while another window has the keyboard"}}},
        {.key = "keep_games",
         .kind = K::onOff,
         .help = "1: keep every game played in the window as its recording in games/ (the "
                 "high-score table's and the latest 20); 0: keep none",
         .text = [](const S& s) { return onOff(s.keepGames); },
         .store = [](S& s, const V& v) { s.keepGames = v.number != 0; },
         .options = {{.name = "--keep-games",
                      .value = "1",
                      .help = "keep every game in games/ in the player's directory, the default"},
                     {.name = "--no-keep-games",
                      .value = "0",
                      .help = "keep no game in games/ in the player's directory"}}},
    };
    // The keys rows' key names must outlive the table: they are the game
    // key table's own, with "key_" before them.
    static const std::vector<std::string> keyNames = [] {
        // The names are finished before any row takes a view of one. Views taken while this vector
        // still grew could be left dangling when it moved its strings.
        std::vector<std::string> names;
        for (const GameKeyInfo& k : kGameKeys) names.push_back("key_" + std::string(k.name));
        return names;
    }();
    // The same index picks the name and the game key, so keyNames must keep the order of
    // kGameKeys. These rows leave text, store and clear null, so code going through the table has
    // to test the kind before calling them.
    for (std::size_t i = 0; i < kGameKeys.size(); ++i)
        rows.push_back({.key = keyNames[i],
                        .kind = K::keys,
                        .help = "the keys for \"" + std::string(kGameKeys[i].what) + "\"",
                        .gameKey = kGameKeys[i].key});
    return rows;
}

// Empty text passes, since all_of is true for no characters; that is how "no chosen gamepad" is
// read. The limit is inclusive: 64 digits pass and 65 do not. Capitals and small letters are both
// taken, and the text is stored as written.
bool isGamepadId(std::string_view text) {
    if (text.size() > 64) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Commas between the names and " or " before the last: "sharp, integer or nearest". The first name
// is tested before the last, so a single choice gets no separator.
std::string choicesText(const SettingRow& row) {
    std::string text;
    for (std::size_t i = 0; i < row.choices.size(); ++i)
        text += (i == 0                        ? ""
                 : i + 1 == row.choices.size() ? " or "
                                               : ", ") +
                std::string(row.choices[i]);
    return text;
}

// Serves both the message for a bad value and the players' documentation, so the two agree. For
// volume it gives "a whole number 0..100".
std::string expectedText(const SettingRow& row) {
    switch (row.kind) {
        case K::wholeNumber:
            return "a whole number " + std::to_string(row.low) + ".." + std::to_string(row.high);
        case K::onOff:
            return "0 or 1";
        case K::choice:
            return choicesText(row);
        case K::gamepadId:
            return "up to 64 hexadecimal digits";
        // Leaves the switch for the return below it, which also gives the function a result after
        // the last case. With no default label, a compiler can warn when a new kind is not
        // handled.
        case K::keys:
            break;
    }
    return "key names, comma-separated";
}

}  // namespace

// A static local, built once at the first call. Its rows do not move afterwards, which rowIndex in
// player_settings.cpp relies on.
const std::vector<SettingRow>& settingRows() {
    static const std::vector<SettingRow> rows = makeRows();
    return rows;
}

// An exact match, capitals included, so callers strip blanks first. The pointer leads into the
// table itself, and null means that the key is unknown.
const SettingRow* findSetting(std::string_view key) {
    for (const SettingRow& row : settingRows())
        if (row.key == key) return &row;
    return nullptr;
}

// May leave something in value even when it returns false, so value is good for store only after
// true. A keys row fails with any text, as KeyBindings reads those.
bool readSettingValue(const SettingRow& row, std::string_view text, SettingValue& value,
                      std::string& expected) {
    // A view and not a copy: the caller's text must live until store has run. The gamepad's store
    // makes its own string from it.
    value.text = text;
    bool ok = false;
    switch (row.kind) {
        case K::wholeNumber:
            ok = parseWholeInRange(text, row.low, row.high, value.number);
            break;
        case K::onOff:
            // Only these exact texts count: "01", "yes" and an empty value are refused.
            ok = text == "0" || text == "1";
            value.number = text == "1";
            break;
        case K::choice: {
            const auto at = std::find(row.choices.begin(), row.choices.end(), text);
            ok = at != row.choices.end();
            // The index becomes a ScalingMode by a plain cast in the scaling row, so the row's
            // names must stand in the enum's order: "integer" gives 1. An unknown name gives the
            // number of choices, which fits no name, but ok is false then.
            value.choice = static_cast<std::size_t>(at - row.choices.begin());
            break;
        }
        case K::gamepadId:
            ok = isGamepadId(text);
            break;
        case K::keys:
            break;
    }
    // Left untouched on success, so callers should look at expected only after a false.
    if (!ok) expected = expectedText(row);
    return ok;
}

std::string settingText(const SettingRow& row, const PlayerSettings& settings) {
    // Has to come before the call below, since a keys row's text pointer is null.
    if (row.kind == K::keys) return settings.keys.codesText(row.gameKey);
    return row.text(settings);
}

// Made afresh from the rows at each call, so a changed range, default or option shows here without
// editing any prose.
std::string settingsDocumentation() {
    std::string out;
    out += kSettingsDocumentationStart;
    out += "\n\n";
    for (const SettingRow& row : settingRows()) {
        std::string head = "  " + std::string(row.key) + "=";
        // Read from a fresh PlayerSettings, so the defaults come from the struct's own
        // initialisers. The window's size and place and the gamepad give an empty text, and the
        // "by default" part is left out for them.
        const std::string byDefault = settingText(row, PlayerSettings{});
        // For volume the whole text becomes "the speaker's loudness (a whole number 0..100; 100 by
        // default; --volume)".
        std::string text = row.help + " (" + expectedText(row) +
                           (byDefault.empty() ? std::string("") : "; " + byDefault + " by default");
        for (const SettingOption& option : row.options) text += "; " + std::string(option.name);
        text += ")";
        // Wrapped at 76 columns from column 6, the key on a line of its own.
        out += head + "\n";
        // Five spaces, as each word brings one more space before it, which puts the first letter
        // at column 6.
        std::string line = "     ";
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            const std::string_view word = rest.substr(0, space);
            // A line of 70 characters still takes a word of 5, making 76, while one of 6 starts a
            // new line. The second test is for a word too long for any line: it goes on the empty
            // line it finds, with no blank line put out before it.
            if (line.size() + 1 + word.size() > 76 && line.size() > 5) {
                out += line + "\n";
                line = "     ";
            }
            line += " ";
            line += word;
            // The last word has no space after it, so all that is left is removed. Adding 1 to
            // npos would wrap to 0, remove nothing and keep the loop running for ever.
            rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
        }
        // Puts out the last, unfilled line. It holds at least one word, because the text has its
        // brackets even when the help is empty.
        out += line + "\n";
    }
    out += "\n";
    out += kSettingsDocumentationEnd;
    out += "\n";
    return out;
}

}  // namespace zarkon
