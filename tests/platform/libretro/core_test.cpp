// The core in a front end of our own: started without content, driven a
// frame at a time with the keys of the kept recordings (through the front
// end's keyboard events) and with RetroPad buttons, it shows, frame for
// frame, the pictures a headless run of the same input shows at the same
// emulated times, and sounds the same samples; the player's files land in
// the front end's save directory.
#include <libretro.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/program_flow.h"
#include "platform/file_writers/png_reader.h"
#include "platform/game_files/game_directory.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"
#include "platform/host_common/stick_reading.h"
#include "platform/libretro/core_host.h"
#include "platform/pc/pc.h"
#include "tests/platform/libretro/test_front_end.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::KeyEvent;
using testing::ScratchDirectory;
using testing::TestFrontEnd;

// What the front end's keyboard sends for the keys the recordings hold,
// by their set-1 make code (0x100 for the grey keys behind 0xE0).
const std::map<unsigned, std::pair<unsigned, char>> kKeysByCode = {
    {0x01, {RETROK_ESCAPE, 0}}, {0x1C, {RETROK_RETURN, '\r'}}, {0x39, {RETROK_SPACE, ' '}},
    {0x1D, {RETROK_LCTRL, 0}},  {0x43, {RETROK_F9, 0}},        {0x44, {RETROK_F10, 0}},
    {0x2C, {RETROK_z, 'z'}},    {0x12, {RETROK_e, 'e'}},       {0x20, {RETROK_d, 'd'}},
    {0x148, {RETROK_UP, 0}},    {0x150, {RETROK_DOWN, 0}},     {0x14B, {RETROK_LEFT, 0}},
    {0x14D, {RETROK_RIGHT, 0}},
};

// One frame's input: the scan codes a headless run takes at the frame's
// start, and what the front end sends for them.
struct FrameInput {
    std::vector<std::uint8_t> codes;
    std::vector<KeyEvent> keys;
    std::uint32_t pad = 0;
    // The left stick, and the stick the headless run is given for it.
    std::int16_t stickX = 0, stickY = 0;
    std::optional<JoystickState> stick;
};

// The frame whose start is the first at or after `micros`: the earliest the
// core can hand the game a key that came then.
std::uint64_t frameAtOrAfter(std::uint64_t micros) {
    std::uint64_t frame = micros * kCoreFramesPerSecond / 1'000'000;
    while (coreFrameEndMicros(frame) < micros) ++frame;
    return frame;
}

// The key lines of a kept recording, each at the frame that would take it.
std::map<std::uint64_t, FrameInput> keysOfRecording(const fs::path& file,
                                                    std::uint64_t& lastMicros) {
    std::ifstream in(file);
    std::map<std::uint64_t, FrameInput> frames;
    std::uint64_t micros = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string point, what;
        words >> point >> what;
        if (what == "time") {
            words >> micros;
            lastMicros = micros;
        } else if (what == "keys") {
            FrameInput& input = frames[frameAtOrAfter(micros)];
            bool extended = false;
            for (std::string hex; words >> hex;) {
                const auto code = static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16));
                input.codes.push_back(code);
                if (code == 0xE0) {
                    extended = true;
                    continue;
                }
                const unsigned key = (code & 0x7F) + (extended ? 0x100 : 0);
                extended = false;
                const auto found = kKeysByCode.find(key);
                if (found == kKeysByCode.end()) {
                    ADD_FAILURE() << file << ": no front-end key for scan code " << hex;
                    continue;
                }
                input.keys.push_back({(code & 0x80) == 0, found->second.first,
                                      static_cast<std::uint32_t>(found->second.second)});
            }
        }
    }
    return frames;
}

void copyFiles(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    if (fs::is_directory(from))
        for (const auto& entry : fs::directory_iterator(from))
            fs::copy_file(entry.path(), to / entry.path().filename());
}

std::vector<std::int16_t> wavSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::string(&bytes[at], 4) == "data") {
            samples.resize(std::min<std::size_t>(size, bytes.size() - at - 8) / 2);
            std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
            break;
        }
        at += 8 + size;
    }
    return samples;
}

std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string((std::istreambuf_iterator<char>(in)), {});
    }
    return files;
}

std::string shotName(std::uint64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}

// The headless run of the same input: each frame's codes at the frame's
// start, a screenshot at each frame's end, the sound to a WAV file.
void runHeadless(const std::map<std::uint64_t, FrameInput>& input, std::uint64_t frames,
                 const fs::path& shots, const fs::path& wav, const fs::path& userRoot) {
    Script script;
    for (std::uint64_t frame = 0; frame <= frames; ++frame) {
        if (const auto it = input.find(frame); it != input.end() && !it->second.codes.empty()) {
            ScriptEvent keys;
            keys.micros = coreFrameEndMicros(frame);
            keys.scanCodes = it->second.codes;
            script.events.push_back(keys);
        }
        if (const auto it = input.find(frame); it != input.end() && it->second.stick) {
            ScriptEvent stick;
            stick.kind = ScriptEvent::Kind::Stick;
            stick.micros = coreFrameEndMicros(frame);
            stick.x = it->second.stick->x;
            stick.y = it->second.stick->y;
            script.events.push_back(stick);
            for (int button = 1; button <= 2; ++button) {
                ScriptEvent press;
                press.kind = ScriptEvent::Kind::Button;
                press.micros = stick.micros;
                press.button = button;
                press.down = button == 1 ? it->second.stick->button1 : it->second.stick->button2;
                script.events.push_back(press);
            }
        }
        if (frame == 0) continue;
        ScriptEvent shot;
        shot.kind = ScriptEvent::Kind::Shot;
        shot.micros = coreFrameEndMicros(frame);
        shot.shotFile = shotName(frame);
        script.events.push_back(shot);
    }
    script.endMicros = coreFrameEndMicros(frames);
    HeadlessOptions options;
    options.shotsDir = shots;
    options.audioOut = wav;
    options.maxSeconds = static_cast<double>(kLongestHeadlessRunSeconds);
    HeadlessHost host(std::move(script), options);
    std::string error;
    ASSERT_TRUE(host.openAudioOut(error)) << error;
    GameDirectory files(ZARKON_GAME_DIR, userRoot);
    {
        Pc pc(host, files);
        ProgramFlow program(pc);
        try {
            program.run();
        } catch (const ProgramExit&) {
        }
    }
    ASSERT_TRUE(host.finish(error)) << error;
}

// Runs `input` for `frames` frames on the core and headless, from the same
// player's files, and compares them frame by frame.
// Says whether the program ended (EXIT TO DOS), as the front end was told.
bool expectCoreMatchesHeadless(const std::map<std::uint64_t, FrameInput>& input,
                               std::uint64_t frames, const fs::path& startFiles) {
    ScratchDirectory scratch("core");
    const fs::path shots = scratch.path() / "shots", headlessUser = scratch.path() / "headless";
    const fs::path saves = scratch.path() / "saves";
    fs::create_directories(shots);
    copyFiles(startFiles, headlessUser);
    copyFiles(startFiles, saves / "zarkon");
    runHeadless(input, frames, shots, scratch.path() / "headless.wav", headlessUser);
    if (::testing::Test::HasFatalFailure()) return false;

    TestFrontEnd frontEnd(ZARKON_CORE, saves);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        const auto it = input.find(frame);
        if (it == input.end())
            frontEnd.runFrame({});
        else
            frontEnd.runFrame(it->second.keys, it->second.pad, it->second.stickX,
                              it->second.stickY);
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        const fs::path shot = shots / shotName(frame + 1);
        // A program that has ended shows its last picture on.
        if (!fs::exists(shot) && frontEnd.shutdownAsked()) continue;
        if (!readPngRgba(shot, 320, width, height, rgba)) {
            ADD_FAILURE() << "the headless run has no frame " << frame + 1;
            return false;
        }
        const std::vector<std::uint32_t>& shown = frontEnd.picture();
        EXPECT_EQ(shown.size(), rgba.size() / 4);
        for (std::size_t i = 0; i < std::min(shown.size(), rgba.size() / 4); ++i) {
            const std::uint32_t expected = std::uint32_t{rgba[4 * i]} << 16 |
                                           std::uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
            if (shown[i] != expected) {
                ADD_FAILURE() << "frame " << frame + 1 << " (emulated time "
                              << coreFrameEndMicros(frame + 1) << " us) differs first at x "
                              << i % 320 << ", y " << i / 320;
                return false;
            }
        }
    }
    const bool ended = frontEnd.shutdownAsked();
    frontEnd.close();

    const std::vector<std::int16_t> expected = wavSamples(scratch.path() / "headless.wav");
    const std::vector<std::int16_t>& sound = frontEnd.sound();
    EXPECT_EQ(sound.size(), frames * kCoreSamplesPerFrame * 2);
    // Once the program has ended the core is silent; the headless sound
    // stops there too.
    const std::size_t compared = std::min(sound.size() / 2, expected.size());
    EXPECT_GE(compared, ended ? kCoreSamplesPerFrame : frames * kCoreSamplesPerFrame);
    for (std::size_t i = 0; i < compared; ++i) {
        if (sound[2 * i] != expected[i] || sound[2 * i + 1] != sound[2 * i]) {
            ADD_FAILURE() << "sample " << i << " (frame " << i / kCoreSamplesPerFrame + 1 << ") is "
                          << sound[2 * i] << "/" << sound[2 * i + 1] << ", not " << expected[i];
            return ended;
        }
    }

    // The game's files as the headless run left them, and the port's
    // settings saved on close, as the window saves them.
    auto coreFiles = filesIn(saves / "zarkon");
    EXPECT_EQ(coreFiles.erase("settings.ini"), 1u);
    EXPECT_EQ(coreFiles, filesIn(headlessUser));
    return ended;
}

struct RecordingCase {
    const char* name;
    double seconds;  // of the recording played; 0: all of it and 3 s more
    bool exits;      // it ends with EXIT TO DOS
};

class CoreRecording : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(CoreRecording, ShowsAndSoundsAsTheHeadlessRunFrameForFrame) {
    const fs::path recordings = fs::path(ZARKON_SOURCE_DIR) / "tests/recordings";
    const RecordingCase c = GetParam();
    std::uint64_t lastMicros = 0;
    const auto input = keysOfRecording(recordings / (std::string(c.name) + ".rec"), lastMicros);
    lastMicros = c.seconds > 0 ? std::min<std::uint64_t>(lastMicros, c.seconds * 1e6)
                               : lastMicros + 3'000'000;
    const bool ended = expectCoreMatchesHeadless(input, frameAtOrAfter(lastMicros) + 1,
                                                 recordings / (std::string(c.name) + ".start"));
    EXPECT_EQ(ended, c.exits) << "whether the core asked the front end to close it";
}

INSTANTIATE_TEST_SUITE_P(KeptRecordings, CoreRecording,
                         ::testing::Values(RecordingCase{"speed-and-screens", 0, true},
                                           RecordingCase{"high-score", 0, false},
                                           RecordingCase{"level-three", 40, false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The RetroPad in the menus is the cursor keys and Enter (B, the pad's
// bottom button, is a controller's A): the same game as those keys.
TEST(CoreRetroPad, PlaysTheMenusAsTheirKeys) {
    constexpr std::uint32_t down = 1u << RETRO_DEVICE_ID_JOYPAD_DOWN;
    constexpr std::uint32_t bottom = 1u << RETRO_DEVICE_ID_JOYPAD_B;
    std::map<std::uint64_t, FrameInput> input;
    std::uint64_t frame = 420;  // six seconds in: the menu
    for (const auto& [buttons, codes] :
         std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>{
             {down, {0xE0, 0x50}},
             {0, {0xE0, 0xD0}},  // HELP
             {down, {0xE0, 0x50}},
             {0, {0xE0, 0xD0}},  // HIGH SCORES
             {bottom, {0x1C}},
             {0, {0x9C}}}) {
        input[frame].codes = codes;
        for (std::uint64_t held = frame; held < frame + 10; ++held) input[held].pad = buttons;
        frame += 10;
    }
    EXPECT_FALSE(expectCoreMatchesHeadless(input, frame + 140, {}));
}

// The left stick and the pad's two bottom buttons as the game's joystick:
// the kept joystick game's script (JOYSTICK chosen, calibrated, steered and
// fired), its stick and buttons through the RetroPad, its keys through the
// keyboard, plays as that script headless. The pad is always plugged in, so
// the headless run has its stick from the start.
TEST(CoreRetroPad, TheLeftStickAndButtonsAreTheJoystick) {
    const fs::path file = fs::path(ZARKON_SOURCE_DIR) / "tests/recordings/joystick.txt";
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    const auto script = parseScript(text, file.string(), error);
    ASSERT_TRUE(script) << error;
    std::map<std::uint64_t, FrameInput> input;
    StickReading held;
    std::uint64_t lastFrame = 0;
    // Each frame from an event on holds the stick as it then is.
    auto hold = [&](std::uint64_t frame) {
        for (std::uint64_t f = lastFrame; f <= frame; ++f) {
            FrameInput& at = input[f];
            at.stickX = held.x;
            at.stickY = held.y;
            at.pad = (held.button1 ? 1u << RETRO_DEVICE_ID_JOYPAD_B : 0) |
                     (held.button2 ? 1u << RETRO_DEVICE_ID_JOYPAD_A : 0);
        }
        lastFrame = frame;
    };
    input[0].stick = stickFromReading(held);
    for (const ScriptEvent& e : script->events) {
        const std::uint64_t frame = frameAtOrAfter(e.micros);
        hold(frame);
        FrameInput& at = input[frame];
        if (e.kind == ScriptEvent::Kind::Keys) {
            for (std::size_t i = 0; i < e.scanCodes.size(); ++i) {
                const std::uint8_t code = e.scanCodes[i];
                at.codes.push_back(code);
                if (code == 0xE0) continue;
                const bool extended = i > 0 && e.scanCodes[i - 1] == 0xE0;
                const auto found = kKeysByCode.find((code & 0x7F) + (extended ? 0x100 : 0));
                ASSERT_NE(found, kKeysByCode.end()) << "scan code " << int{code};
                at.keys.push_back({(code & 0x80) == 0, found->second.first,
                                   static_cast<std::uint32_t>(found->second.second)});
            }
        } else if (e.kind == ScriptEvent::Kind::Stick || e.kind == ScriptEvent::Kind::Button) {
            if (e.kind == ScriptEvent::Kind::Stick) {
                held.x = static_cast<std::int16_t>(e.x * 32767.0f);
                held.y = static_cast<std::int16_t>(e.y * 32767.0f);
            } else {
                (e.button == 1 ? held.button1 : held.button2) = e.down;
            }
            at.stick = stickFromReading(held);
            at.stickX = held.x;
            at.stickY = held.y;
            at.pad = (held.button1 ? 1u << RETRO_DEVICE_ID_JOYPAD_B : 0) |
                     (held.button2 ? 1u << RETRO_DEVICE_ID_JOYPAD_A : 0);
        }
    }
    EXPECT_TRUE(expectCoreMatchesHeadless(input, frameAtOrAfter(script->endMicros) + 1, {}));
}

// Started without content, the core says what it is: 320x200 at 4:3, a
// frame a VGA refresh, the speaker's rate, the game's names for the pad;
// with no save directory the player is told, in the front end's log.
TEST(CoreFrontEnd, StartsWithoutContentAndTalksThroughTheLog) {
    TestFrontEnd frontEnd(ZARKON_CORE, "");
    EXPECT_TRUE(frontEnd.supportsNoGame());
    const retro_system_av_info av = frontEnd.avInfo();
    EXPECT_EQ(av.geometry.base_width, 320u);
    EXPECT_EQ(av.geometry.base_height, 200u);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
    EXPECT_DOUBLE_EQ(av.timing.fps, 70.0);
    EXPECT_DOUBLE_EQ(av.timing.sample_rate, 44100.0);
    const auto names = frontEnd.inputDescriptions();
    for (const char* name : {"Fire / Enter", "Jump / Escape", "Thrust", "Brake", "Turn left"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    frontEnd.runFrame({});
    const auto& log = frontEnd.log();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "zarkon: the front end gives no save directory; nothing is saved\n"),
              log.end());
}

// The player's directory wins over the data built into the core; a file
// there that cannot be used gives way to the core's own copy, said once in
// the front end's log, and the game plays on.
TEST(CoreFrontEnd, AnUnusableFileInTheSaveDirectoryGivesWayToTheBuiltInOne) {
    ScratchDirectory scratch("core-files");
    fs::create_directories(scratch.path() / "zarkon" / "zarkon.dat");
    TestFrontEnd frontEnd(ZARKON_CORE, scratch.path());
    for (int frame = 0; frame < 210; ++frame) frontEnd.runFrame({});
    EXPECT_FALSE(frontEnd.shutdownAsked());
    const auto& log = frontEnd.log();
    const auto said = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("zarkon.dat") != std::string::npos &&
               line.find("the core's own copy is used instead") != std::string::npos;
    });
    EXPECT_EQ(said, 1) << (log.empty() ? std::string("(no log)") : log.front());
    // The title, drawn from the built-in pictures: not a black screen.
    const auto& picture = frontEnd.picture();
    EXPECT_GT(std::count_if(picture.begin(), picture.end(), [](std::uint32_t p) { return p != 0; }),
              10000);
}

}  // namespace
}  // namespace zarkon
