#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host_common/display.h"
#include "platform/host_common/live_clock.h"
#include "platform/pc/pc.h"
#include "platform/web/canvas_video.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_gamepad.h"
#include "platform/web/web_keyboard.h"

namespace zarkon {
namespace {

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
    WebHost(const char* canvas, int volume)
        : keyboard_(canvas), audio_(WebAudio::open(volume)), lastYield_(emscripten_get_now()) {}

    std::int64_t epochSeconds() const override { return clock_.epochSeconds(); }

    void takeInput(std::uint64_t, std::vector<std::uint8_t>& scanCodes) override {
        drawIfDue();
        keyboard_.take(scanCodes);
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

    JoystickState joystick(std::uint64_t) override {
        const double now = emscripten_get_now();
        if (now - lastGamepad_ >= kGamepadMillis) {
            stick_ = gamepad_.read();
            lastGamepad_ = now;
        }
        return stick_;
    }

private:
    void yield(unsigned millis) {
        emscripten_sleep(millis);
        lastYield_ = emscripten_get_now();
    }

    void drawIfDue() {
        const double now = emscripten_get_now();
        if (!dirty_ || now - lastDraw_ < kRefreshMillis) return;
        dirty_ = false;
        lastDraw_ = now;
        if (shown_.same(videoMemory_, dac_)) return;
        shown_.take(videoMemory_, dac_);
        video_.draw(videoMemory_, dac_);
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

    // Until the PC presents its display, the canvas stays black.
    VideoMemory blankVideo_{};
    DacTable blankDac_{};
    const std::uint8_t* videoMemory_ = blankVideo_.data();
    const std::uint8_t* dac_ = blankDac_.data();
    bool dirty_ = false;
    ShownFrame shown_;
};

}  // namespace

std::unique_ptr<Host> makeWebHost(const char* canvas, int volume) {
    return std::make_unique<WebHost>(canvas, volume);
}

}  // namespace zarkon
