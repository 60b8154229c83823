#include <cstdlib>
#include <cstring>
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/messages.h"
#include "platform/pc.h"
#include "platform/sdl/key_translator.h"
#include "platform/sdl/live_clock.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_video.h"

namespace zarkon {

namespace {

using Clock = std::chrono::steady_clock;

// A waiting game polls this often, so a key is seen within 2 ms.
constexpr std::uint64_t kPollIntervalMicros = 2'000;
// The VGA refreshes at 70 Hz; the window shows no more frames than that.
constexpr auto kRefreshInterval = std::chrono::microseconds(1'000'000 / 70);
// The game may call in at every port access; the window's events are
// fetched at most this often.
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
// A long wait sleeps in slices, so the window stays responsive meanwhile.
constexpr std::uint64_t kSleepSliceMicros = 4'000;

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

// SDL itself, up for as long as the host lives. SDL's own signal handlers
// stay in place, so Ctrl-C in the terminal arrives as SDL_QUIT.
class SdlLibrary {
public:
    SdlLibrary() {
#ifdef SDL_HINT_APP_NAME
        SDL_SetHint(SDL_HINT_APP_NAME, "ZARKON");
#endif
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

class SdlHost final : public Host {
public:
    explicit SdlHost(std::filesystem::path screenshotDir) : screenshotDir_(std::move(screenshotDir)) {}

    bool open(std::string& error) {
        std::string why;
        if (!library_.up() || drawsNowhere(why)) {
            error = "cannot open a window: " + (library_.up() ? why : library_.error());
            return false;
        }
        video_ = SdlVideo::open(error);
        if (!video_) return false;
        // Keys are read as positions; no text input (or input method) is wanted.
        SDL_StopTextInput();
        sticks_ = std::make_unique<SdlSticks>();
        audio_ = SpeakerAudio::open(clock_);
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

    void takeInput(std::uint64_t, std::vector<std::uint8_t>& scanCodes) override {
        const auto now = Clock::now();
        if (now - lastPump_ >= kPumpInterval) pumpEvents(now);
        drawIfDue(now);
        if (quit_) throw ProgramExit{};
        scanCodes.insert(scanCodes.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }

    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override {
        return nowMicros + kPollIntervalMicros;
    }

    void advanceTo(std::uint64_t micros) override {
        for (;;) {
            // The next safe point ends the program; no need to wait for it.
            if (quit_) return;
            const std::uint64_t real = clock_.micros();
            if (real >= micros) {
                clock_.forgetLag(micros);
                return;
            }
            clock_.sleepUntil(std::min(micros, real + kSleepSliceMicros));
            const auto now = Clock::now();
            pumpEvents(now);
            drawIfDue(now);
        }
    }

    void present(std::uint64_t, const std::uint8_t* videoMemory, const std::uint8_t* dac) override {
        videoMemory_ = videoMemory;
        dac_ = dac;
        dirty_ = true;
    }

    void speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) override {
        if (audio_) audio_->change(nowMicros, on, divisor);
    }

    JoystickState joystick(std::uint64_t) override { return sticks_->state(); }

private:
    void pumpEvents(Clock::time_point now) {
        lastPump_ = now;
        bool redraw = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
                hostKey(keys_.keyDown(event.key.keysym.scancode, event.key.repeat != 0, pending_));
                break;
            case SDL_KEYUP:
                keys_.keyUp(event.key.keysym.scancode, pending_);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The key-ups will go to another window: let go of every key now.
                    keys_.releaseAll(pending_);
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
        sticks_->refresh();
        if (redraw) video_->redraw();
    }

    void drawIfDue(Clock::time_point now) {
        if (!dirty_ || now - lastDraw_ < kRefreshInterval) return;
        dirty_ = false;
        lastDraw_ = now;
        // The menus redraw the same picture a hundred times a second; scaling
        // it to the window again would only cost time.
        if (shownValid_ && std::memcmp(shownVideo_.data(), videoMemory_, shownVideo_.size()) == 0 &&
            std::memcmp(shownDac_.data(), dac_, shownDac_.size()) == 0)
            return;
        std::memcpy(shownVideo_.data(), videoMemory_, shownVideo_.size());
        std::memcpy(shownDac_.data(), dac_, shownDac_.size());
        shownValid_ = true;
        video_->draw(videoMemory_, dac_);
    }

    void hostKey(HostKey key) {
        switch (key) {
        case HostKey::toggleFullScreen:
            video_->toggleFullScreen();
            break;
        case HostKey::screenshot: {
            std::filesystem::path written;
            std::string error;
            if (saveScreenshot(screenshotDir_, videoMemory_, dac_, written, error))
                PlayerMessage(PlayerMessage::Stream::output)
                    << "screenshot saved as " << written.string();
            else
                PlayerMessage() << "screenshot not saved: " << error;
            break;
        }
        case HostKey::none:
            break;
        }
    }

    void resetRenderer() {
        std::string error;
        if (!video_->recreate(error)) PlayerMessage() << error;
        dirty_ = true;
        shownValid_ = false;
    }

    SdlLibrary library_;  // first, so SDL goes down after all that was made with it
    LiveClock clock_;
    std::filesystem::path screenshotDir_;
    std::unique_ptr<SdlVideo> video_;
    std::unique_ptr<SpeakerAudio> audio_;  // null: no sound device, the game plays silently
    std::unique_ptr<SdlSticks> sticks_;
    KeyTranslator keys_;
    std::vector<std::uint8_t> pending_;  // scan codes not yet taken by the PC

    // Until the PC presents its display, the screen is black.
    VideoMemory blankVideo_{};
    DacTable blankDac_{};
    const std::uint8_t* videoMemory_ = blankVideo_.data();
    const std::uint8_t* dac_ = blankDac_.data();
    bool dirty_ = false;
    VideoMemory shownVideo_{};  // what the window shows now
    DacTable shownDac_{};
    bool shownValid_ = false;
    bool quit_ = false;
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
    if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return available;
}

std::unique_ptr<Host> makeSdlHost(const GameDirectory& dir, std::string& error) {
    auto host = std::make_unique<SdlHost>(dir.root());
    if (!host->open(error)) return nullptr;
    return host;
}

}  // namespace zarkon
