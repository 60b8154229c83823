#include "platform/web/web_host.h"

#include <emscripten.h>

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/host_common/display.h"
#include "platform/host_common/live_clock.h"
#include "platform/host_common/overlay_picture.h"
#include "platform/host_common/pad_keys.h"
#include "platform/pc/pc.h"
#include "platform/web/canvas_video.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_gamepad.h"
#include "platform/web/web_keyboard.h"

namespace zarkon {
namespace {

// clang-format off
EM_JS(int, zk_take_keys_changed, (), {
    const changed = Module["keysChanged"] ? 1 : 0;
    Module["keysChanged"] = false;
    return changed;
});
EM_JS(void, zk_pause_changed, (int paused), {
    if (Module["onPause"]) Module["onPause"](paused !== 0);
});
EM_JS(void, zk_play_changed, (int inPlay), {
    Module["inPlay"] = inPlay !== 0;
});
// clang-format on

// A waiting game polls this often, so a key is seen within 2 ms.
constexpr std::uint64_t kPollIntervalMicros = 2'000;
// The VGA refreshes at 70 Hz; the canvas shows no more frames than that.
constexpr double kRefreshMillis = 1000.0 / 70.0;
// A long wait sleeps in slices, so that pictures and sound go out meanwhile.
constexpr std::uint64_t kSleepSliceMicros = 8'000;
// A game that runs behind real time never waits; it still hands the page
// back this often, or the tab would freeze.
constexpr double kLongestBusyMillis = 50.0;
// The gamepads are read at most this often.
constexpr double kGamepadMillis = 4.0;

class WebHost final : public Host {
public:
    WebHost(const char* canvas, const PortSettings& settings, std::function<KeyBindings()> keysNow)
        : keyboard_(canvas),
          audio_(WebAudio::open(settings.volume)),
          lastYield_(emscripten_get_now()),
          pauseHidden_(settings.pauseUnfocused),
          keysNow_(std::move(keysNow)) {
        keyboard_.setBindings(settings.keys);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebHost::visibilityChanged);
    }
    ~WebHost() override { emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr); }

    std::int64_t epochSeconds() const override { return clock_.epochSeconds(); }

    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes) override {
        std::vector<std::uint8_t> characters;
        takeInput(nowMicros, scanCodes, characters);
    }

    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override {
        emulatedNow_ = nowMicros;
        drawIfDue();
        if (keyboard_.takePauseKey()) pauseAsked_ = true;
        // A pause stops the PC here, at a safe point: no emulated time
        // passes and no input arrives until it ends.
        if (pauseAsked_) pause();
        readPad();
        keyboard_.take(scanCodes, characters);
        scanCodes.insert(scanCodes.end(), padCodes_.begin(), padCodes_.end());
        characters.resize(scanCodes.size(), 0);
        padCodes_.clear();
    }

    void keyboardHooked(bool hooked) override {
        keyboardHooked_ = hooked;
        // For the page's tests: whether a game is in play.
        zk_play_changed(hooked ? 1 : 0);
    }

    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override {
        return nowMicros + kPollIntervalMicros;
    }

    void advanceTo(std::uint64_t micros) override {
        for (;;) {
            const std::uint64_t real = clock_.micros();
            if (real >= micros) {
                // A hidden tab stalls the game; it resumes at its normal pace.
                clock_.forgetLag(micros);
                if (emscripten_get_now() - lastYield_ > kLongestBusyMillis) yield(0);
                if (audio_) audio_->renderUpTo(micros);
                return;
            }
            const std::uint64_t wake = std::min(micros, real + kSleepSliceMicros);
            yield(static_cast<unsigned>((wake - real + 999) / 1000));
            if (audio_) audio_->renderUpTo(std::min(micros, clock_.micros()));
            drawIfDue();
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

    JoystickState joystick(std::uint64_t nowMicros) override {
        stickReadAt_ = nowMicros;
        const double now = emscripten_get_now();
        if (now - lastGamepad_ >= kGamepadMillis) {
            stick_ = gamepad_.read();
            lastGamepad_ = now;
        }
        return stick_;
    }

private:
    static EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        auto& self = *static_cast<WebHost*>(data);
        if (e->hidden && self.pauseHidden_) self.pauseAsked_ = true;
        return EM_FALSE;
    }

    // The pad as keys while the game does not read it as its stick.
    void readPad() {
        const double now = emscripten_get_now();
        if (now - lastPadKeys_ < kGamepadMillis) return;
        lastPadKeys_ = now;
        const bool stickReadLately =
            stickReadAt_ && emulatedNow_ - *stickReadAt_ < kStickReadLatelyMicros;
        pads_.update(gamepad_.reading(), padUse(stickReadLately, keyboardHooked_), padCodes_);
        if (pads_.letter() != captionShown_) {
            captionShown_ = pads_.letter();
            shown_.forget();
            dirty_ = true;
        }
    }

    // Until a key or a pad button: the PC stands still, its speaker silent,
    // and the canvas shows the picture dimmed under PAUSED. The key that
    // ends the pause is the page's, not the game's.
    void pause() {
        pauseAsked_ = false;
        keyboard_.releaseAll();
        pads_.releaseAll(padCodes_);
        const std::uint64_t pausedAt = clock_.micros();
        composePausedPicture(videoMemory_, dac_, "PAUSED", overlayVideo_, overlayDac_);
        video_.draw(overlayVideo_.data(), overlayDac_.data());
        keyboard_.setPaused(true);
        zk_pause_changed(1);
        pads_.holdWhilePaused(gamepad_.reading());
        for (;;) {
            yield(30);
            if (keyboard_.pressedWhilePaused()) break;
            if (pads_.holdWhilePaused(gamepad_.reading())) break;
        }
        keyboard_.setPaused(false);
        zk_pause_changed(0);
        clock_.forgetSince(pausedAt);
        shown_.forget();
        dirty_ = true;
        lastDraw_ = -1e9;
        drawIfDue();
    }

    void yield(unsigned millis) {
        emscripten_sleep(millis);
        lastYield_ = emscripten_get_now();
    }

    void drawIfDue() {
        const double now = emscripten_get_now();
        if (!dirty_ || now - lastDraw_ < kRefreshMillis) return;
        dirty_ = false;
        lastDraw_ = now;
        if (zk_take_keys_changed() != 0) keyboard_.setBindings(keysNow_());
        if (shown_.same(videoMemory_, dac_)) return;
        shown_.take(videoMemory_, dac_);
        if (captionShown_) {
            const char text[] = {'<', ' ', *captionShown_, ' ', '>', '\0'};
            composeCaption(videoMemory_, dac_, text, overlayVideo_, overlayDac_);
            video_.draw(overlayVideo_.data(), overlayDac_.data());
        } else {
            video_.draw(videoMemory_, dac_);
        }
    }

    WebKeyboard keyboard_;
    WebGamepad gamepad_;
    std::unique_ptr<WebAudio> audio_;  // null: no Web Audio, the game plays silently
    CanvasVideo video_;
    LiveClock clock_;
    double lastYield_;
    double lastDraw_ = -1e9;
    double lastGamepad_ = -1e9;
    JoystickState stick_{};
    bool pauseHidden_;
    bool pauseAsked_ = false;
    std::function<KeyBindings()> keysNow_;
    PadKeys pads_;
    std::vector<std::uint8_t> padCodes_;
    bool keyboardHooked_ = false;
    std::optional<std::uint64_t> stickReadAt_;
    std::uint64_t emulatedNow_ = 0;
    double lastPadKeys_ = -1e9;
    std::optional<char> captionShown_;
    VideoMemory overlayVideo_{};
    DacTable overlayDac_{};

    // Until the PC presents its display, the canvas stays black.
    VideoMemory blankVideo_{};
    DacTable blankDac_{};
    const std::uint8_t* videoMemory_ = blankVideo_.data();
    const std::uint8_t* dac_ = blankDac_.data();
    bool dirty_ = false;
    ShownFrame shown_;
};

}  // namespace

std::unique_ptr<Host> makeWebHost(const char* canvas, const PortSettings& settings,
                                  std::function<KeyBindings()> keysNow) {
    return std::make_unique<WebHost>(canvas, settings, std::move(keysNow));
}

}  // namespace zarkon
