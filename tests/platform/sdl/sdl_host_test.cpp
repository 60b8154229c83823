// The whole back end on SDL's dummy video and audio drivers: what reaches
// the game from the window's events, and how a closed window ends the run.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_writers/png_writer.h"
#include "platform/pc/pc.h"
#include "platform/player_settings/player_settings.h"
#include "platform/sdl/window_icon.h"
#include "tests/platform/sdl/virtual_pad.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;

class SdlHostTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"sdl"};
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has the keyboard focus, and SDL ignores the
        // sticks of an unfocused program.
        ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        // Only the tests' own virtual sticks: a real one plugged into the
        // computer (all of which have a vendor id) is kept out of sight.
        ::setenv("SDL_JOYSTICK_HIDAPI", "0", 1);
        ::setenv("SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT", "0x0000/0x0000", 1);
        root = scratch.path();
        files = std::make_unique<GameDirectory>(root);
        std::string error;
        opening = std::chrono::steady_clock::now();
        host = makeSdlHost(*files, WindowOptions{}, error);
        ASSERT_TRUE(host) << error;
    }
    void TearDown() override { host.reset(); }

    static void pushKey(Uint32 type, SDL_Scancode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void pushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Lets a little time pass, as a polling game does, and takes the input.
    // The window's events are fetched at most every millisecond, also when
    // the game is behind real time and advanceTo does not sleep.
    std::vector<std::uint8_t> poll() {
        now = host->nextInputMicros(now);
        host->advanceTo(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<std::uint8_t> codes, characters;
        host->takeInput(now, codes, characters);
        return codes;
    }

    // A host opened again, with other options.
    template <typename Change>
    void reopen(Change change) {
        host.reset();
        WindowOptions options;
        change(options);
        std::string error;
        host = makeSdlHost(*files, options, error);
        ASSERT_TRUE(host) << error;
    }

    fs::path root;
    std::unique_ptr<GameDirectory> files;
    std::chrono::steady_clock::time_point opening;
    std::unique_ptr<Host> host;
    std::uint64_t now = 0;
};

TEST_F(SdlHostTest, WindowKeysReachTheGameAsScanCodes) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_UP, true);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    pushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    EXPECT_EQ(poll(), (std::vector<std::uint8_t>{0xE0, 0x48, 0xE0, 0x48, 0x39, 0xE0, 0xC8}));
    // Space is still held when another window takes the keyboard (which,
    // playing on unfocused, does not pause).
    reopen([](WindowOptions& o) { o.remembered = {{"pause_unfocused", "0"}}; });
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{0x39});
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{0xB9});
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{});
}

TEST_F(SdlHostTest, F12SavesTheDisplayInTheGameDirectory) {
    VideoMemory video{};
    DacTable dac{};
    video[0] = 1;
    dac[3] = 63;
    host->present(now, video.data(), dac.data());
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
    pushKey(SDL_KEYUP, SDL_SCANCODE_F12);
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{});
    EXPECT_TRUE(fs::is_regular_file(root / "zarkon-0001.png"));
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
    poll();
    EXPECT_TRUE(fs::is_regular_file(root / "zarkon-0002.png"));
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheProgramAtTheNextSafePoint) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_THROW(poll(), ProgramExit);
    // A long wait no longer sleeps, and every later safe point ends the run too.
    host->advanceTo(now + 3'600'000'000ull);
    std::vector<std::uint8_t> codes, characters;
    EXPECT_THROW(host->takeInput(now, codes, characters), ProgramExit);
}

TEST_F(SdlHostTest, TimeIsRealTime) {
    const std::int64_t wall = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(std::abs(host->epochSeconds() - wall), 2);
    // Waiting for an emulated time takes real time. The host's time 0 is set
    // while it opens, and nothing has waited since, so when it lets the game
    // reach one second nearly that much real time has passed since it began
    // to open, however busy the computer: less only the 60 ms a still picture
    // may let the game run ahead. (Opening takes a fraction of that second,
    // so a host that did not wait at all would fall short.)
    host->advanceTo(1'000'000);
    const auto waited = std::chrono::steady_clock::now() - opening;
    EXPECT_GE(waited, std::chrono::milliseconds(940))
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
}

TEST_F(SdlHostTest, AGameControllerIsPreferredToAPlainJoystick) {
    ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real stick is in sight of the test";
    EXPECT_FALSE(host->joystick(now).connected);

    // A plain joystick: axes 0 and 1, buttons 0 and 1, hat 0 as a d-pad.
    const int plainIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
    ASSERT_GE(plainIndex, 0) << SDL_GetError();
    SDL_Joystick* plain = SDL_JoystickOpen(plainIndex);
    ASSERT_NE(plain, nullptr);
    SDL_JoystickSetVirtualAxis(plain, 0, -32768);
    SDL_JoystickSetVirtualAxis(plain, 1, 16384);
    SDL_JoystickSetVirtualButton(plain, 1, 1);
    poll();
    JoystickState s = host->joystick(now);
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.x, -1.0f);
    EXPECT_NEAR(s.y, 0.5f, 0.001f);
    EXPECT_FALSE(s.button1);
    EXPECT_TRUE(s.button2);
    SDL_JoystickSetVirtualHat(plain, 0, SDL_HAT_UP);
    poll();
    EXPECT_EQ(host->joystick(now).y, -1.0f);

    // A game controller plugged in later takes over: its buttons are known.
    const int padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(padIndex, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(padIndex));
    char padGuid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(padIndex), padGuid, sizeof padGuid);
    SDL_Joystick* pad = SDL_JoystickOpen(padIndex);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, 0, 1);   // A
    SDL_JoystickSetVirtualButton(pad, 14, 1);  // d-pad right
    poll();
    s = host->joystick(now);
    EXPECT_TRUE(s.button1);  // A fires
    EXPECT_EQ(s.x, 1.0f);

    SDL_JoystickClose(plain);
    SDL_JoystickDetachVirtual(plainIndex);
    poll();
    EXPECT_EQ(host->joystick(now).x, 1.0f);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(0);
    poll();
    EXPECT_FALSE(host->joystick(now).connected);

    // The pad, the last one used, is remembered though it is gone now.
    host.reset();
    EXPECT_EQ(loadPlayerSettings(*files).settings.gamepad, padGuid);
}

TEST_F(SdlHostTest, TheRememberedStickWinsOverAController) {
    ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real stick is in sight of the test";
    const int plainIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 0);
    ASSERT_GE(plainIndex, 0) << SDL_GetError();
    char plainGuid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(plainIndex), plainGuid, sizeof plainGuid);
    SDL_JoystickDetachVirtual(plainIndex);
    host.reset();
    PlayerSettings remembered;
    remembered.gamepad = plainGuid;
    ASSERT_TRUE(savePlayerSettings(*files, {}, remembered));
    std::string error;
    host = makeSdlHost(*files, WindowOptions{}, error);
    ASSERT_TRUE(host) << error;

    const int padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(padIndex, 0);
    const int plainAgain = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 0);
    ASSERT_GE(plainAgain, 0);
    SDL_Joystick* plain = SDL_JoystickOpen(plainAgain);
    SDL_JoystickSetVirtualButton(plain, 1, 1);
    poll();
    EXPECT_TRUE(host->joystick(now).button2);
    SDL_JoystickClose(plain);
    SDL_JoystickDetachVirtual(plainAgain);
    SDL_JoystickDetachVirtual(padIndex);
    poll();
}

TEST_F(SdlHostTest, AMappingFileInTheUserRootIsLoaded) {
    host.reset();
    // A made-up pad; the mapping gives its buttons their meaning.
    const char* guid = "03000000aaaa0000bbbb000000000000";
    std::ofstream(root / "gamecontrollerdb.txt")
        << "# a comment line\n"
        << guid << ",Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
    std::string error;
    host = makeSdlHost(*files, WindowOptions{}, error);
    ASSERT_TRUE(host) << error;
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr) << SDL_GetError();
    EXPECT_NE(std::string(mapping).find("Test Pad"), std::string::npos);
    SDL_free(mapping);
}

// The window SDL made for the host (the dummy driver has only that one).
SDL_Window* hostWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

TEST_F(SdlHostTest, WindowSizeAndVolumeAreRememberedForTheNextRun) {
    host.reset();
    // The player's own file: a comment, a typo, a binding and a newer
    // program's setting, all kept.
    const std::string mine = "# mine\nvolume=1OO\nkey_fire=Space,KeyJ\nfuture_option=7\n";
    std::ofstream(root / "settings.ini") << mine;
    WindowOptions first;
    first.remembered = {{"window_width", "640"},
                        {"window_height", "480"},
                        {"volume", "30"},
                        {"mute_unfocused", "1"},
                        {"scaling", "integer"}};
    std::string error;
    ::testing::internal::CaptureStderr();
    host = makeSdlHost(*files, first, error);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 2: bad value for volume"),
              std::string::npos);
    ASSERT_TRUE(host) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(hostWindow(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    host.reset();

    // The second run is given nothing and starts as the first one left off.
    ::testing::internal::CaptureStderr();
    host = makeSdlHost(*files, WindowOptions{}, error);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(host) << error;
    SDL_GetWindowSize(hostWindow(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    host.reset();
    ::testing::internal::CaptureStderr();
    const SettingsRead read = loadPlayerSettings(*files);
    ::testing::internal::GetCapturedStderr();
    const PlayerSettings& kept = read.settings;
    EXPECT_EQ(kept.windowWidth, 640);
    EXPECT_EQ(kept.windowHeight, 480);
    EXPECT_EQ(kept.volume, 30);
    EXPECT_TRUE(kept.muteUnfocused);
    EXPECT_EQ(kept.scaling, ScalingMode::integer);
    EXPECT_FALSE(kept.fullScreen);
    EXPECT_EQ(kept.keys.codesText(GameKey::fire), "Space,KeyJ");
    EXPECT_EQ(read.text.substr(0, mine.size()), mine);
    // None of the game's own files was touched.
    for (const char* name : {"speed.dat", "score.dat", "names.dat", "config.dat"})
        EXPECT_FALSE(fs::exists(root / name)) << name;
}

TEST_F(SdlHostTest, NoSoundOpensNoSoundDevice) {
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    host.reset();
    WindowOptions quiet;
    quiet.noSound = true;
    std::string error;
    ::testing::internal::CaptureStderr();
    host = makeSdlHost(*files, quiet, error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(host) << error;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    host->speaker(now, true, 1193);  // a tone with nowhere to go is no fault
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{});
}

TEST_F(SdlHostTest, WithoutASoundDeviceOneLineSaysSoAndTheGamePlaysOn) {
    host.reset();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    ::testing::internal::CaptureStderr();
    host = makeSdlHost(*files, WindowOptions{}, error);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(host) << error;
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{0x39});
}

TEST_F(SdlHostTest, F11MutesAndUnmutesWithoutTheGameSeeingIt) {
    ::testing::internal::CaptureStdout();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    pushKey(SDL_KEYUP, SDL_SCANCODE_F11);
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{});
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    EXPECT_EQ(poll(), std::vector<std::uint8_t>{});
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("sound muted"), std::string::npos) << said;
    EXPECT_NE(said.find("sound on"), std::string::npos) << said;
    EXPECT_LT(said.find("sound muted"), said.find("sound on"));
}

TEST_F(SdlHostTest, TheWindowIconIsAPngAndAMissingOneIsNoFault) {
    SDL_Window* window = hostWindow();
    ASSERT_NE(window, nullptr);
    std::vector<std::uint8_t> rgb(64 * 64 * 3, 200);
    std::string error;
    ASSERT_TRUE(writePng(root / "icon-64.png", rgb.data(), 64, 64, error)) << error;
    EXPECT_TRUE(setWindowIcon(window, root / "icon-64.png"));
    EXPECT_FALSE(setWindowIcon(window, root / "icon-48.png"));
    std::ofstream(root / "broken.png") << "not a picture";
    EXPECT_FALSE(setWindowIcon(window, root / "broken.png"));
    fs::create_directory(root / "a-directory.png");
    EXPECT_FALSE(setWindowIcon(window, root / "a-directory.png"));
}

TEST(SdlDisplay, AMissingVideoDriverIsReported) {
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string why;
    EXPECT_FALSE(sdlDisplayAvailable(why));
    EXPECT_FALSE(why.empty());
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(sdlDisplayAvailable(why)) << why;
    // The check's video stays up for the window: an X server that resets
    // when its last client leaves must not see a connection close first.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const testing::ScratchDirectory scratch{"check"};
    GameDirectory files(scratch.path());
    std::string error;
    auto host = makeSdlHost(files, WindowOptions{}, error);
    EXPECT_TRUE(host) << error;
    host.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);  // all of SDL goes with the window
}

TEST(SdlDisplay, DriversThatDrawNowhereAreNoDisplay) {
    // With no display server SDL falls back to its offscreen driver, which
    // would run the game in a window nobody sees.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        ::unsetenv(name);
    }
    std::string why;
    const bool available = sdlDisplayAvailable(why);
    const testing::ScratchDirectory scratch{"no-display"};
    GameDirectory files(scratch.path());
    std::string error;
    const bool opened = makeSdlHost(files, WindowOptions{}, error) != nullptr;
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    EXPECT_FALSE(available);
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(opened);
    EXPECT_FALSE(error.empty());
}

using testing::VirtualPad;

using Bytes = std::vector<std::uint8_t>;

TEST_F(SdlHostTest, APadIsKeysWhileTheGameDoesNotReadTheStick) {
    ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real stick is in sight of the test";
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    poll();
    // The menus: A is Enter, B Escape, the d-pad and the stick the cursor keys.
    const struct {
        SDL_GameControllerButton button;
        Bytes make, brk;
    } menus[] = {
        {SDL_CONTROLLER_BUTTON_A, {0x1C}, {0x9C}},
        {SDL_CONTROLLER_BUTTON_B, {0x01}, {0x81}},
        {SDL_CONTROLLER_BUTTON_START, {0x1C}, {0x9C}},
        {SDL_CONTROLLER_BUTTON_BACK, {0x01}, {0x81}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {0x43}, {0xC3}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {0x44}, {0xC4}},
    };
    for (const auto& c : menus) {
        pad.set(c.button, true);
        EXPECT_EQ(poll(), c.make) << int(c.button);
        EXPECT_EQ(poll(), Bytes{}) << int(c.button);
        pad.set(c.button, false);
        EXPECT_EQ(poll(), c.brk) << int(c.button);
    }
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(poll(), (Bytes{0xE0, 0x48}));
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -12000);  // past a quarter: still held
    EXPECT_EQ(poll(), Bytes{});
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(poll(), (Bytes{0xE0, 0xC8}));

    // In play, with the game's own keyboard handler: A fires, B jumps. The A
    // held as play began presses nothing until it is let go.
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(poll(), Bytes{0x1C});
    host->keyboardHooked(true);
    EXPECT_EQ(poll(), Bytes{0x9C});
    pad.set(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(poll(), Bytes{});
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    pad.set(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(poll(), (Bytes{0x39, 0x1D}));
    pad.set(SDL_CONTROLLER_BUTTON_A, false);
    pad.set(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(poll(), (Bytes{0xB9, 0x9D}));

    // A game that reads the stick gets the pad as its stick, and no keys but
    // Start and Back.
    host->joystick(now);
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(poll(), Bytes{});
    EXPECT_TRUE(host->joystick(now).button1);
    EXPECT_EQ(host->joystick(now).x, -1.0f);
    pad.set(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(poll(), Bytes{0x01});
    pad.set(SDL_CONTROLLER_BUTTON_BACK, false);
    pad.set(SDL_CONTROLLER_BUTTON_A, false);
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(poll(), Bytes{0x81});
}

TEST_F(SdlHostTest, ThePadTypesLettersInTheMenus) {
    ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real stick is in sight of the test";
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    poll();
    auto tap = [&](SDL_GameControllerButton b) {
        pad.set(b, true);
        Bytes codes = poll();
        pad.set(b, false);
        const Bytes after = poll();
        codes.insert(codes.end(), after.begin(), after.end());
        return codes;
    };
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_Y), Bytes{});  // the letters open at A
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Bytes{});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Bytes{});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_A), (Bytes{0x2A, 0x2E, 0xAE, 0xAA}));  // C, with Shift
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_UP), Bytes{});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_UP), Bytes{});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_UP), Bytes{});        // round to the last digit
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_A), (Bytes{0x0A, 0x8A}));  // 9
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_B), Bytes{});              // closed, not Escape
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_A), (Bytes{0x1C, 0x9C}));  // Enter again
}

TEST_F(SdlHostTest, KeysFollowTheBindingsInTheSettingsFile) {
    host.reset();
    {
        std::ofstream out(root / "settings.ini");
        out << "key_fire=KeyX,KeyC\nkey_left=F12\nkey_jump=KeyX\nkey_thrust=KeyW\n";
    }
    ::testing::internal::CaptureStderr();
    reopen([](WindowOptions&) {});
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("line 2: F12 belongs to the window"), std::string::npos) << messages;
    EXPECT_NE(messages.find("line 3: KeyX is already key_fire"), std::string::npos) << messages;

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_X);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_C);  // a second key on fire presses it once
    pushKey(SDL_KEYUP, SDL_SCANCODE_X);
    EXPECT_EQ(poll(), Bytes{0x39});
    pushKey(SDL_KEYUP, SDL_SCANCODE_C);
    EXPECT_EQ(poll(), Bytes{0xB9});
    // Space was fire's and is nobody's now; Up too; left and jump keep their keys.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
    EXPECT_EQ(poll(), (Bytes{0xE0, 0x48, 0xE0, 0x4B, 0x1D}));
    // F12 stays the window's.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
    EXPECT_EQ(poll(), Bytes{});
    EXPECT_TRUE(fs::is_regular_file(root / "zarkon-0001.png"));
}

// Real time that passes while paused is not the game's: a deadline set
// before the pause is as far away after it. A short pause too, which the
// clock would not forgive as a stall.
TEST_F(SdlHostTest, APauseStopsTheClockUntilAKeyThatTheGameDoesNotGet) {
    struct Case {
        bool byFocus;
        int pauseMillis;
    };
    for (const Case c : {Case{false, 600}, Case{true, 600}, Case{false, 100}}) {
        SCOPED_TRACE(std::string(c.byFocus ? "focus lost" : "Pause key") + " for " +
                     std::to_string(c.pauseMillis) + " ms");
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
        EXPECT_EQ(poll(), Bytes{0x39});
        if (c.byFocus)
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        else
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_PAUSE);
        std::thread resume([&c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMillis));
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
        });
        const auto before = std::chrono::steady_clock::now();
        // Space is let go as the pause begins; A, which ends it, goes nowhere.
        EXPECT_EQ(poll(), Bytes{0xB9});
        resume.join();
        const auto paused = std::chrono::steady_clock::now() - before;
        EXPECT_GE(paused, std::chrono::milliseconds(c.pauseMillis - 50));
        pushKey(SDL_KEYUP, SDL_SCANCODE_A);
        EXPECT_EQ(poll(), Bytes{});
        // 200 ms of game time after the pause take 200 ms, not nothing.
        const auto start = std::chrono::steady_clock::now();
        now += 200'000;
        host->advanceTo(now);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(150));
        EXPECT_LT(took, std::chrono::milliseconds(400));
    }
}

TEST_F(SdlHostTest, APadButtonEndsAPause) {
    ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real stick is in sight of the test";
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    poll();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_PAUSE);
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pad.set(SDL_CONTROLLER_BUTTON_A, true);
    });
    EXPECT_EQ(poll(), Bytes{});
    resume.join();
    // The A that ended the pause is no Enter, held or let go.
    EXPECT_EQ(poll(), Bytes{});
    pad.set(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(poll(), Bytes{});
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

TEST_F(SdlHostTest, APadUnpluggedLetsGoOfItsKeysAndANewOneIsKeysAtOnce) {
    ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real stick is in sight of the test";
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        poll();
        pad.set(SDL_CONTROLLER_BUTTON_A, true);
        EXPECT_EQ(poll(), Bytes{0x1C});
    }
    EXPECT_EQ(poll(), Bytes{0x9C});  // gone with A held: Enter goes up
    VirtualPad other;
    ASSERT_TRUE(other.ok()) << SDL_GetError();
    poll();
    other.set(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(poll(), Bytes{0x01});
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// Watching a recording: the keys are the watcher's and never the game's;
// Space pauses, F runs faster, End runs on to the end unseen, Escape stops.
TEST_F(SdlHostTest, WatchingTheKeysAreTheWatchersNotTheGames) {
    reopen([](WindowOptions& o) { o.watching = true; });
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    pushKey(SDL_KEYUP, SDL_SCANCODE_A);
    EXPECT_EQ(poll(), Bytes{});

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    std::thread resume([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_Q);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the events are fetched
    now += 10'000;
    host->advanceTo(now);  // paused until Q
    resume.join();
    EXPECT_EQ(host->pauses(), 1u);

    // Twice F: sixteen times as fast, so 1.6 s of the game pass in a tenth.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F);
    poll();
    const auto fast = std::chrono::steady_clock::now();
    for (int i = 0; i < 160; ++i) host->advanceTo(now += 10'000);
    EXPECT_LT(std::chrono::steady_clock::now() - fast, std::chrono::milliseconds(800));

    // End: a minute of the game at once.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_END);
    poll();
    const auto skip = std::chrono::steady_clock::now();
    for (int i = 0; i < 6000; ++i) host->advanceTo(now += 10'000);
    EXPECT_LT(std::chrono::steady_clock::now() - skip, std::chrono::seconds(10));

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_THROW(host->advanceTo(now += 10'000), ProgramExit);
}

}  // namespace
}  // namespace zarkon
