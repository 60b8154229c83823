/*
 * Writes a played game down as text records and later feeds those records back in place of live
 * input. Recorder and replayer each sit over another Host and count the same things: safe points,
 * joystick readings and wait answers. Those counts are the keys that tie a record to its moment in
 * the replay, so they must rise at the same calls on both sides. The recorder asks the inner host,
 * writes what is new and returns the answer; the replayer parses the whole file in open(), then
 * answers from its maps and passes only time and sleep calls inward.
 */
#include "platform/recording/recording.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/messages.h"
#include "platform/game_files/player_text.h"
#include "platform/game_files/text_lines.h"
#include "platform/pc/pc.h"
#include "platform/recording/build_id.h"  // made at build time

namespace zarkon {
namespace {

// Counted in safe points. The replay compares the clock wherever it finds a time record, so a
// different interval here still leaves older recordings playable.
constexpr std::uint64_t kTimeCheckEvery = 1000;

std::string stickText(const JoystickState& s) {
    char text[96];
    std::snprintf(text, sizeof text, "%d %.4f %.4f %d %d", s.connected ? 1 : 0,
                  static_cast<double>(s.x), static_cast<double>(s.y), s.button1 ? 1 : 0,
                  s.button2 ? 1 : 0);
    return text;
}

// Compares the text that would be written, not the floats: 0.12341 and 0.12344 both print as
// 0.1234, so such a tiny movement adds no record.
bool sameStick(const JoystickState& a, const JoystickState& b) {
    return stickText(a) == stickText(b);
}

// A number as the recording writes it: decimal digits only, nothing after.
bool wholeNumber(const std::string& word, std::uint64_t largest, std::uint64_t& out) {
    // from_chars reports a number too large for 64 bits as an error. A number that fits but
    // exceeds `largest` also gives false, though `out` has then been set, so callers must look at
    // the result first.
    if (word.empty() || word[0] < '0' || word[0] > '9') return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
    return error == std::errc{} && end == word.data() + word.size() && out <= largest;
}

}  // namespace

std::string buildId() { return ZARKON_BUILD_ID; }

std::string describeBuild() {
    if (!ZARKON_BUILT_FROM_GIT)
        return std::string("build ") + ZARKON_BUILD_ID +
               ": built from a source tree without git, so no commit to name";
    std::string id = ZARKON_BUILD_ID;
    // An id such as 12ab-modified is split at the mark, which gives 12ab as the commit; an id
    // without the mark is shown whole.
    const auto mark = id.find("-modified");
    if (mark == std::string::npos) return "build " + id;
    return "build " + id + ": commit " + id.substr(0, mark) + " with changes not committed";
}

// --- recording -------------------------------------------------------------

RecordingHost::RecordingHost(Host& inner, std::ofstream out, std::string name)
    : HostOver(inner), out_(std::move(out)), name_(std::move(name)), epoch_(inner.epochSeconds()) {
    // Cleared so that an errno left by earlier work is not given as the reason if the header
    // cannot be written.
    errno = 0;
    out_ << "zarkon-recording 3\n"
         << "build " << buildId() << "\n"
         << "epoch " << epoch_ << "\n";
    // At once, so that a target that takes nothing (a full disk) is told now.
    out_.flush();
    checkWritten();
}

// Covers a recorder destroyed without finish(), for example while an exception unwinds. A failed
// write has already been reported by checkWritten(), so the message is dropped here.
RecordingHost::~RecordingHost() {
    std::string ignored;
    if (!finished_) finish(ignored);
}

// Called after each group of writes. The first failure is kept in failure_ for finish() and
// reported once; after that failed_ silences further reports. While all is well it resets errno,
// ready for the next write.
void RecordingHost::checkWritten() {
    if (failed_ || out_) {
        errno = 0;
        return;
    }
    failed_ = true;
    failure_ = errno != 0 ? std::strerror(errno) : "the write failed";
    PlayerMessage() << "cannot write " << name_ << ": " << failure_
                    << "; the game goes on, but the recording will be incomplete";
}

// May be called again: finished_ keeps a second end line from being written, and later calls
// return the same result.
bool RecordingHost::finish(std::string& error) {
    error.clear();
    if (!finished_) {
        finished_ = true;
        // Ended by the back end at a safe point (window closed), or by the
        // game itself after its last one.
        const std::uint64_t last = safePoints_.now();
        // The replay ends on reaching this number, before it hands out that point's keys. Ended by
        // the back end at point 500, the record says 500; ended by the game itself after point
        // 500, it says 501, so that the input of 500 is still played.
        out_ << (endedAtSafePoint_ ? last : last + 1) << " end\n";
        out_.flush();
        checkWritten();
        // Closing can fail by itself, so the stream is checked once more before the result is
        // given.
        out_.close();
        checkWritten();
    }
    if (failed_) error = "cannot write " + name_ + ": " + failure_ + "; it is incomplete";
    return !failed_;
}

void RecordingHost::startFiles(const StartFiles& files) {
    for (const auto& [name, bytes] : files) {
        out_ << "start " << name << ' ';
        if (!bytes) out_ << '-';
        for (const std::uint8_t b : bytes.value_or(std::vector<std::uint8_t>{})) {
            char hex[4];
            // Two places keep the leading zero: byte 10 becomes 0a. open() decodes the digits in
            // pairs and would misread a single one.
            std::snprintf(hex, sizeof hex, "%02x", b);
            out_ << hex;
        }
        out_ << "\n";
    }
    out_.flush();
    checkWritten();
}

// The value read once in the constructor, so the game starts from the same clock as the epoch line
// says, even if the inner host's clock has moved on.
std::int64_t RecordingHost::epochSeconds() const { return epoch_; }

void RecordingHost::takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                              std::vector<std::uint8_t>& characters) {
    // Counted before the inner host is asked, so that whatever arrives in this call is written
    // under the point it belongs to. A repeated call after a sleep keeps the old number.
    const bool fresh = safePoints_.takeInput();
    const std::uint64_t point = safePoints_.now();
    const std::size_t before = codes.size();
    // characters runs parallel to codes. It is padded with 0, meaning no character, before and
    // after the inner call, so that the loop below can index both with the same i.
    characters.resize(before, 0);
    try {
        inner_.takeInput(now, codes, characters);
        characters.resize(codes.size(), 0);
    } catch (const ProgramExit&) {
        endedAtSafePoint_ = true;
        // Gives the replay a clock to compare at the very point where it will end.
        out_ << point << " time " << now << "\n";
        checkWritten();
        throw;
    }
    if (const std::uint32_t p = inner_.pauses(); p != pausesSeen_) {
        pausesSeen_ = p;
        out_ << point << " pause\n";
    }
    const bool tookKeys = codes.size() > before;
    // `fresh` keeps repeated calls at point 1000 from writing the same time again. Keys that come
    // in a repeated call do get their own lines; open() appends them to the earlier keys of that
    // point.
    if (tookKeys || (fresh && point % kTimeCheckEvery == 0))
        out_ << point << " time " << now << "\n";
    if (tookKeys) {
        out_ << point << " keys";
        for (std::size_t i = before; i < codes.size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", codes[i]);
            out_ << ' ' << hex;
            if (characters[i] != 0) {
                std::snprintf(hex, sizeof hex, "%02x", characters[i]);
                out_ << ':' << hex;
            }
        }
        out_ << "\n";
    }
    checkWritten();
}

// Stored as a delay, since the replay adds it to its own `now`: now 5000 and next 7000 give 2000,
// and a time already past gives 0.
std::uint64_t RecordingHost::nextInputMicros(std::uint64_t now) {
    const std::uint64_t next = inner_.nextInputMicros(now);
    const std::uint64_t delay = next > now ? next - now : 0;
    if (!lastWait_ || *lastWait_ != delay) {
        out_ << safePoints_.now() << " wait " << waitAnswers_ << ' ' << delay << "\n";
        lastWait_ = delay;
        checkWritten();
    }
    // Counts every answer, written or not. Delays 2000, 2000, 500 leave records for answers 0 and
    // 2; at answer 1 the replay finds none and repeats 2000.
    ++waitAnswers_;
    return next;
}

void RecordingHost::advanceTo(std::uint64_t micros) {
    // Once time moves, the next takeInput is a new safe point, even if a sleep was asked for
    // before.
    safePoints_.advanced();
    inner_.advanceTo(micros);
}

std::uint32_t RecordingHost::sleepMillis() {
    const std::uint32_t millis = inner_.sleepMillis();
    // A sleep other than 0 right after takeInput marks the next takeInput as a repeat of the same
    // safe point.
    safePoints_.sleepAsked(millis);
    return millis;
}

JoystickState RecordingHost::joystick(std::uint64_t now) {
    const JoystickState s = inner_.joystick(now);
    if (!lastStick_ || !sameStick(*lastStick_, s)) {
        out_ << safePoints_.now() << " stick " << joystickReads_ << ' ' << stickText(s) << "\n";
        lastStick_ = s;
        checkWritten();
    }
    ++joystickReads_;
    return s;
}

// --- replay ----------------------------------------------------------------

std::unique_ptr<ReplayHost> ReplayHost::open(const std::filesystem::path& file, Host& inner,
                                             std::string& error) {
    TextLines in;
    if (!in.open(file, {kLargestRecordingBytes, kLongestRecordingLine, "recording"}, error))
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<ReplayHost> host(new ReplayHost(inner));
    std::string line;
    int lineNumber = 0;
    // Returns a null pointer so that a caller can set the message and leave open() in one
    // statement.
    auto bad = [&](const std::string& why) {
        error = file.string() + ":" + std::to_string(lineNumber) + ": " + why;
        return nullptr;
    };
    bool sawHeader = false, sawEpoch = false;
    for (;;) {
        const auto got = in.next(line, error);
        if (got == TextLines::Got::failed) return nullptr;
        if (got == TextLines::Got::end) break;
        lineNumber = in.lineNumber();
        if (lineNumber == 1) line = std::string(withoutByteOrderMark(line));
        // A last line without its newline is where a write stopped: the
        // recording was cut there, and what the line holds may be part of it.
        if (got == TextLines::Got::cutLine) {
            // Only the end line reads as itself when cut anywhere short of
            // its last character; every other line is taken as cut.
            std::istringstream last(line);
            std::uint64_t point = 0;
            std::string kind, extra;
            // The line must start with a digit and hold exactly a number and the word end. So "37
            // end" counts as the end, while "37 en" is taken as cut.
            if (sawHeader && line.find_first_not_of("0123456789") != 0 && (last >> point >> kind) &&
                kind == "end" && !(last >> extra)) {
                host->end_ = point;
            } else {
                host->cutAt_ = std::to_string(lineNumber);
            }
            break;
        }
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "zarkon-recording") {
            std::string version, extra;
            if (!(words >> version) || (version != "1" && version != "2" && version != "3") ||
                (words >> extra))
                return bad("not a recording this program can play");
            // The version was checked to be one digit, so its first character is the whole number.
            // It must be known before any keys line, whose form depends on it.
            host->version_ = version[0] - '0';
            sawHeader = true;
            continue;
        }
        if (!sawHeader) return bad("not a zarkon recording");
        if (first == "build") {
            // Shown to the player beside this program's build: as a message
            // quotes text, whatever the file holds.
            std::string id;
            words >> id;
            host->build_ = cutForMessage(id);
            continue;
        }
        if (first == "epoch") {
            // The PC's clock counts seconds since 1970 in 32 bits.
            std::string seconds, extra;
            std::uint64_t epoch = 0;
            if (!(words >> seconds) || (words >> extra) ||
                !wholeNumber(seconds, std::numeric_limits<std::int32_t>::max(), epoch))
                return bad("bad epoch " + inQuotes(seconds) + " (seconds since 1970, 0 to " +
                           std::to_string(std::numeric_limits<std::int32_t>::max()) + ")");
            host->epoch_ = static_cast<std::int64_t>(epoch);
            sawEpoch = true;
            continue;
        }
        if (first == "start") {
            std::string name, hex, extra;
            if (!(words >> name >> hex) || (words >> extra) || !isPlainFileName(name) ||
                host->startFiles_.size() >= kMostStartFiles || host->startFiles_.count(name) ||
                (hex != "-" && (hex.size() % 2 != 0 || hex.size() > 2 * kLargestStartFileBytes ||
                                hex.find_first_not_of("0123456789abcdef") != std::string::npos)))
                return bad("bad start file " + inQuotes(name) + " (a plain name, once, then " +
                           "its bytes in lower-case hex or - for none; at most " +
                           std::to_string(kMostStartFiles) + " files of " +
                           std::to_string(kLargestStartFileBytes) + " bytes)");
            // Looking the name up enters it with no value, and "-" leaves it so. Otherwise the
            // digits, already checked, are read in pairs: 0a1f gives the bytes 10 and 31.
            auto& bytes = host->startFiles_[name];
            if (hex == "-") continue;
            bytes.emplace();
            for (std::size_t i = 0; i < hex.size(); i += 2)
                bytes->push_back(
                    static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            continue;
        }
        std::uint64_t point = 0;
        try {
            std::size_t used = 0;
            point = std::stoull(first, &used);
            // stoull stops quietly at trailing letters and accepts a sign, turning -1 into a huge
            // number. Comparing `used` with the length and requiring a leading digit refuses both.
            if (used != first.size() || first[0] < '0' || first[0] > '9')
                return bad("bad safe point " + inQuotes(first));
        } catch (...) {
            return bad("bad safe point " + inQuotes(first));
        }
        host->lastSafePoint_ = std::max(host->lastSafePoint_, point);
        std::string kind;
        words >> kind;
        if (kind == "keys") {
            std::string hex;
            // Both entries are made together and grow in step, one character for each code, which
            // takeInput relies on. In version 3, "1e:61" gives code 30 with character 97, and
            // plain "1e" gives character 0.
            auto& codes = host->keys_[point];
            auto& characters = host->characters_[point];
            while (words >> hex) {
                auto digit = [](char c) {
                    if (c >= '0' && c <= '9') return c - '0';
                    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                    return -1;
                };
                // Exactly two hex digits: nothing outside 00..ff, no sign;
                // from version 2, a colon and two more for the character.
                const bool withCharacter = host->version_ >= 2 && hex.size() == 5 && hex[2] == ':';
                if ((hex.size() != 2 && !withCharacter) || digit(hex[0]) < 0 || digit(hex[1]) < 0 ||
                    (withCharacter && (digit(hex[3]) < 0 || digit(hex[4]) < 0)))
                    return bad("bad scan code " + inQuotes(hex) + " (two hex digits, 00 to ff" +
                               (host->version_ >= 2 ? ", then :XX for a character)" : ")"));
                codes.push_back(static_cast<std::uint8_t>(digit(hex[0]) * 16 + digit(hex[1])));
                characters.push_back(
                    withCharacter ? static_cast<std::uint8_t>(digit(hex[3]) * 16 + digit(hex[4]))
                                  : 0);
            }
        } else if (kind == "time") {
            std::uint64_t t = 0;
            if (!(words >> t)) return bad("bad time");
            host->times_[point] = t;
        } else if (kind == "wait") {
            std::uint64_t k = 0, delay = 0;
            if (!(words >> k >> delay)) return bad("bad wait");
            // Keyed by the answer's number; the safe point in front serves only to raise
            // lastSafePoint_.
            host->waits_[k] = delay;
        } else if (kind == "stick") {
            std::uint64_t k = 0;
            int connected = 0, b1 = 0, b2 = 0;
            double x = 0, y = 0;
            if (!(words >> k >> connected >> x >> y >> b1 >> b2)) return bad("bad stick reading");
            host->sticks_[k] = JoystickState{connected != 0, static_cast<float>(x),
                                             static_cast<float>(y), b1 != 0, b2 != 0};
        } else if (kind == "pause") {
            std::string extra;
            if (words >> extra) return bad("bad pause");
            // Kept in file order. takeInput walks this list with a single index and so expects the
            // points not to go down.
            host->pausesAt_.push_back(point);
        } else if (kind == "end") {
            host->end_ = point;
            break;  // the last line; nothing after it is played
        } else {
            return bad("unknown record " + inQuotes(kind));
        }
    }
    if (!sawHeader || !sawEpoch) {
        error = file.string() + ": not a complete zarkon recording";
        return nullptr;
    }
    // The file stopped after a complete line, so the last line read is named as the place.
    if (!host->end_ && host->cutAt_.empty()) host->cutAt_ = std::to_string(lineNumber);
    if (!host->end_) {
        // From here cutAt_ is no longer a line number but the full message, which takeInput throws
        // in ReplayEndsEarly.
        host->cutAt_ = file.string() + ": the recording ends early, at line " + host->cutAt_;
        PlayerMessage() << host->cutAt_ << " (it has no end line); playing what there is";
    }
    return host;
}

void ReplayHost::mismatch(const std::string& what) const {
    throw ReplayMismatch{"the recording no longer matches this program (" + what +
                         "); it was made by build " + build_ + ", this is build " + buildId()};
}

// The inner host is not asked for keys. The clock is compared before the end is considered, so a
// replay that has drifted is reported as a mismatch and not taken for a normal end. Without an end
// line, the last point the recording mentions is still played, and the next one stops the replay.
void ReplayHost::takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                           std::vector<std::uint8_t>& characters) {
    characters.resize(codes.size(), 0);
    // Called again at the same safe point: its input was given already.
    if (!safePoints_.takeInput()) return;
    const std::uint64_t point = safePoints_.now();
    if (auto t = times_.find(point); t != times_.end() && t->second != now)
        mismatch("safe point " + std::to_string(point) + " came at " + std::to_string(now) +
                 " us instead of " + std::to_string(t->second) + " us");
    if (end_ && point >= *end_) throw ProgramExit{};
    if (!end_ && point > lastSafePoint_) throw ReplayEndsEarly{cutAt_};
    while (pausesPlayed_ < pausesAt_.size() && pausesAt_[pausesPlayed_] <= point) ++pausesPlayed_;
    if (auto k = keys_.find(point); k != keys_.end()) {
        codes.insert(codes.end(), k->second.begin(), k->second.end());
        const auto& c = characters_[point];
        characters.insert(characters.end(), c.begin(), c.end());
    }
}

void ReplayHost::advanceTo(std::uint64_t micros) {
    safePoints_.advanced();
    inner_.advanceTo(micros);
}

std::uint32_t ReplayHost::sleepMillis() {
    const std::uint32_t millis = inner_.sleepMillis();
    // Follows the back end used for the replay, which may sleep where the recording one did not;
    // its repeated calls must not count as new safe points.
    safePoints_.sleepAsked(millis);
    return millis;
}

// Answers from the recording alone. Without a record for this number the last delay holds, or the
// starting value of wait_ if there has been none.
std::uint64_t ReplayHost::nextInputMicros(std::uint64_t now) {
    if (auto w = waits_.find(waitAnswers_); w != waits_.end()) wait_ = w->second;
    ++waitAnswers_;
    return now + wait_;
}

// The time is ignored, because readings are matched by their number. Unrecorded ones repeat the
// last stick state.
JoystickState ReplayHost::joystick(std::uint64_t) {
    if (auto s = sticks_.find(joystickReads_); s != sticks_.end()) stick_ = s->second;
    ++joystickReads_;
    return stick_;
}

}  // namespace zarkon
