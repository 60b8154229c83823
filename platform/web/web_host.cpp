#include "platform/web/web_host.h"

#include <emscripten.h>

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/host_common/display.h"
#include "platform/host_common/live_clock.h"
#include "platform/host_common/overlay_picture.h"
#include "platform/host_common/pad_keys.h"
#include "platform/pc/pc.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_gamepad.h"
#include "platform/web/web_keyboard.h"
#include "platform/web/web_video.h"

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

// A waiting game looks for input this often in its own time; how often
// the page wakes to let it do so is the sleeps' business (below).
constexpr std::uint64_t kPollIntervalMicros = 2'000;
// The VGA refreshes at 70 Hz; the canvas shows no more frames than that.
constexpr double kRefreshMillis = 1000.0 / 70.0;
// A game ahead of real time sleeps this long, about a display frame: the
// page wakes no more often than it can show, and the game then runs until
// it is ahead again (never more than this behind real time).
constexpr std::uint32_t kSleepMillis = 16;
// A game whose picture and sound have not changed for this long sleeps
// longer; a key wakes it at once.
constexpr double kStillMillis = 500.0;
constexpr std::uint32_t kIdleSleepMillis = 50;
// After a key, a menu (the BIOS reading the keys) sleeps no longer than its
// waits for this long, so that what the key does shows without delay.
constexpr double kAnswerMillis = 250.0;
// A game that runs behind real time never waits; it still hands the page
// back this often, or the tab would freeze.
constexpr double kLongestBusyMillis = 50.0;
// A paused game looks for the pad button that ends the pause this often
// (a key wakes it at once).
constexpr std::uint32_t kPausedLookMillis = 30;
// The gamepads are read at most this often.
constexpr double kGamepadMillis = 4.0;

class WebHost final : public Host {
public:
    WebHost(const char* canvas, const PlayerSettings& settings,
            std::function<KeyBindings()> keysNow)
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

    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override {
        wokeUp();
        emulatedNow_ = nowMicros;
        drawIfDue();
        if (keyboard_.takePauseKey()) pauseAsked_ = true;
        // A pause stops the PC here, at a safe point: no emulated time
        // passes and no input arrives until it ends.
        if (pauseAsked_) beginPause();
        if (paused_ && !pauseEnds()) {
            sleepFor(kPausedLookMillis);
            return;
        }
        readPad();
        const std::size_t before = scanCodes.size();
        keyboard_.take(scanCodes, characters);
        scanCodes.insert(scanCodes.end(), padCodes_.begin(), padCodes_.end());
        if (scanCodes.size() != before) lastKey_ = lastChange_ = emscripten_get_now();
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

    // The page is never blocked: a wait is a sleep the PC takes between
    // calls (sleepMillis), each call sending out the sound and picture due.
    void advanceTo(std::uint64_t micros) override {
        wokeUp();
        const std::uint64_t real = clock_.micros();
        if (real >= micros) {
            // A hidden tab stalls the game; it resumes at its normal pace.
            clock_.forgetLag(micros);
            if (audio_) audio_->renderUpTo(micros);
            if (emscripten_get_now() - lastYield_ > kLongestBusyMillis) sleepFor(1);
            return;
        }
        if (audio_) audio_->renderUpTo(real);
        drawIfDue();
        const auto needed = static_cast<std::uint32_t>((micros - real + 999) / 1000);
        // A key woke the page, or a menu answers one: on to it, sleeping no
        // longer than the wait (what the key does is drawn at once). Nothing
        // moving or sounding for a while: sleep long, a key wakes it.
        const bool answering = !keyboardHooked_ && emscripten_get_now() - lastKey_ < kAnswerMillis;
        if (keyboard_.hasPending() || answering)
            sleepFor(needed);
        else
            sleepFor(std::max(needed, idle() ? kIdleSleepMillis : kSleepMillis));
    }

    std::uint32_t sleepMillis() override {
        asleep_ = sleep_ != 0;
        return std::exchange(sleep_, 0u);
    }

    void present(std::uint64_t, const std::uint8_t* videoMemory, const std::uint8_t* dac) override {
        videoMemory_ = videoMemory;
        dac_ = dac;
        dirty_ = true;
    }

    void speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) override {
        if (audio_) audio_->change(nowMicros, on, divisor);
        speakerOn_ = on;
        lastChange_ = emscripten_get_now();
    }

    std::uint32_t pauses() const override { return pauses_; }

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
        const std::optional<StickReading> reading = gamepad_.reading();
        padSeen_ = padSeen_ || reading.has_value();
        pads_.update(reading, padUse(stickReadLately, keyboardHooked_), padCodes_);
        if (pads_.letter() != captionShown_) {
            captionShown_ = pads_.letter();
            shown_.forget();
            dirty_ = true;
        }
    }

    // Until a key or a pad button: the PC stands still, its speaker silent,
    // and the canvas shows the picture dimmed under PAUSED. The key that
    // ends the pause is the page's, not the game's.
    void beginPause() {
        pauseAsked_ = false;
        if (paused_) return;
        paused_ = true;
        ++pauses_;
        keyboard_.releaseAll();
        pads_.releaseAll(padCodes_);
        pausedAt_ = clock_.micros();
        composePausedPicture(videoMemory_, dac_, "PAUSED", overlayVideo_, overlayDac_);
        video_.draw(overlayVideo_.data(), overlayDac_.data());
        keyboard_.setPaused(true);
        zk_pause_changed(1);
        pads_.holdWhilePaused(gamepad_.reading());
    }

    // True once the pause is over (and the picture is the game's again).
    bool pauseEnds() {
        if (!keyboard_.pressedWhilePaused() && !pads_.holdWhilePaused(gamepad_.reading()))
            return false;
        paused_ = false;
        keyboard_.setPaused(false);
        zk_pause_changed(0);
        clock_.forgetSince(pausedAt_);
        shown_.forget();
        dirty_ = true;
        lastDraw_ = -1e9;
        drawIfDue();
        return true;
    }

    void sleepFor(std::uint32_t millis) { sleep_ = millis; }

    // The picture, the speaker and the keys have been still for a while, and no pad
    // (which is read, not heard) is there to be pressed.
    bool idle() const {
        return !speakerOn_ && !padSeen_ && emscripten_get_now() - lastChange_ > kStillMillis;
    }

    // The first call after a sleep the PC took for this host.
    void wokeUp() {
        sleep_ = 0;
        if (!asleep_) return;
        asleep_ = false;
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
        lastChange_ = now;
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
    WebVideo video_;
    LiveClock clock_;
    double lastYield_;
    double lastDraw_ = -1e9;
    double lastGamepad_ = -1e9;
    JoystickState stick_{};
    bool pauseHidden_;
    bool pauseAsked_ = false;
    bool paused_ = false;
    std::uint32_t pauses_ = 0;
    std::uint64_t pausedAt_ = 0;
    std::uint32_t sleep_ = 0;  // what sleepMillis answers next
    double lastChange_ = 0;    // the picture, the speaker or the keys changed
    double lastKey_ = -1e9;    // a key was taken
    bool speakerOn_ = false;
    bool padSeen_ = false;
    bool asleep_ = false;  // the PC is sleeping for us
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

std::unique_ptr<Host> makeWebHost(const char* canvas, const PlayerSettings& settings,
                                  std::function<KeyBindings()> keysNow) {
    return std::make_unique<WebHost>(canvas, settings, std::move(keysNow));
}

}  // namespace zarkon
