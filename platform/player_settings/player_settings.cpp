/*
 * Turns the text of the settings file into a PlayerSettings and back, changing as few of the
 * player's lines as it can. parseFile is the one reader: it splits the text, hands each line to
 * its row in the settings table, then settles what depends on several lines at once. A save parses
 * the old text again to learn which line each setting came from, edits those lines, and reads its
 * own result back before accepting it. If the result does not match the settings in force, it
 * tries two plainer ways of writing the file. Loading and saving wrap this with the size limit,
 * the messages and the game directory.
 */
#include "platform/player_settings/player_settings.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/game_files/messages.h"
#include "platform/game_files/player_text.h"

namespace zarkon {

namespace {

// Works by pointer subtraction, so the row must be a reference into the table settingRows()
// returns. A copied SettingRow would give a meaningless index into lineOf.
std::size_t rowIndex(const SettingRow& row) {
    return static_cast<std::size_t>(&row - settingRows().data());
}

// The key must have a keys row in the table: with no match this gives the number of rows, one past
// the end of lineOf.
std::size_t rowOf(GameKey key) {
    const auto& rows = settingRows();
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const SettingRow& r) {
        return r.kind == SettingKind::keys && r.gameKey == key;
    });
    return static_cast<std::size_t>(at - rows.begin());
}

// A settings file taken apart: its lines as they stand, which line each
// setting was read from, and which lines were not used.
struct ParsedFile {
    // Empty when the text has no mark. It is held apart so that it cannot stick to the first key,
    // and joinLines puts it back.
    std::string byteOrderMark;
    std::string lineEnd = "\n";  // the file's own, the first one in it
    std::vector<std::string> lines;
    // Runs in step with lines, so whatever replaces lines must resize this too.
    std::vector<bool> notUsed;
    std::vector<int> lineOf;  // for each row: the line it was read from, or -1
    PlayerSettings settings;
    std::vector<std::pair<int, std::string>> problems;  // by line number
};

// A "\r\n" pair counts as one line end, a lone "\r" or "\n" as one as well. From "a\r\nb\n" come
// the lines "a" and "b" and the line end "\r\n"; a line end that closes the text starts no further
// empty line.
void splitLines(std::string_view text, ParsedFile& f) {
    const std::string_view rest = withoutByteOrderMark(text);
    f.byteOrderMark = std::string(text.substr(0, text.size() - rest.size()));
    text = rest;
    bool endSeen = false;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        f.lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const std::size_t endSize = text.substr(end, 2) == "\r\n" ? 2 : 1;
        if (!endSeen) f.lineEnd = std::string(text.substr(end, endSize));
        endSeen = true;
        text.remove_prefix(end + endSize);
    }
}

// Takes the line's index from 0, while the message and the sorting number count from 1 as an
// editor does.
void problem(ParsedFile& f, std::size_t line, std::string text) {
    f.notUsed[line] = true;
    f.problems.emplace_back(static_cast<int>(line + 1),
                            "line " + std::to_string(line + 1) + ": " + std::move(text));
}

void readLine(ParsedFile& f, std::size_t n) {
    const std::string_view line = withoutBlanks(f.lines[n]);
    if (line.empty() || line.front() == '#') return;
    // Only the first '=' divides the line, so any later one belongs to the value.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        problem(f, n, "not key=value: " + inQuotes(line) + "; passed over");
        return;
    }
    const std::string_view key = withoutBlanks(line.substr(0, eq));
    const std::string_view value = withoutBlanks(line.substr(eq + 1));
    const SettingRow* row = findSetting(key);
    if (row && row->kind != SettingKind::keys) {
        SettingValue v;
        std::string expected;
        if (!readSettingValue(*row, value, v, expected)) {
            // Taken from the settings read so far. After volume=50, a later volume=900 is out of
            // range and the message says that volume stays 50; without the earlier line it names
            // the default, 100.
            const std::string now = settingText(*row, f.settings);
            problem(f, n,
                    "bad value for " + std::string(key) + ": " + inQuotes(value) + ", wanted " +
                        expected + "; " + std::string(key) +
                        (f.lineOf[rowIndex(*row)] >= 0 ? " stays " + now
                         : now.empty()                 ? " keeps its default (none)"
                                                       : " keeps its default " + now));
            return;
        }
        row->store(f.settings, v);
        // When a key is given twice, the later good line wins and is the one remembered, so a save
        // edits the line that took effect.
        f.lineOf[rowIndex(*row)] = static_cast<int>(n);
        return;
    }
    // A newer program's setting: kept as it is, unread.
    if (!key.starts_with("key_")) return;
    std::string why;
    // Keys rows have no store function: KeyBindings reads the name after "key_" and the value
    // itself, and gives the reason when it refuses.
    if (!f.settings.keys.set(key.substr(4), value, why)) {
        if (!row) {
            std::vector<std::string_view> names;
            for (const GameKeyInfo& k : kGameKeys) names.push_back(k.name);
            if (const auto guess = nearestName(key.substr(4), names); !guess.empty())
                why += "; did you mean key_" + std::string(guess) + "?";
            problem(f, n, why + "; passed over");
        } else {
            problem(f, n, why + "; " + std::string(key) + " keeps its default");
        }
        return;
    }
    // Here row must not be null. The table has a row for each name in kGameKeys, so this relies on
    // set() accepting only those names.
    f.lineOf[rowIndex(*row)] = static_cast<int>(n);
}

// The order matters: notUsed and lineOf need their sizes before readLine writes to them, and the
// checks across lines need every line read.
ParsedFile parseFile(std::string_view text) {
    ParsedFile f;
    splitLines(text, f);
    f.notUsed.assign(f.lines.size(), false);
    f.lineOf.assign(settingRows().size(), -1);
    for (std::size_t n = 0; n < f.lines.size(); ++n) readLine(f, n);

    // A size or a place needs both of its lines.
    for (const SettingRow& row : settingRows()) {
        if (row.partner.empty()) continue;
        const SettingRow& other = *findSetting(row.partner);
        const int mine = f.lineOf[rowIndex(row)];
        // Also true when the partner's line was there but its value was bad. Clearing this row
        // sets its own lineOf to -1, so the pair is reported once, not again from the other side.
        if (mine < 0 || f.lineOf[rowIndex(other)] >= 0) continue;
        row.clear(f.settings);
        other.clear(f.settings);
        f.lineOf[rowIndex(row)] = -1;
        problem(f, static_cast<std::size_t>(mine),
                std::string(row.key) + " goes with " + std::string(other.key) +
                    ", which the file lacks; both keep their defaults");
    }
    // Done after all lines are in, since whether one game key can have its keys may depend on the
    // others. A refused key without a line of its own has nothing to mark or report.
    for (const KeyBindings::Refusal& r : f.settings.keys.settle()) {
        const std::size_t row = rowOf(r.key);
        const int line = f.lineOf[row];
        f.lineOf[row] = -1;
        if (line >= 0) problem(f, static_cast<std::size_t>(line), "not used: " + r.why);
    }
    std::stable_sort(f.problems.begin(), f.problems.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return f;
}

// Each line gets the line end, the last one too, so a file that mixed its line ends comes out with
// the first kind throughout.
std::string joinLines(const ParsedFile& f, const std::vector<std::string>& lines) {
    std::string out = f.byteOrderMark;
    for (const std::string& line : lines) out += line + f.lineEnd;
    return out;
}

// Every setting on a line of its own, after the player's comments and
// unknown keys: for a file whose own lines cannot be kept as they stand.
std::string wholeFile(const ParsedFile& f, const PlayerSettings& now) {
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < f.lines.size(); ++n) {
        const std::string_view line = withoutBlanks(f.lines[n]);
        // With no '=' the whole line is taken as the key. A comment such as "# volume=5" gives "#
        // volume", which is no setting, so it is kept.
        if (f.notUsed[n] || findSetting(withoutBlanks(line.substr(0, line.find('='))))) continue;
        lines.push_back(f.lines[n]);
    }
    for (const SettingRow& row : settingRows())
        if (const std::string text = settingText(row, now); !text.empty())
            lines.push_back(std::string(row.key) + "=" + text);
    return joinLines(f, lines);
}

}  // namespace

SettingsRead readPlayerSettings(std::string_view text) {
    ParsedFile f = parseFile(text);
    SettingsRead read;
    read.settings = std::move(f.settings);
    for (auto& [line, p] : f.problems) read.problems.push_back(std::move(p));
    read.text = std::string(text);
    return read;
}

std::string settingsText(const SettingsRead& was, const PlayerSettings& now) {
    // Parsed again from the text because SettingsRead does not hold the line numbers. Changes are
    // therefore measured against what the file says.
    ParsedFile f = parseFile(was.text);
    std::vector<std::string> lines = f.lines;
    // True for a text with no lines as well. f.lines and f.notUsed are replaced together with
    // lines because the later steps index all three alike; lineOf is -1 throughout, as blank lines
    // set nothing.
    if (std::all_of(lines.begin(), lines.end(),
                    [](const std::string& l) { return withoutBlanks(l).empty(); })) {
        lines = {"# ZARKON's settings: the players' README names every key"};
        f.lines = lines;
        f.notUsed.assign(1, false);
    }
    std::vector<bool> dropped(lines.size(), false);
    std::vector<std::string> added;
    for (const SettingRow& row : settingRows()) {
        const std::string text = settingText(row, now);
        if (text == settingText(row, f.settings)) continue;
        const int line = f.lineOf[rowIndex(row)];
        const std::string written = std::string(row.key) + "=" + text;
        // A game key back on its own key needs no line (the Keys panel's Reset).
        const bool unneeded =
            row.kind == SettingKind::keys && text == settingText(row, PlayerSettings{});
        // Suppose the file has volume=50 and the volume is now 80: that line becomes volume=80 in
        // its place. Without such a line, volume=80 goes to the end. A gamepad that is now empty
        // loses its line.
        if (line < 0) {
            if (!text.empty() && !unneeded) added.push_back(written);
        } else if (text.empty() || unneeded) {
            dropped[static_cast<std::size_t>(line)] = true;
        } else {
            lines[static_cast<std::size_t>(line)] = written;
        }
    }
    std::vector<std::string> kept;
    for (std::size_t n = 0; n < lines.size(); ++n)
        if (!dropped[n]) kept.push_back(lines[n]);
    kept.insert(kept.end(), added.begin(), added.end());
    std::string out = joinLines(f, kept);
    if (readPlayerSettings(out).settings == now) return out;

    // A line that was not used may be used once the lines around it have
    // changed (a key another line no longer takes): such lines are kept as
    // comments, so the file reads back to the settings in force.
    for (std::size_t n = 0, k = 0; n < lines.size(); ++n) {
        if (dropped[n]) continue;
        if (f.notUsed[n]) kept[k] = "# " + kept[k];
        ++k;
    }
    out = joinLines(f, kept);
    if (readPlayerSettings(out).settings == now) return out;
    // Reached, for example, when gamepad=aa is followed by gamepad=bb and the gamepad is now
    // empty. Dropping the second line lets the first take effect, and it was never marked as not
    // used; wholeFile leaves out both.
    return wholeFile(f, now);
}

// Choices are applied in order, so a later one for the same key wins. Unknown keys, keys rows and
// unreadable values leave the settings as they are.
void applySettingChoices(PlayerSettings& settings, const SettingChoices& choices) {
    for (const auto& [key, text] : choices) {
        const SettingRow* row = findSetting(key);
        SettingValue value;
        std::string expected;
        // The command line has read each value against the same row.
        if (row && row->kind != SettingKind::keys && readSettingValue(*row, text, value, expected))
            row->store(settings, value);
    }
}

SettingsRead loadPlayerSettings(const GameDirectory& files, bool tell) {
    const FileRead read = files.readFile(kPlayerSettingsFile, kPlayerSettingsFileFarTooLarge);
    // Called whatever tell says; tell governs only the problems found inside the text.
    files.reportUnusable(read, "using the default settings");
    if (!read) return {};
    // A view of the bytes held by read. readPlayerSettings copies the text, so the result does not
    // depend on them.
    std::string_view text(reinterpret_cast<const char*>(read->data()), read->size());
    // A file of exactly 65536 bytes is still read whole and can be saved over.
    const bool cut = text.size() > kPlayerSettingsFileLimit;
    if (cut) {
        // Only whole lines: a line cut in two could read as another value.
        text = text.substr(0, kPlayerSettingsFileLimit);
        const std::size_t lastEnd = text.find_last_of("\r\n");
        // Keeps the last line end itself. If the first 65536 bytes hold none, nothing is left to
        // read and the defaults stand.
        text = text.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
    }
    SettingsRead settings = readPlayerSettings(text);
    settings.cut = cut;
    if (cut)
        settings.problems.insert(settings.problems.begin(),
                                 "larger than " + std::to_string(kPlayerSettingsFileLimit) +
                                     " bytes; only the lines before that are read, and it is "
                                     "not saved over");
    if (tell)
        for (const std::string& p : settings.problems)
            PlayerMessage() << read.path.string() << ": " << p;
    return settings;
}

bool savePlayerSettings(GameDirectory& files, const SettingsRead& was, const PlayerSettings& now) {
    // was.text holds only the start of such a file, so writing from it would lose the player's
    // remaining lines.
    if (was.cut) {
        PlayerMessage() << (files.userRoot() / kPlayerSettingsFile).string()
                        << ": too large to save over; this run's settings are not kept";
        return false;
    }
    const std::string text = settingsText(was, now);
    return files.writeFile(
        kPlayerSettingsFile,
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace zarkon
