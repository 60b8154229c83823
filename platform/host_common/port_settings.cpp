/*
 * Turns settings text into a PortSettings and back, and reads and writes that text through the
 * game directory. Loading parses line by line and reports what it could not use: a malformed line
 * or bad value gives up the whole file for the defaults, while a bad key_ line costs only that
 * key. Saving writes the text formatPortSettings builds, which leaves out a window size or
 * position that is not set, because the parser accepts those only in pairs.
 */
#include "platform/host_common/port_settings.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/game_files/messages.h"
#include "platform/game_files/player_text.h"

namespace zarkon {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // A file with Windows line ends leaves a '\r' before each '\n', which would otherwise become
    // part of the value.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool toBool(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

bool isGuid(std::string_view text) {
    // An empty text passes, which lets the bare "gamepad=" line written when no pad is chosen be
    // read back.
    if (text.size() > 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace

PortSettings parsePortSettings(std::string_view text, std::string& problem) {
    PortSettings s;
    problem.clear();
    int lineNumber = 0;
    // Whether window_x and window_y were seen, in that order. Positions can be negative or 0, so
    // no value of the numbers themselves could mean "not given".
    bool placed[2] = {false, false};
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The last line may lack a '\n'; then the rest of the text is consumed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        // Returns a fresh PortSettings, so nothing read from earlier lines survives a failure.
        auto fail = [&](const char* why) {
            problem = "line " + std::to_string(lineNumber) + ": " + why;
            return PortSettings{};
        };
        if (eq == std::string_view::npos) return fail("not key=value");
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        // Stays true for a key that matches no branch below, so unknown settings are passed over
        // without a complaint.
        bool ok = true;
        if (key == "window_width")
            ok = parseWholeInRange(value, kSmallestWindowWidth, kLargestWindowSide, s.windowWidth);
        else if (key == "window_height")
            ok =
                parseWholeInRange(value, kSmallestWindowHeight, kLargestWindowSide, s.windowHeight);
        else if (key == "window_x" || key == "window_y") {
            ok = parseWholeInRange(value, -kFarthestWindowPosition, kFarthestWindowPosition,
                                   key == "window_x" ? s.windowX : s.windowY);
            // The comparison gives index 0 for window_x and 1 for window_y.
            placed[key == "window_y"] = ok;
        } else if (key == "window_display")
            ok = parseWholeInRange(value, 0, kMostDisplays - 1, s.windowDisplay);
        else if (key == "fullscreen")
            ok = toBool(value, s.fullScreen);
        else if (key == "volume")
            ok = parseWholeInRange(value, 0, 100, s.volume);
        else if (key == "mute_unfocused")
            ok = toBool(value, s.muteUnfocused);
        else if (key == "pause_unfocused")
            ok = toBool(value, s.pauseUnfocused);
        else if (key.substr(0, 4) == "key_") {
            // A refused key is noted in keyProblems and leaves ok true, so parsing goes on with
            // the other lines.
            std::string why;
            if (!s.keys.set(key.substr(4), value, why))
                s.keyProblems.push_back("line " + std::to_string(lineNumber) + ": " + why +
                                        "; that key keeps its default");
        } else if (key == "gamepad") {
            ok = isGuid(value);
            if (ok) s.gamepad = std::string(value);
        }
        if (!ok) return fail(("bad value for " + std::string(key)).c_str());
    }
    // A size needs both sides.
    if ((s.windowWidth == 0) != (s.windowHeight == 0)) {
        problem = "window_width and window_height go together";
        return PortSettings{};
    }
    if (placed[0] != placed[1]) {
        problem = "window_x and window_y go together";
        return PortSettings{};
    }
    s.windowPlaced = placed[0];
    return s;
}

std::string formatPortSettings(const PortSettings& s) {
    std::string out = "# ZARKON's window and sound settings\n";
    // Writing only one side, or a zero, would make the next load refuse the file.
    if (s.windowWidth > 0 && s.windowHeight > 0) {
        out += "window_width=" + std::to_string(s.windowWidth) + "\n";
        out += "window_height=" + std::to_string(s.windowHeight) + "\n";
    }
    if (s.windowPlaced) {
        out += "window_x=" + std::to_string(s.windowX) + "\n";
        out += "window_y=" + std::to_string(s.windowY) + "\n";
    }
    out += "window_display=" + std::to_string(s.windowDisplay) + "\n";
    out += "fullscreen=" + std::string(s.fullScreen ? "1" : "0") + "\n";
    out += "volume=" + std::to_string(s.volume) + "\n";
    out += "mute_unfocused=" + std::string(s.muteUnfocused ? "1" : "0") + "\n";
    out += "gamepad=" + s.gamepad + "\n";
    out += "pause_unfocused=" + std::string(s.pauseUnfocused ? "1" : "0") + "\n";
    out += s.keys.lines();
    return out;
}

PortSettings loadPortSettings(const GameDirectory& files) {
    const FileRead read = files.readFile(kPortSettingsFile, kPortSettingsFileLimit);
    files.reportUnusable(read, "using the default settings");
    // With no usable file there is nothing to parse, and the defaults stand.
    if (!read) return {};
    std::string problem;
    const PortSettings s = parsePortSettings(
        std::string_view(reinterpret_cast<const char*>(read->data()), read->size()), problem);
    // This message covers the whole file; the loop below reports single keys of a file that is
    // otherwise used.
    if (!problem.empty()) {
        PlayerMessage(PlayNote{"SETTINGS.INI NOT USED"})
            << read.path.string() << ": " << problem << "; using the default settings";
        return {};
    }
    for (const std::string& p : s.keyProblems)
        PlayerMessage(PlayNote{"A KEY IN SETTINGS.INI NOT USED"})
            << read.path.string() << ": " << p;
    return s;
}

bool savePortSettings(GameDirectory& files, const PortSettings& settings) {
    const std::string text = formatPortSettings(settings);
    // The span only points into text, which lives until writeFile has returned. Its result goes to
    // the caller, who learns here whether the save worked.
    return files.writeFile(
        kPortSettingsFile,
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace zarkon
