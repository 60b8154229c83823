/*
 * Keeps a text record of what a back end answers during a run, and plays it back as if that back
 * end were answering again. RecordingHost passes each question to the inner host and files the
 * answer under a running count: keys and times by safe point, waits and joystick readings by
 * number of the call. ReplayHost::open loads the file into maps under those counts, and the replay
 * counts its own calls to find each answer. The counts have to agree, so a replay works only while
 * the program asks in the same order; the time lines test this.
 */
#include "platform/recording.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "platform/pc.h"

#ifndef ZARKON_BUILD_ID
#define ZARKON_BUILD_ID "unknown"
#endif

namespace zarkon {
namespace {

// A time line goes out at each 1000th safe point even when no key came, so a replay that has
// drifted is caught in quiet stretches too.
constexpr std::uint64_t kTimeCheckEvery = 1000;

// ReplayHost::open reads these five fields back in this order, so the two must change together. A
// connected stick at x 0.5, y -0.25 with the second button down gives "1 0.5000 -0.2500 0 1".
std::string stickText(const JoystickState& s) {
    char text[96];
    std::snprintf(text, sizeof text, "%d %.4f %.4f %d %d", s.connected ? 1 : 0,
                  static_cast<double>(s.x), static_cast<double>(s.y), s.button1 ? 1 : 0,
                  s.button2 ? 1 : 0);
    return text;
}

// Compares what the file would show, to four decimals: 0.12341 and 0.12344 both print 0.1234 and
// count as the same reading.
bool sameStick(const JoystickState& a, const JoystickState& b) {
    return stickText(a) == stickText(b);
}

}  // namespace

std::string buildId() { return ZARKON_BUILD_ID; }

// --- recording -------------------------------------------------------------

RecordingHost::RecordingHost(Host& inner, std::ofstream out)
    : HostOver(inner), out_(std::move(out)), epoch_(inner.epochSeconds()) {
    out_ << "zarkon-recording 1\n"
         << "build " << buildId() << "\n"
         << "epoch " << epoch_ << "\n";
}

// The replay stops when it reaches the number written here. If the game returned by itself after
// 40 safe points, "41 end" lets the replay serve all 40; if safe point 40 threw ProgramExit, "40
// end" makes the replay throw there too.
RecordingHost::~RecordingHost() {
    // Ended by the back end at a safe point (window closed), or by the game
    // itself after its last one.
    out_ << (endedAtSafePoint_ ? safePoint_ : safePoint_ + 1) << " end\n";
    out_.flush();
}

std::int64_t RecordingHost::epochSeconds() const { return epoch_; }

void RecordingHost::takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes) {
    ++safePoint_;
    const std::size_t before = codes.size();
    try {
        inner_.takeInput(now, codes);
    } catch (const ProgramExit&) {
        endedAtSafePoint_ = true;
        out_ << safePoint_ << " time " << now << "\n";
        throw;
    }
    const bool tookKeys = codes.size() > before;
    if (tookKeys || safePoint_ % kTimeCheckEvery == 0) out_ << safePoint_ << " time " << now << "\n";
    if (tookKeys) {
        out_ << safePoint_ << " keys";
        for (std::size_t i = before; i < codes.size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", codes[i]);
            out_ << ' ' << hex;
        }
        out_ << "\n";
    }
}

std::uint64_t RecordingHost::nextInputMicros(std::uint64_t now) {
    const std::uint64_t next = inner_.nextInputMicros(now);
    // The wait is stored relative to now. A time already past becomes 0, which Pc::waitForInput
    // treats the same way: it moves on by one microsecond.
    const std::uint64_t delay = next > now ? next - now : 0;
    if (!lastWait_ || *lastWait_ != delay) {
        out_ << safePoint_ << " wait " << waitAnswers_ << ' ' << delay << "\n";
        lastWait_ = delay;
    }
    ++waitAnswers_;
    return next;
}

JoystickState RecordingHost::joystick(std::uint64_t now) {
    const JoystickState s = inner_.joystick(now);
    // Written only on a change, but joystickReads_ counts each call. If readings 0 to 4 agree and
    // reading 5 differs, the file holds "stick 0" and "stick 5", and the replay repeats the first
    // one in between.
    if (!lastStick_ || !sameStick(*lastStick_, s)) {
        out_ << safePoint_ << " stick " << joystickReads_ << ' ' << stickText(s) << "\n";
        lastStick_ = s;
    }
    ++joystickReads_;
    return s;
}

// --- replay ----------------------------------------------------------------

std::unique_ptr<ReplayHost> ReplayHost::open(const std::filesystem::path& file, Host& inner,
                                             std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the recording " + file.string();
        return nullptr;
    }
    std::unique_ptr<ReplayHost> host(new ReplayHost(inner));
    std::string line;
    int lineNumber = 0;
    auto bad = [&](const std::string& why) {
        error = file.string() + ":" + std::to_string(lineNumber) + ": " + why;
        return nullptr;
    };
    bool sawHeader = false, sawEpoch = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "zarkon-recording") {
            int version = 0;
            if (!(words >> version) || version != 1) return bad("not a recording this program can play");
            sawHeader = true;
            continue;
        }
        if (!sawHeader) return bad("not a zarkon recording");
        if (first == "build") {
            words >> host->build_;
            continue;
        }
        if (first == "epoch") {
            if (!(words >> host->epoch_)) return bad("bad epoch");
            sawEpoch = true;
            continue;
        }
        std::uint64_t point = 0;
        try {
            std::size_t used = 0;
            point = std::stoull(first, &used);
            if (used != first.size()) return bad("bad safe point '" + first + "'");
        } catch (...) {
            return bad("bad safe point '" + first + "'");
        }
        // Wait and stick lines are looked up by their second number; their safe point only counts
        // here.
        host->lastSafePoint_ = std::max(host->lastSafePoint_, point);
        std::string kind;
        words >> kind;
        if (kind == "keys") {
            std::string hex;
            auto& codes = host->keys_[point];
            while (words >> hex) {
                unsigned value = 0;
                if (hex.size() != 2 || std::sscanf(hex.c_str(), "%2x", &value) != 1)
                    return bad("bad scan code '" + hex + "'");
                codes.push_back(static_cast<std::uint8_t>(value));
            }
        } else if (kind == "time") {
            std::uint64_t t = 0;
            if (!(words >> t)) return bad("bad time");
            host->times_[point] = t;
        } else if (kind == "wait") {
            std::uint64_t k = 0, delay = 0;
            if (!(words >> k >> delay)) return bad("bad wait");
            host->waits_[k] = delay;
        } else if (kind == "stick") {
            std::uint64_t k = 0;
            int connected = 0, b1 = 0, b2 = 0;
            double x = 0, y = 0;
            if (!(words >> k >> connected >> x >> y >> b1 >> b2)) return bad("bad stick reading");
            host->sticks_[k] = JoystickState{connected != 0, static_cast<float>(x),
                                             static_cast<float>(y), b1 != 0, b2 != 0};
        } else if (kind == "end") {
            host->end_ = point;
        } else {
            return bad("unknown record '" + kind + "'");
        }
    }
    if (!sawHeader || !sawEpoch) {
        error = file.string() + ": not a complete zarkon recording";
        return nullptr;
    }
    return host;
}

void ReplayHost::mismatch(const std::string& what) const {
    throw ReplayMismatch{"the recording no longer matches this program (" + what +
                         "); it was made by build " + build_ + ", this is build " + buildId()};
}

void ReplayHost::takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes) {
    ++safePoint_;
    // Checked before the end test, so a run that has drifted by its last safe point is reported as
    // a mismatch and not taken for a normal end.
    if (auto t = times_.find(safePoint_); t != times_.end() && t->second != now)
        mismatch("safe point " + std::to_string(safePoint_) + " came at " + std::to_string(now) +
                 " us instead of " + std::to_string(t->second) + " us");
    // An end line names the safe point that must throw; without one, the last safe point in the
    // file is still served and the next one throws.
    if (end_ ? safePoint_ >= *end_ : safePoint_ > lastSafePoint_) throw ProgramExit{};
    if (auto k = keys_.find(safePoint_); k != keys_.end())
        codes.insert(codes.end(), k->second.begin(), k->second.end());
}

std::uint64_t ReplayHost::nextInputMicros(std::uint64_t now) {
    // No line for this call means the delay hasn't changed, so the last one stands.
    if (auto w = waits_.find(waitAnswers_); w != waits_.end()) wait_ = w->second;
    ++waitAnswers_;
    return now + wait_;
}

JoystickState ReplayHost::joystick(std::uint64_t) {
    if (auto s = sticks_.find(joystickReads_); s != sticks_.end()) stick_ = s->second;
    ++joystickReads_;
    return stick_;
}

}  // namespace zarkon
