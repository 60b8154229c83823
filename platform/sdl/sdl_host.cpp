#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/game_files/messages.h"
#include "platform/host_common/display.h"
#include "platform/host_common/live_clock.h"
#include "platform/host_common/overlay_picture.h"
#include "platform/host_common/pad_keys.h"
#include "platform/os/os.h"
#include "platform/pc/pc.h"
#include "platform/player_settings/player_settings.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_key_translator.h"
#include "platform/sdl/sdl_video.h"

namespace zarkon {

namespace {

using Clock = std::chrono::steady_clock;

// A waiting game polls this often, so a key is seen within 5 ms (the
// longest the PC model lets a poll wait anyway).
constexpr std::uint64_t kPollIntervalMicros = 5'000;
// The VGA refreshes at 70 Hz; the window shows no more frames than that.
constexpr auto kRefreshInterval = std::chrono::microseconds(1'000'000 / 70);
// The game may call in at every port access; the window's events are
// fetched at most this often.
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
// A picture unchanged this long is a still one; the game may then run this
// far ahead of real time between sleeps.
constexpr auto kStillAfter = std::chrono::milliseconds(250);
constexpr std::uint64_t kStillLeadMicros = 60'000;
// A deadline this close is met by returning at once.
constexpr std::uint64_t kCloseEnoughMicros = 1'000;
constexpr const char* kMappingsFile = "gamecontrollerdb.txt";
// SDL's whole community list is well under a megabyte.
constexpr std::size_t kMappingsFileLimit = 4 * 1024 * 1024;
constexpr const char* kIconFile = "icon-64.png";
// The desktop entry's name (dist/io.zarkon.Zarkon.desktop), which the
// window's class must equal.
constexpr const char* kDesktopId = "io.zarkon.Zarkon";

// SDL falls back to drivers that draw nowhere when there is no display
// server; a window there would be a game nobody sees. They are used only
// when asked for by name (SDL_VIDEODRIVER), as the tests do.
bool drawsNowhere(std::string& why) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        why = "no video driver";
        return true;
    }
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && std::string(asked).find(name) != std::string::npos) return false;
    why = "no display server found, only SDL's \"" + name + "\" driver";
    return true;
}

// What the program is called, set before SDL's video starts, which reads it.
void nameTheProgram() {
#ifdef SDL_HINT_APP_NAME
    SDL_SetHint(SDL_HINT_APP_NAME, "ZARKON");
#endif
    // Desktops match a window to its launcher by its X11 class or its
    // Wayland app id: the desktop entry's name. SDL reads both from the
    // environment; a class the player set there is left alone.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
}

// SDL itself, up for as long as the host lives. SDL's own signal handlers
// stay in place, so Ctrl-C in the terminal arrives as SDL_QUIT.
class SdlLibrary {
public:
    SdlLibrary() {
        nameTheProgram();
        up_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!up_) error_ = SDL_GetError();
    }
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    bool up() const { return up_; }
    const std::string& error() const { return error_; }

private:
    bool up_ = false;
    std::string error_;
};

// The character the player's layout types with a key, as far as SDL's key
// for it tells: its letter (in capitals with Shift or Caps Lock), or its
// printable character unshifted. A shifted key other than a letter, or a
// key whose character is not ASCII (é, ü), gives 0: the BIOS then types
// what the US key at that place types, as the BIOS's own table says.
std::uint8_t layoutCharacter(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    if (sym >= 'a' && sym <= 'z') {
        const bool upper = shift != ((key.mod & KMOD_CAPS) != 0);
        return static_cast<std::uint8_t>(upper ? sym - 'a' + 'A' : sym);
    }
    if (sym >= 0x20 && sym < 0x7F && !shift) return static_cast<std::uint8_t>(sym);
    return 0;
}

class SdlHost final : public Host {
public:
    SdlHost(GameDirectory& files, const WindowOptions& options)
        : files_(files), screenshotDir_(files.userRoot()), options_(options) {
        if (!files.userRoot().empty()) fileSettings_ = loadPlayerSettings(files);
        settings_ = fileSettings_.settings;
        applySettingChoices(settings_, options.remembered);
        keys_ = SdlKeyTranslator(settings_.keys);
    }

    ~SdlHost() override {
        if (!video_) return;
        settings_.fullScreen = video_->fullScreen();
        const WindowPlace place = video_->windowPlace();
        settings_.windowDisplay = place.display;
        if (!settings_.fullScreen) {
            video_->windowSize(settings_.windowWidth, settings_.windowHeight);
            settings_.windowPlaced = true;
            settings_.windowX = place.x;
            settings_.windowY = place.y;
        }
        if (sticks_) settings_.gamepad = sticks_->chosenGuid();
        // Nowhere to save (no user root): the settings last for this run.
        if (!files_.userRoot().empty()) savePlayerSettings(files_, fileSettings_, settings_);
    }

    bool open(std::string& error) {
        std::string why;
        if (!library_.up() || drawsNowhere(why)) {
            error = "cannot open a window: " + (library_.up() ? why : library_.error());
            return false;
        }
        VideoSetup setup;
        setup.renderer = options_.renderer;
        setup.scaling = settings_.scaling;
        setup.vsync = options_.vsync;
        setup.verbose = options_.verbose;
        setup.width = settings_.windowWidth;
        setup.height = settings_.windowHeight;
        setup.fullScreen = settings_.fullScreen;
        setup.placed = settings_.windowPlaced;
        setup.place = {settings_.windowX, settings_.windowY, settings_.windowDisplay};
        setup.icon = files_.dataRoot() / kIconFile;
        video_ = SdlVideo::open(setup, error);
        if (!video_) return false;
        // Keys are read as positions; no text input (or input method) is wanted.
        SDL_StopTextInput();
        // Read as every game file is: a FIFO or a huge file by that name is
        // told about and passed over.
        const FileRead mappings = files_.readFile(kMappingsFile, kMappingsFileLimit);
        files_.reportUnusable(mappings, "the gamepads keep SDL's own mappings");
        sticks_ = std::make_unique<SdlSticks>(mappings.bytes, settings_.gamepad);
        if (!options_.noSound) {
            std::string soundError;
            audio_ = SpeakerAudio::open(clock_, soundError);
            if (!audio_)
                PlayerMessage() << "no sound device (" << soundError
                                << "); playing on without sound";
        }
        applyVolume();
        // Emulated time 0 is now, with everything open, so the game does not
        // start out behind.
        clock_.restart();
        if (audio_) audio_->start();
        const auto now = Clock::now();
        lastPump_ = now;
        lastDraw_ = now - kRefreshInterval;
        return true;
    }

    std::int64_t epochSeconds() const override { return clock_.epochSeconds(); }

    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override {
        characters.resize(scanCodes.size(), 0);
        emulatedNow_ = nowMicros;
        const auto now = Clock::now();
        if (now - lastPump_ >= kPumpInterval) pumpEvents(now);
        drawIfDue(now);
        // A pause stops the PC here, at a safe point: no emulated time
        // passes and no input arrives until it ends.
        if (pauseAsked_ && !quit_) pause();
        if (quit_) throw ProgramExit{};
        scanCodes.insert(scanCodes.end(), pending_.begin(), pending_.end());
        pendingCharacters_.resize(pending_.size(), 0);
        characters.insert(characters.end(), pendingCharacters_.begin(), pendingCharacters_.end());
        pending_.clear();
        pendingCharacters_.clear();
    }

    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override {
        return nowMicros + kPollIntervalMicros;
    }

    void advanceTo(std::uint64_t micros) override {
        if (options_.watching && !watchAdvance(micros)) return;
        // A picture that stands still (a menu waiting for a key) needs no
        // exact pace: the game may run a little ahead of real time and then
        // sleep longer, so an idle window wakes a few times a second
        // instead of at every frame. A key ends such a sleep at once.
        const bool still = !dirty_ && Clock::now() - lastChange_ >= kStillAfter;
        // Once asleep for a still picture, sleep until the deadline itself.
        bool slept = false;
        for (;;) {
            // The next safe point ends the program; no need to wait for it.
            if (quit_) return;
            const std::uint64_t real = clock_.micros();
            if (real >= micros || (still && micros - real <= kStillLeadMicros && !slept)) {
                if (real >= micros) clock_.forgetLag(micros);
                return;
            }
            // Asleep until the deadline, a frame due on the screen, or an
            // event of the window, whichever comes first.
            std::uint64_t wake = micros;
            if (dirty_) {
                const auto sinceDraw =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - lastDraw_);
                const auto untilDraw = kRefreshInterval - sinceDraw;
                wake = std::min<std::uint64_t>(
                    wake, real + static_cast<std::uint64_t>(
                                     std::max<std::int64_t>(0, untilDraw.count())));
            }
            const std::uint64_t left = wake - real;
            if (wake == micros && left < kCloseEnoughMicros) {
                // A wake-up costs more than being this early.
                clock_.forgetLag(micros);
                return;
            }
            const std::size_t keysBefore = pending_.size();
            if (left >= 1000) {
                SDL_Event event;
                // SDL_WaitEventTimeout has fetched the window's events already.
                if (SDL_WaitEventTimeout(&event, static_cast<int>((left + 500) / 1000)) != 0)
                    handle(event);
                takeQueued(Clock::now());
            } else {
                clock_.sleepUntil(wake);
                pumpEvents(Clock::now());
            }
            drawIfDue(Clock::now());
            if (still && pending_.size() > keysBefore) return;
            slept = still;
        }
    }

    void present(std::uint64_t, const std::uint8_t* videoMemory, const std::uint8_t* dac) override {
        videoMemory_ = videoMemory;
        dac_ = dac;
        // The menus present the same picture a hundred times a second; only
        // a change is worth waking up for.
        dirty_ = !shown_.same(videoMemory, dac);
        if (dirty_) lastChange_ = Clock::now();
    }

    void speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) override {
        if (audio_) audio_->change(nowMicros, on, divisor);
    }

    std::uint32_t pauses() const override { return pauses_; }

    JoystickState joystick(std::uint64_t nowMicros) override {
        stickReadAt_ = nowMicros;
        return sticks_->state();
    }

    void keyboardHooked(bool hooked) override { keyboardHooked_ = hooked; }

private:
    void pumpEvents(Clock::time_point now) {
        SDL_PumpEvents();
        takeQueued(now);
    }

    // The events SDL has already fetched, without asking the display server
    // again.
    void takeQueued(Clock::time_point now) {
        lastPump_ = now;
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            handle(event);
        sticks_->refresh();
        const bool stickReadLately =
            stickReadAt_ && emulatedNow_ - *stickReadAt_ < kStickReadLatelyMicros;
        pads_.update(sticks_->reading(), padUse(stickReadLately, keyboardHooked_), pending_);
        if (pads_.letter() != captionShown_) {
            // The pad's letters show over the picture, drawn by the window.
            captionShown_ = pads_.letter();
            shown_.forget();
            dirty_ = true;
        }
        if (redrawNeeded_) {
            redrawNeeded_ = false;
            video_->redraw();
        }
    }

    void handle(const SDL_Event& event) {
        bool& redraw = redrawNeeded_;
        {
            switch (event.type) {
                case SDL_QUIT:
                    quit_ = true;
                    break;
                case SDL_KEYDOWN:
                    if (options_.watching) {
                        watchKey(event.key.keysym.scancode, event.key.repeat != 0);
                        break;
                    }
                    hostKey(keys_.keyDown(event.key.keysym.scancode, event.key.repeat != 0,
                                          pending_, pendingCharacters_,
                                          layoutCharacter(event.key.keysym)));
                    break;
                case SDL_KEYUP:
                    keys_.keyUp(event.key.keysym.scancode,
                                options_.watching ? watchIgnored_ : pending_);
                    break;
                case SDL_WINDOWEVENT:
                    switch (event.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            // The key-ups will go to another window: let go of every key now.
                            keys_.releaseAll(pending_);
                            unfocused_ = true;
                            applyVolume();
                            if (settings_.pauseUnfocused) pauseAsked_ = true;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            unfocused_ = false;
                            applyVolume();
                            break;
                        case SDL_WINDOWEVENT_CLOSE:
                            quit_ = true;
                            break;
                        case SDL_WINDOWEVENT_SHOWN:
                        case SDL_WINDOWEVENT_EXPOSED:
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED:
                            redraw = true;
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_RENDER_DEVICE_RESET:
                    resetRenderer();
                    break;
                default:
                    sticks_->handle(event);
                    break;
            }
        }
    }

    void applyVolume() {
        if (!audio_) return;
        const bool silent = muted_ || (unfocused_ && settings_.muteUnfocused);
        audio_->setVolume(silent ? 0 : settings_.volume);
    }

    void drawIfDue(Clock::time_point now) {
        if (!dirty_ || now - lastDraw_ < kRefreshInterval) return;
        dirty_ = false;
        lastDraw_ = now;
        if (shown_.same(videoMemory_, dac_)) return;
        shown_.take(videoMemory_, dac_);
        drawGamePicture();
    }

    void drawGamePicture() {
        if (options_.watching && watchSpeed_ > 1) {
            const std::string text = ">> X" + std::to_string(watchSpeed_);
            composeCaption(videoMemory_, dac_, text, overlayVideo_, overlayDac_);
            video_->draw(overlayVideo_.data(), overlayDac_.data());
        } else if (captionShown_) {
            const char text[] = {'<', ' ', *captionShown_, ' ', '>', '\0'};
            composeCaption(videoMemory_, dac_, text, overlayVideo_, overlayDac_);
            video_->draw(overlayVideo_.data(), overlayDac_.data());
        } else {
            video_->draw(videoMemory_, dac_);
        }
    }

    // Until a key or a pad button: the PC stands still, its speaker silent,
    // and the window shows its picture dimmed under PAUSED. The key that ends
    // the pause is the window's, not the game's.
    void pause() {
        pauseAsked_ = false;
        ++pauses_;
        keys_.releaseAll(pending_);
        pads_.releaseAll(pending_);
        const std::uint64_t pausedAt = clock_.micros();
        if (audio_) audio_->hold(true);
        composePausedPicture(videoMemory_, dac_, "PAUSED", overlayVideo_, overlayDac_);
        video_->draw(overlayVideo_.data(), overlayDac_.data());
        pads_.holdWhilePaused(sticks_->reading());
        bool paused = true;
        while (paused && !quit_) {
            SDL_Event event;
            bool redraw = false;
            if (SDL_WaitEventTimeout(&event, 50) != 0) {
                do {
                    paused = !handlePaused(event, redraw) && paused;
                } while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) >
                         0);
            }
            sticks_->refresh();
            if (pads_.holdWhilePaused(sticks_->reading())) paused = false;
            if (redraw && paused) video_->draw(overlayVideo_.data(), overlayDac_.data());
        }
        clock_.forgetSince(pausedAt);
        // A recording watched fast stays silent after a pause.
        if (audio_) audio_->hold(options_.watching && (watchSpeed_ > 1 || watchSkipping_));
        shown_.take(videoMemory_, dac_);
        drawGamePicture();
        lastPump_ = Clock::now();
    }

    // An event while paused; true when it ends the pause.
    bool handlePaused(const SDL_Event& event, bool& redraw) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                return true;
            case SDL_KEYDOWN: {
                if (event.key.repeat != 0) return false;
                const SDL_Scancode key = event.key.keysym.scancode;
                // The window's own keys keep their work; any other key ends the pause.
                if (key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F12) {
                    hostKey(keys_.keyDown(key, false, pending_));
                    return false;
                }
                return true;
            }
            case SDL_KEYUP:
                keys_.keyUp(event.key.keysym.scancode, pending_);
                return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quit_ = true;
                    return true;
                }
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    unfocused_ = true;
                    applyVolume();
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    unfocused_ = false;
                    applyVolume();
                } else {
                    redraw = true;
                }
                return false;
            case SDL_RENDER_DEVICE_RESET:
                resetRenderer();
                redraw = true;
                return false;
            default:
                sticks_->handle(event);
                return false;
        }
    }

    void hostKey(HostKey key) {
        switch (key) {
            case HostKey::toggleFullScreen:
                video_->toggleFullScreen();
                break;
            case HostKey::screenshot: {
                std::filesystem::path written;
                std::string error;
                // A new player's first file may be a screenshot: the player's
                // directory is made for it as for a save.
                std::error_code made;
                const bool ready = os::makePrivateDirectories(screenshotDir_, made);
                if (!ready)
                    error = "cannot make " + screenshotDir_.string() + ": " + made.message();
                if (ready && saveScreenshot(screenshotDir_, videoMemory_, dac_, written, error))
                    PlayerMessage(PlayerMessage::Stream::output)
                        << "screenshot saved as " << written.string();
                else
                    PlayerMessage() << "screenshot not saved: " << error;
                break;
            }
            case HostKey::mute:
                muted_ = !muted_;
                applyVolume();
                PlayerMessage(PlayerMessage::Stream::output)
                    << "sound " << (muted_ ? "muted (F11 again to hear it)" : "on");
                break;
            case HostKey::pause:
                pauseAsked_ = true;
                break;
            case HostKey::none:
                break;
        }
    }

    // Watching: the window's events, the watcher's pause, the speed. False
    // when the rest of the wait is not to be taken (skipping to the end).
    bool watchAdvance(std::uint64_t micros) {
        const auto now = Clock::now();
        if (now - lastPump_ >= kPumpInterval) pumpEvents(now);
        if (pauseAsked_ && !quit_) pause();
        // The replay brings the input, so the window's close is heard here.
        if (quit_) throw ProgramExit{};
        // Keys and pad buttons are the watcher's: none of them is the game's.
        pending_.clear();
        pendingCharacters_.clear();
        if (watchSkipping_) return false;
        if (watchSpeed_ > 1 && micros > watchedUpTo_)
            clock_.skipAhead((micros - watchedUpTo_) * (watchSpeed_ - 1) / watchSpeed_);
        watchedUpTo_ = std::max(watchedUpTo_, micros);
        return true;
    }

    // The watcher's keys: Space or P pauses, F runs x4, then x16, then at the
    // game's own pace again; End skips to the end; Escape stops watching.
    // The window's own keys (F11, F12, Alt+Enter, Pause) keep their work.
    void watchKey(SDL_Scancode key, bool repeat) {
        watchIgnored_.clear();
        const HostKey host = keys_.keyDown(key, repeat, watchIgnored_);
        watchIgnored_.clear();
        if (repeat) return;
        switch (key) {
            case SDL_SCANCODE_SPACE:
            case SDL_SCANCODE_P:
                pauseAsked_ = true;
                return;
            case SDL_SCANCODE_F:
                watchSpeed_ = watchSpeed_ == 1 ? 4 : watchSpeed_ == 4 ? 16 : 1;
                // Sound at the game's pace only: fast, it would be noise.
                if (audio_) audio_->hold(watchSpeed_ > 1);
                shown_.forget();
                dirty_ = true;
                return;
            case SDL_SCANCODE_END:
                watchSkipping_ = true;
                if (audio_) audio_->hold(true);
                return;
            case SDL_SCANCODE_ESCAPE:
                quit_ = true;
                return;
            default:
                hostKey(host);
        }
    }

public:
    void holdEndOfWatch() {
        if (!options_.watching || quit_) return;
        if (audio_) audio_->hold(true);
        composePausedPicture(videoMemory_, dac_, "END", overlayVideo_, overlayDac_);
        video_->draw(overlayVideo_.data(), overlayDac_.data());
        for (;;) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 100) == 0) continue;
            if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.repeat == 0) ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                return;
            if (event.type == SDL_WINDOWEVENT)
                video_->draw(overlayVideo_.data(), overlayDac_.data());
        }
    }

private:
    void resetRenderer() {
        std::string error;
        if (!video_->recreate(error)) PlayerMessage() << error;
        dirty_ = true;
        shown_.forget();
    }

    SdlLibrary library_;  // first, so SDL goes down after all that was made with it
    LiveClock clock_;
    GameDirectory& files_;
    std::filesystem::path screenshotDir_;  // the user root
    WindowOptions options_;
    SettingsRead fileSettings_;  // as read, for a save that keeps the player's lines
    PlayerSettings settings_;
    std::unique_ptr<SdlVideo> video_;
    std::unique_ptr<SpeakerAudio> audio_;  // null: no sound device, the game plays silently
    std::unique_ptr<SdlSticks> sticks_;
    SdlKeyTranslator keys_;
    PadKeys pads_;
    bool keyboardHooked_ = false;
    std::optional<std::uint64_t> stickReadAt_;  // emulated time the game last read the stick
    std::uint64_t emulatedNow_ = 0;
    std::optional<char> captionShown_;  // the pad's letter over the picture
    bool pauseAsked_ = false;
    std::uint32_t pauses_ = 0;
    int watchSpeed_ = 1;          // watching: x1, x4 or x16
    bool watchSkipping_ = false;  // watching: on to the end, unseen
    std::uint64_t watchedUpTo_ = 0;
    std::vector<std::uint8_t> watchIgnored_;  // watching: the keys' codes, for nobody
    VideoMemory overlayVideo_{};              // the picture with what the window draws over it
    DacTable overlayDac_{};
    std::vector<std::uint8_t> pending_;            // scan codes not yet taken by the PC
    std::vector<std::uint8_t> pendingCharacters_;  // the layout's, beside pending_ (or shorter)

    // Until the PC presents its display, the screen is black.
    VideoMemory blankVideo_{};
    DacTable blankDac_{};
    const std::uint8_t* videoMemory_ = blankVideo_.data();
    const std::uint8_t* dac_ = blankDac_.data();
    bool dirty_ = false;
    ShownFrame shown_;  // what the window shows now
    bool quit_ = false;
    bool redrawNeeded_ = false;
    Clock::time_point lastChange_{};
    bool muted_ = false;
    bool unfocused_ = false;
    Clock::time_point lastPump_{};
    Clock::time_point lastDraw_{};
};

}  // namespace

bool sdlDisplayAvailable(std::string& why) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    // With no display server named and no driver asked for, there is nothing
    // to try; probing would only make the drivers print their own complaints.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    nameTheProgram();
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    bool available = up;
    if (!up) {
        why = SDL_GetError();
    } else if (drawsNowhere(why)) {
        available = false;
    } else if (SDL_GetNumVideoDisplays() < 1) {
        why = "no display found";
        available = false;
    }
    // Kept up when a window can be opened: the window's own start-up takes it over.
    if (up && !available) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return available;
}

void holdEndOfWatch(Host& host) {
    if (auto* window = dynamic_cast<SdlHost*>(&host)) window->holdEndOfWatch();
}

std::unique_ptr<Host> makeSdlHost(GameDirectory& dir, const WindowOptions& options,
                                  std::string& error) {
    auto host = std::make_unique<SdlHost>(dir, options);
    if (!host->open(error)) return nullptr;
    return host;
}

}  // namespace zarkon
