/*
 * Loads a libretro core as a shared library and drives it a frame at a time. The constructor
 * resets one file-wide session, resolves the core's entry points into a table of function
 * pointers, registers the callbacks and starts the game. During each frame the core calls those
 * callbacks, which answer from the input stored in the session and put pictures, sound and log
 * lines back into it for the accessors to return. Session and table are shared by all instances,
 * so a second front end would overwrite the first one's state.
 */
#include "tests/platform/libretro/test_front_end.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace zarkon::testing {
namespace {

// The libretro interface calls back through plain functions: what they
// answer and keep is here, for the one core a test loads at a time.
struct Session {
    // The core is handed a pointer to these characters, so the string must stay unchanged while
    // the core may use it.
    std::string saveDirectory;
    bool noGame = false;
    bool shutdown = false;
    bool xrgb = false;
    // Null until the core registers a callback; until then runFrame drops its key events.
    retro_keyboard_event_t keyboard = nullptr;
    std::vector<std::string> descriptions;
    std::vector<std::string> log;
    // Rows lie one after another without padding. A repeated frame leaves the previous pixels
    // here.
    std::vector<std::uint32_t> picture;
    std::vector<std::int16_t> sound;
    std::uint32_t padButtons = 0;
    std::int16_t stickX = 0, stickY = 0;
    // Counts repeated frames too, so runFrame accepts a frame that comes with null data.
    unsigned videoCalls = 0;
} session;

// The signatures must match libretro's declarations, because find casts untyped symbols to them
// and no compiler check catches a difference. The pointers are valid only while the library stays
// loaded.
struct Api {
    void (*init)();
    void (*deinit)();
    void (*setEnvironment)(retro_environment_t);
    void (*setVideo)(retro_video_refresh_t);
    void (*setAudioSample)(retro_audio_sample_t);
    void (*setAudioBatch)(retro_audio_sample_batch_t);
    void (*setPoll)(retro_input_poll_t);
    void (*setState)(retro_input_state_t);
    void (*avInfo)(retro_system_av_info*);
    bool (*loadGame)(const retro_game_info*);
    void (*unloadGame)();
    void (*run)();
} api;

// Keeps at most 1023 characters of a message; vsnprintf cuts the rest.
void RETRO_CALLCONV logLine(retro_log_level, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    session.log.emplace_back(line);
}

// The command decides what type data points to. False tells the core that a request is not
// supported.
bool RETRO_CALLCONV environment(unsigned cmd, void* data) {
    switch (cmd) {
        case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
            session.noGame = *static_cast<const bool*>(data);
            return true;
        case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
            *static_cast<const char**>(data) = session.saveDirectory.c_str();
            return true;
        case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
            static_cast<retro_log_callback*>(data)->log = &logLine;
            return true;
        case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
            // Only this format is accepted, because video copies four bytes for each pixel.
            session.xrgb =
                *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
            return session.xrgb;
        case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
            session.keyboard = static_cast<const retro_keyboard_callback*>(data)->callback;
            return true;
        case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
            // The array has no count: an entry with a null description ends it.
            for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d)
                session.descriptions.emplace_back(d->description);
            return true;
        case RETRO_ENVIRONMENT_SET_VARIABLES:
            return true;
        case RETRO_ENVIRONMENT_GET_VARIABLE: {
            auto* variable = static_cast<retro_variable*>(data);
            if (std::strcmp(variable->key, "zarkon_clock") != 0) return false;
            // A string literal lives as long as the program, so the core may keep the pointer.
            variable->value = "fixed";
            return true;
        }
        case RETRO_ENVIRONMENT_SHUTDOWN:
            session.shutdown = true;
            return true;
        default:
            return false;
    }
}

void RETRO_CALLCONV video(const void* data, unsigned width, unsigned height, size_t pitch) {
    ++session.videoCalls;
    if (!data) return;  // the frame before, again
    session.picture.resize(std::size_t{width} * height);
    // The pitch is the distance between rows in bytes and may exceed the pixels' own size. At
    // width 320 and pitch 1536, each row copies 1280 bytes and skips 256.
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(session.picture.data() + std::size_t{y} * width,
                    static_cast<const std::uint8_t*>(data) + y * pitch, width * 4);
}

size_t RETRO_CALLCONV audioBatch(const std::int16_t* data, size_t frames) {
    // A frame is one left and one right sample, so 512 frames append 1024 values. Returning the
    // full count tells the core that nothing is left to resend.
    session.sound.insert(session.sound.end(), data, data + frames * 2);
    return frames;
}

void RETRO_CALLCONV audioSample(std::int16_t, std::int16_t) {}
// Nothing to fetch here: runFrame stores the input before the core runs.
void RETRO_CALLCONV poll() {}

std::int16_t RETRO_CALLCONV inputState(unsigned port, unsigned device, unsigned index,
                                       unsigned id) {
    if (port != 0) return 0;
    if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT)
        return id == RETRO_DEVICE_ID_ANALOG_X ? session.stickX : session.stickY;
    if (device != RETRO_DEVICE_JOYPAD) return 0;
    // Bit n stands for button id n: with padButtons 9, ids 0 and 3 give 1 and id 1 gives 0.
    return (session.padButtons >> id) & 1;
}

// As a front end loads a core: dlopen, or LoadLibrary on Windows.
#ifdef _WIN32
void* openCore(const std::filesystem::path& core, std::string& error) {
    HMODULE library = LoadLibraryW(core.c_str());
    if (!library) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}
void* symbolIn(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeCore(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void* openCore(const std::filesystem::path& core, std::string& error) {
    // RTLD_NOW makes an unresolved symbol fail here with a message instead of in the middle of a
    // run.
    void* library = dlopen(core.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = dlerror();
    return library;
}
void* symbolIn(void* library, const char* name) { return dlsym(library, name); }
void closeCore(void* library) { dlclose(library); }
#endif

// F is deduced from the table field, so each symbol gets that field's signature. A missing symbol
// throws by name before anything can call a null pointer.
template <typename F>
void find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(symbolIn(library, name));
    if (!function) throw std::runtime_error(std::string("the core lacks ") + name);
}

}  // namespace

TestFrontEnd::TestFrontEnd(const std::filesystem::path& core,
                           const std::filesystem::path& saveDirectory) {
    // Must come before the core can call back, so that no frames, log lines or keyboard callback
    // remain from a core loaded earlier.
    session = Session{};
    session.saveDirectory = saveDirectory.string();
    std::string error;
    library_ = openCore(core, error);
    if (!library_) throw std::runtime_error("cannot load " + core.string() + ": " + error);
    find(library_, "retro_init", api.init);
    find(library_, "retro_deinit", api.deinit);
    find(library_, "retro_set_environment", api.setEnvironment);
    find(library_, "retro_set_video_refresh", api.setVideo);
    find(library_, "retro_set_audio_sample", api.setAudioSample);
    find(library_, "retro_set_audio_sample_batch", api.setAudioBatch);
    find(library_, "retro_set_input_poll", api.setPoll);
    find(library_, "retro_set_input_state", api.setState);
    find(library_, "retro_get_system_av_info", api.avInfo);
    find(library_, "retro_load_game", api.loadGame);
    find(library_, "retro_unload_game", api.unloadGame);
    find(library_, "retro_run", api.run);
    // In the order front ends call them.
    api.setEnvironment(&environment);
    // The environment callback is already set, as libretro requires, because a core may make
    // requests from within retro_init.
    api.init();
    api.setVideo(&video);
    api.setAudioSample(&audioSample);
    api.setAudioBatch(&audioBatch);
    api.setPoll(&poll);
    api.setState(&inputState);
    // A null game means starting without content. The core's own answer decides; the noGame flag
    // is recorded but not consulted here.
    if (!api.loadGame(nullptr))
        throw std::runtime_error("the core would not start without content");
    loaded_ = true;
}

TestFrontEnd::~TestFrontEnd() {
    // The game is unloaded first, then the core shut down, and the library closed last, since the
    // other two calls run code inside it.
    close();
    api.deinit();
    closeCore(library_);
}

void TestFrontEnd::close() {
    // Lets a test close the game early: the destructor's later call then finds nothing to unload.
    if (!loaded_) return;
    api.unloadGame();
    loaded_ = false;
}

void TestFrontEnd::runFrame(const std::vector<KeyEvent>& keys, std::uint32_t padButtons,
                            std::int16_t stickX, std::int16_t stickY) {
    // Events go out in the order given, before the frame runs, with 0 for no modifier keys.
    for (const KeyEvent& k : keys)
        if (session.keyboard) session.keyboard(k.down, k.retroKey, k.character, 0);
    session.padButtons = padButtons;
    session.stickX = stickX;
    session.stickY = stickY;
    const unsigned before = session.videoCalls;
    api.run();
    // No video call and more than one both throw, so each successful runFrame stands for exactly
    // one shown frame.
    if (session.videoCalls != before + 1) throw std::runtime_error("retro_run showed no frame");
}

const std::vector<std::uint32_t>& TestFrontEnd::picture() const { return session.picture; }
const std::vector<std::int16_t>& TestFrontEnd::sound() const { return session.sound; }
const std::vector<std::string>& TestFrontEnd::log() const { return session.log; }
bool TestFrontEnd::shutdownAsked() const { return session.shutdown; }
bool TestFrontEnd::supportsNoGame() const { return session.noGame; }
std::vector<std::string> TestFrontEnd::inputDescriptions() const { return session.descriptions; }
retro_system_av_info TestFrontEnd::avInfo() const {
    retro_system_av_info info{};
    api.avInfo(&info);
    return info;
}

}  // namespace zarkon::testing
