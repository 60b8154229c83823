/*
 * Replays a recording through the real program flow, in a temporary directory that stands in for
 * the player's own, and reports what happened. When verifying, input passes from the replay
 * through a watcher to the emulated PC, and the watcher gathers the games that the proof then
 * lists as text or JSON. When watching, the replay drives the PC directly on a given window and
 * only an exit code comes back. Both ways need the start files written before the program runs,
 * since it reads them as it goes.
 */
#include "app/verification.h"

#include <cstdio>
#include <memory>
#include <random>

#include "app/exit_codes.h"
#include "app/program_flow.h"
#include "app/start_files.h"
#include "platform/game_files/messages.h"
#include "platform/pc/pc.h"
#include "platform/recording/recording.h"

namespace zarkon {
namespace {

// Shows and sounds nothing: the replay brings all the input.
class QuietHost final : public Host {
public:
    std::int64_t epochSeconds() const override { return 0; }
    void takeInput(std::uint64_t, std::vector<std::uint8_t>&, std::vector<std::uint8_t>&) override {
    }
    std::uint64_t nextInputMicros(std::uint64_t now) override { return now; }
    void advanceTo(std::uint64_t) override {}
    void present(std::uint64_t, const std::uint8_t*, const std::uint8_t*) override {}
    void speaker(std::uint64_t, bool, std::uint16_t) override {}
    JoystickState joystick(std::uint64_t) override { return {}; }
};

// A directory of the replay's own, so that the player's files are never
// read or changed by it; removed with what the game wrote there.
class ReplayDirectory {
public:
    // Tries random names until one is newly created. A name already taken makes create_directory
    // return false without an error, so the loop goes on; a real error in code_ ends it, and one
    // from temp_directory_path keeps it from starting. On failure path_ is emptied, so the
    // destructor has nothing to remove.
    bool make(std::string& error) {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path(code_);
        for (int attempt = 0; attempt < 100 && !code_; ++attempt) {
            path_ = base / ("zarkon-verify-" + std::to_string(random()));
            if (std::filesystem::create_directory(path_, code_)) return true;
        }
        error = "cannot make a directory to replay in: " + code_.message();
        path_.clear();
        return false;
    }
    ~ReplayDirectory() {
        // Passing code_ keeps a failed removal from throwing a filesystem error out of the
        // destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, code_);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

// Microseconds as seconds, rounded to three places: 1234567 gives "1.235".
std::string seconds(std::uint64_t micros) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(micros) / 1e6);
    return text;
}

std::string milliseconds(float delay) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(delay));
    return text;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed: without the cast a byte such as 0xe9 would be negative, pass
        // the test for being under 0x20 and print with its sign extended.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7f) {
            // Initials are codes as typed, not UTF-8: each byte as its code.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Initials as a message shows them: printable codes as they are.
std::string shownInitials(const std::string& initials) {
    std::string out;
    for (const char c : initials) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

// Nothing is returned only when the replay cannot be set up. Once the program has started, a
// replay that goes wrong still gives a proof, with the reason in fault and the games seen up to
// that point.
std::optional<Proof> verifyRecording(const std::filesystem::path& recording,
                                     const std::filesystem::path& dataRoot, std::string& error) {
    QuietHost quiet;
    auto player = ReplayHost::open(recording, quiet, error);
    if (!player) return std::nullopt;
    ReplayDirectory dir;
    if (!dir.make(error)) return std::nullopt;
    // Files carried inside the recording come first; the directory beside it is looked at only
    // when the recording carries no entries at all.
    const StartFiles start =
        player->startFiles().empty() ? startFilesBeside(recording) : player->startFiles();
    if (!writeStartFiles(start, dir.path(), error)) return std::nullopt;

    Proof proof;
    proof.build = player->recordedBuild();
    proof.epoch = player->epochSeconds();
    // The watcher wraps the replay and is itself the host given to Pc, so it sees each request for
    // input just after the replay has answered it.
    PlayWatcher watcher(*player);
    WatchedDirectory files(dataRoot, dir.path());
    files.watcher = &watcher;
    Pc pc(watcher, files);
    auto program = std::make_unique<ProgramFlow>(pc);
    // Needed before run: until it has a program to look at, the watcher notes the time but no
    // games.
    watcher.watch(*program);
    try {
        program->run();
    } catch (const ProgramExit&) {
    } catch (const ReplayMismatch& m) {
        proof.fault = m.what;
    } catch (const ReplayEndsEarly& m) {
        proof.fault = m.what;
    }
    // A fault already caught is kept, as it is the more exact reason. Otherwise the program
    // stopped by itself, and that counts as whole only if the recording was used up.
    if (proof.fault.empty() && !player->playedToEnd())
        proof.fault = "the program ended before the recording did";
    proof.whole = proof.fault.empty();
    // Read after any fault as well, so a broken replay reports the length it reached.
    proof.emulatedMicros = pc.nowMicros();
    // This count comes from the recording, while the one in each game is what the watcher counted
    // during play.
    proof.pauses = player->recordedPauses();
    proof.games = watcher.games();
    return proof;
}

int watchRecording(Host& window, const std::filesystem::path& recording,
                   const std::filesystem::path& dataRoot) {
    std::string error;
    auto player = ReplayHost::open(recording, window, error);
    ReplayDirectory dir;
    // If the recording did not open, make is not called, so error still holds the reason from
    // open.
    if (!player || !dir.make(error)) {
        PlayerMessage() << error;
        return kExitBadCommandLine;
    }
    const StartFiles start =
        player->startFiles().empty() ? startFilesBeside(recording) : player->startFiles();
    // The early returns from here on also remove the temporary directory, through dir's
    // destructor.
    if (!writeStartFiles(start, dir.path(), error)) {
        PlayerMessage() << error;
        return kExitFatal;
    }
    GameDirectory files(dataRoot, dir.path());
    Pc pc(*player, files);
    auto program = std::make_unique<ProgramFlow>(pc);
    try {
        program->run();
    } catch (const ProgramExit&) {
    } catch (const ReplayMismatch& m) {
        PlayerMessage() << m.what << "; stopped";
        return kExitReplayMismatch;
    } catch (const ReplayEndsEarly& m) {
        PlayerMessage() << m.what << "; stopped";
        return kExitReplayMismatch;
    }
    return kExitNormal;
}

// Rows and games are kept from 0 but shown from 1, so row 0 reads "high score 1".
std::string proofText(const std::filesystem::path& recording, const Proof& proof) {
    std::string text = recording.string() + ": ";
    text += proof.whole ? "plays to its recorded end\n"
                        : "does not play to its end: " + proof.fault + "\n";
    text += "  made by build " + proof.build + ", clock started at " + std::to_string(proof.epoch) +
            "\n";
    text += "  emulated length " + seconds(proof.emulatedMicros) + " s, " +
            std::to_string(proof.pauses) + (proof.pauses == 1 ? " pause" : " pauses") + ", " +
            std::to_string(proof.games.size()) + (proof.games.size() == 1 ? " game" : " games") +
            "\n";
    for (std::size_t i = 0; i < proof.games.size(); ++i) {
        const GameSeen& g = proof.games[i];
        text += "  game " + std::to_string(i + 1) + ": score " + std::to_string(g.score) +
                ", level " + std::to_string(g.level) + ", game speed " +
                milliseconds(g.frameDelay) + " ms" + (g.pauses > 0 ? ", paused" : "");
        // Testing initials is enough before using row: the watcher sets the two together, row
        // first.
        if (g.initials)
            text += ", high score " + std::to_string(*g.row + 1) + " with initials " +
                    shownInitials(*g.initials);
        text += "\n";
    }
    if (!proof.games.empty()) {
        const GameSeen& last = proof.games.back();
        text += "  final score " + std::to_string(last.score);
        if (last.initials) text += " (" + shownInitials(*last.initials) + ")";
        text += ", level " + std::to_string(last.level) + "\n";
    }
    return text;
}

std::string proofJson(const std::filesystem::path& recording, const Proof& proof) {
    std::string json = "{\"file\": " + jsonString(recording.string()) +
                       ", \"whole\": " + (proof.whole ? "true" : "false") +
                       ", \"fault\": " + (proof.whole ? "null" : jsonString(proof.fault)) +
                       ", \"build\": " + jsonString(proof.build) +
                       ", \"epoch\": " + std::to_string(proof.epoch) +
                       ", \"emulated_seconds\": " + seconds(proof.emulatedMicros) +
                       ", \"pauses\": " + std::to_string(proof.pauses);
    // One game as a JSON object. The watcher sets start and end to the same moment when a game
    // begins and then only updates the end, so the unsigned difference does not wrap: 2000000 to
    // 63500000 gives 61.500 seconds.
    auto gameJson = [](const GameSeen& g) {
        return "{\"score\": " + std::to_string(g.score) +
               ", \"level\": " + std::to_string(g.level) +
               ", \"game_speed_ms\": " + milliseconds(g.frameDelay) +
               ", \"seconds\": " + seconds(g.endMicros - g.startMicros) +
               ", \"pauses\": " + std::to_string(g.pauses) +
               ", \"table_row\": " + (g.row ? std::to_string(*g.row + 1) : "null") +
               ", \"initials\": " + (g.initials ? jsonString(*g.initials) : "null") + "}";
    };
    // Stands in when no game was played: the final score and level come out as 0 and the initials
    // as null. The speed is tested separately below, so that it reads null and not 0.0. With
    // several games, the final values are those of the last one, not the best.
    const GameSeen none;
    const GameSeen& last = proof.games.empty() ? none : proof.games.back();
    json += ", \"final_score\": " + std::to_string(last.score) +
            ", \"initials\": " + (last.initials ? jsonString(*last.initials) : "null") +
            ", \"level\": " + std::to_string(last.level) + ", \"game_speed_ms\": " +
            (proof.games.empty() ? "null" : milliseconds(last.frameDelay)) + ", \"games\": [";
    for (std::size_t i = 0; i < proof.games.size(); ++i)
        json += (i ? ", " : "") + gameJson(proof.games[i]);
    return json + "]}\n";
}

int answerVerify(const std::filesystem::path& recording, const std::filesystem::path& dataRoot,
                 bool json, std::ostream& out) {
    std::string error;
    const auto proof = verifyRecording(recording, dataRoot, error);
    // No proof means nothing could be replayed, and out stays empty. A replay that failed on the
    // way is still printed in full and told apart by its own exit code.
    if (!proof) {
        PlayerMessage() << error;
        return kExitBadCommandLine;
    }
    out << (json ? proofJson(recording, *proof) : proofText(recording, *proof));
    out.flush();
    return proof->whole ? kExitNormal : kExitReplayMismatch;
}

}  // namespace zarkon
