// zarkon as a libretro core: the program on the core's back end, for
// RetroArch and the other libretro front ends. The front end starts it
// without content ("Start Core"), calls retro_run once a VGA refresh and
// shows and sounds what each call made. The libretro interface is a set of
// plain functions, so the core's state is this file's one object.
#include <libretro.h>

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/program_flow.h"
#include "platform/game_files/messages.h"
#include "platform/libretro/core_files.h"
#include "platform/libretro/core_host.h"
#include "platform/pc/pc.h"
#include "platform/player_settings/player_settings.h"

#ifndef ZARKON_VERSION
#define ZARKON_VERSION "0.0.0"
#endif

namespace {

// A fixed clock starts where headless runs start, so that a game can be
// played again the same, key for key.
constexpr std::int64_t kFixedEpochSeconds = 1'000'000'000;
constexpr const char* kClockVariable = "zarkon_clock";

struct Core {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t video = nullptr;
    retro_audio_sample_batch_t audioBatch = nullptr;
    retro_input_poll_t inputPoll = nullptr;
    retro_input_state_t inputState = nullptr;
    retro_log_printf_t log = nullptr;

    std::unique_ptr<zarkon::CoreFiles> files;
    zarkon::SettingsRead settings;  // settings.ini as read: saved back line by line
    std::unique_ptr<zarkon::CoreHost> host;
    std::thread program;
    bool shutdownAsked = false;
};

Core core;

void sayInLog(zarkon::PlayerMessage::Stream stream, std::string_view line) {
    if (!core.log) return;
    const retro_log_level level =
        stream == zarkon::PlayerMessage::Stream::error ? RETRO_LOG_WARN : RETRO_LOG_INFO;
    core.log(level, "%.*s", static_cast<int>(line.size()), line.data());
}

void RETRO_CALLCONV keyboardEvent(bool down, unsigned keycode, std::uint32_t character,
                                  std::uint16_t modifiers) {
    if (core.host)
        core.host->keyEvent(down, keycode, character, (modifiers & RETROKMOD_SHIFT) != 0);
}

std::int64_t startingClock() {
    retro_variable variable{kClockVariable, nullptr};
    if (core.environment && core.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) &&
        variable.value && std::strcmp(variable.value, "fixed") == 0)
        return kFixedEpochSeconds;
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::filesystem::path playerDirectory() {
    const char* dir = nullptr;
    if (!core.environment || !core.environment(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &dir) ||
        !dir || !*dir) {
        zarkon::PlayerMessage() << "the front end gives no save directory; nothing is saved";
        return {};
    }
    return std::filesystem::path(dir) / "zarkon";
}

void startProgram() {
    core.files = std::make_unique<zarkon::CoreFiles>(playerDirectory());
    core.settings = zarkon::loadPlayerSettings(*core.files);
    core.host = std::make_unique<zarkon::CoreHost>(startingClock(), core.settings.settings.keys);
    core.shutdownAsked = false;
    core.program = std::thread([host = core.host.get(), files = core.files.get()] {
        {
            zarkon::Pc pc(*host, *files);
            auto flow = std::make_unique<zarkon::ProgramFlow>(pc);
            try {
                flow->run();
            } catch (const zarkon::ProgramExit&) {
                // closed by the front end: every file is already saved
            } catch (const std::exception& e) {
                // Not the front end's end too: the core says so and stops.
                zarkon::PlayerMessage() << "the game stopped: " << e.what();
            }
            host->programEnded();  // before the PC goes: the last picture is its
        }
    });
}

// As the window does when it closes: the program ends at a safe point with
// its files whole, and the player's settings are saved.
void stopProgram() {
    if (!core.host) return;
    core.host->close();
    if (core.program.joinable()) core.program.join();
    if (!core.files->userRoot().empty())
        zarkon::savePlayerSettings(*core.files, core.settings, core.settings.settings);
    core.host.reset();
    core.files.reset();
}

// The RetroPad as a game controller: libretro names the buttons by their
// place on a SNES pad, so its bottom button (B) is the controller's A.
zarkon::StickReading readPad() {
    auto button = [](unsigned id) { return core.inputState(0, RETRO_DEVICE_JOYPAD, 0, id) != 0; };
    zarkon::StickReading r;
    r.x = static_cast<std::int16_t>(core.inputState(
        0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X));
    r.y = static_cast<std::int16_t>(core.inputState(
        0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y));
    r.up = button(RETRO_DEVICE_ID_JOYPAD_UP);
    r.down = button(RETRO_DEVICE_ID_JOYPAD_DOWN);
    r.left = button(RETRO_DEVICE_ID_JOYPAD_LEFT);
    r.right = button(RETRO_DEVICE_ID_JOYPAD_RIGHT);
    r.button1 = button(RETRO_DEVICE_ID_JOYPAD_B);
    r.button2 = button(RETRO_DEVICE_ID_JOYPAD_A);
    r.buttonX = button(RETRO_DEVICE_ID_JOYPAD_Y);
    r.buttonY = button(RETRO_DEVICE_ID_JOYPAD_X);
    r.start = button(RETRO_DEVICE_ID_JOYPAD_START);
    r.back = button(RETRO_DEVICE_ID_JOYPAD_SELECT);
    r.shoulderLeft = button(RETRO_DEVICE_ID_JOYPAD_L);
    r.shoulderRight = button(RETRO_DEVICE_ID_JOYPAD_R);
    return r;
}

// The front end's remapping menu shows the game's own names.
constexpr retro_input_descriptor kDescriptors[] = {
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Turn left"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Turn right"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Thrust"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Brake"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Fire / Enter"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Jump / Escape"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_X, "Letters (initials)"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Enter"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Escape"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L, "Slower"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R, "Faster"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X,
     "Joystick left / right"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y,
     "Joystick up / down"},
    {0, 0, 0, 0, nullptr},
};

}  // namespace

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
    core.environment = environment;
    bool noGame = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    static const retro_variable variables[] = {
        {kClockVariable, "Clock at start (restart to apply); live|fixed"},
        {nullptr, nullptr},
    };
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { core.video = video; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) {
    core.audioBatch = batch;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { core.inputPoll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { core.inputState = state; }

RETRO_API void retro_init() {
    retro_log_callback log{};
    if (core.environment && core.environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log))
        core.log = log.log;
    zarkon::PlayerMessage::sendTo(&sayInLog);
}

RETRO_API void retro_deinit() {
    stopProgram();
    zarkon::PlayerMessage::sendTo(nullptr);
    core.log = nullptr;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "ZARKON";
    info->library_version = ZARKON_VERSION;
    info->valid_extensions = "";
    info->need_fullpath = false;
    info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = info->geometry.max_width = zarkon::kDisplayWidth;
    info->geometry.base_height = info->geometry.max_height = zarkon::kDisplayHeight;
    info->geometry.aspect_ratio = 4.0f / 3.0f;
    info->timing.fps = zarkon::kCoreFramesPerSecond;
    info->timing.sample_rate = zarkon::kCoreSampleRate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!core.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        zarkon::PlayerMessage() << "the front end cannot show 32-bit pixels";
        return false;
    }
    core.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                     const_cast<retro_input_descriptor*>(kDescriptors));
    retro_keyboard_callback keyboard{&keyboardEvent};
    core.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    startProgram();
    return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() { stopProgram(); }

// The program again from its start, as a PC switched off and on.
RETRO_API void retro_reset() {
    stopProgram();
    startProgram();
}

RETRO_API void retro_run() {
    if (!core.host) return;
    core.inputPoll();
    core.host->runFrame(readPad());
    core.video(core.host->picture().data(), zarkon::kDisplayWidth, zarkon::kDisplayHeight,
               zarkon::kDisplayWidth * sizeof(std::uint32_t));
    core.audioBatch(core.host->sound().data(), zarkon::kCoreSamplesPerFrame);
    // EXIT TO DOS: the front end closes the core.
    if (core.host->ended() && !core.shutdownAsked) {
        core.shutdownAsked = true;
        core.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
}

// No save states: see HACKING, "Adding a back end".
RETRO_API size_t retro_serialize_size() { return 0; }
RETRO_API bool retro_serialize(void*, size_t) { return false; }
RETRO_API bool retro_unserialize(const void*, size_t) { return false; }
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }
