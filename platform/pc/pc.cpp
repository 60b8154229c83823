#include "platform/pc/pc.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "platform/os/os.h"
#include "platform/pc/bios_keyboard.h"
#include "platform/pc/devices/game_port.h"
#include "platform/pc/devices/interrupt_controller.h"
#include "platform/pc/devices/keyboard_controller.h"
#include "platform/pc/devices/system_port_b.h"
#include "platform/pc/devices/timer_channel2.h"
#include "platform/pc/devices/vga_status.h"
#include "platform/pc/host.h"

namespace zarkon {
namespace {

// A full-screen copy to video memory took about 10 ms on the PC the game
// was made for; that cost is what paces the game.
constexpr std::uint64_t kMicrosPerScreenCopy = 10000;
// The longest a waiting poll sleeps before looking again.
constexpr std::uint64_t kPollWaitMicros = 5000;
// Long waits are cut into slices so input keeps arriving during them.
constexpr std::uint64_t kWaitSliceMicros = 10000;

// The things a program polls in a loop. Polling one of them again, with the
// same answer and nothing else in between, means the program is waiting.
enum class Poll { retrace, keyWaiting, gamePort };

// Reads of the same answer, with nothing else in between, that make a loop.
constexpr int kReadsOfALoop = 2;
// A frame played with the stick reads the port once for each of its two
// buttons, both with the same answer: that is the frame's own work. Only a
// third such read is a loop waiting for a button.
constexpr int kGamePortReadsOfALoop = 3;

struct PollSeen {
    std::uint8_t answer = 0;
    int reads = 0;  // in a row with this answer
};

// The BIOS's own keyboard routine on vector 9, told apart from a program's.
struct BiosKeyboardVector {
    BiosKeyboard* bios;
    void operator()() const { bios->interrupt(); }
};

}  // namespace

struct Pc::State {
    State(Pc& pc, Host& h, GameDirectory& f) : host(h), files(f), bios(pc) {}

    Host& host;
    GameDirectory& files;
    std::uint64_t now = 0;

    KeyboardController keyboardController;
    SystemPortB portB;
    InterruptController pic;
    TimerChannel2 timer2;
    GamePort gamePort;
    BiosKeyboard bios;

    VideoMemory video{};
    DacTable dac{};
    VideoMemory blank{};
    std::uint8_t mode = 3;

    std::map<std::uint8_t, InterruptHandler> vectors;
    bool interruptsOn = true;
    std::deque<std::uint8_t> pendingScanCodes;
    std::deque<std::uint8_t> pendingCharacters;  // the layout's, beside each code
    std::vector<std::uint8_t> arrivals;
    std::vector<std::uint8_t> arrivalCharacters;
    std::uint8_t layoutCharacter = 0;  // beside the code in the controller now

    // Nesting of calls: handlers run inside a safe point and call back in.
    int depth = 0;
    int handlersRunning = 0;
    std::map<Poll, PollSeen> pollsSinceProgress;
    bool speakerWasOn = false;
    std::uint16_t speakerDivisor = 0;

    std::optional<std::uint8_t> pendingExtendedScan;
    std::uint32_t randState = 1;
};

namespace {

// Marks a call from the program into the PC; calls made by interrupt
// handlers from inside a safe point are nested and deliver nothing.
class CallScope {
public:
    explicit CallScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallScope() { --depth_; }
    bool outermost() const { return depth_ == 1; }

private:
    int& depth_;
};

}  // namespace

Pc::Pc(Host& host, GameDirectory& files) : state_(std::make_unique<State>(*this, host, files)) {
    State& s = *state_;
    s.vectors[0x09] = BiosKeyboardVector{&s.bios};
    // DOS's own Ctrl-Break and Ctrl-C handlers. This PC has no DOS
    // prompt to return to, so they do nothing; closing the window ends a run.
    s.vectors[0x1B] = [] {};
    s.vectors[0x23] = [] {};
}

Pc::~Pc() = default;

GameDirectory& Pc::files() { return state_->files; }
std::uint64_t Pc::nowMicros() const { return state_->now; }

// --- safe points ---------------------------------------------------------

void Pc::safePoint() {
    State& s = *state_;
    // With interrupts off nothing could be delivered; the input waits in the
    // back end (this keeps the joystick's timing loops cheap).
    if (!s.interruptsOn) return;
    s.arrivals.clear();
    s.arrivalCharacters.clear();
    s.host.takeInput(s.now, s.arrivals, s.arrivalCharacters);
    // A pause in a back end that cannot block: no emulated time passes.
    while (const std::uint32_t millis = hostSleep()) {
        os::sleepFor(millis);
        s.host.takeInput(s.now, s.arrivals, s.arrivalCharacters);
    }
    s.arrivalCharacters.resize(s.arrivals.size(), 0);
    for (std::size_t i = 0; i < s.arrivals.size(); ++i) {
        s.pendingScanCodes.push_back(s.arrivals[i]);
        s.pendingCharacters.push_back(s.arrivalCharacters[i]);
    }
    if (s.interruptsOn && !s.pendingScanCodes.empty()) {
        s.pollsSinceProgress.clear();
        while (!s.pendingScanCodes.empty() && s.interruptsOn) {
            const std::uint8_t code = s.pendingScanCodes.front();
            s.pendingScanCodes.pop_front();
            s.layoutCharacter = s.pendingCharacters.front();
            s.pendingCharacters.pop_front();
            s.keyboardController.latch(code);
            InterruptHandler handler = s.vectors[0x09];
            if (handler) {
                CallScope running(s.handlersRunning);
                handler();
            }
        }
    }
}

// How long the back end asks the PC to sleep for it (Host::sleepMillis).
// Never while an interrupt handler runs: a handler is a function object,
// and the web page's waits cannot set aside a stack that holds such a call.
// The back end asks again at the next safe point outside the handler, and
// catches up the time then.
std::uint32_t Pc::hostSleep() {
    State& s = *state_;
    return s.handlersRunning == 0 ? s.host.sleepMillis() : 0;
}

void Pc::advance(std::uint64_t micros) {
    State& s = *state_;
    s.now += micros;
    s.host.advanceTo(s.now);
    while (const std::uint32_t millis = hostSleep()) {
        os::sleepFor(millis);
        s.host.advanceTo(s.now);
    }
}

void Pc::waitForInput(std::uint64_t longest) {
    State& s = *state_;
    std::uint64_t until = std::min(s.host.nextInputMicros(s.now), s.now + longest);
    if (until <= s.now) until = s.now + 1;
    advance(until - s.now);
    safePoint();
}

bool Pc::pollAgain(int poll, std::uint8_t answer, int readsOfALoop) {
    State& s = *state_;
    const Poll p = static_cast<Poll>(poll);
    PollSeen& seen = s.pollsSinceProgress[p];
    if (seen.reads > 0 && seen.answer == answer) {
        if (++seen.reads >= readsOfALoop) {
            s.pollsSinceProgress.clear();
            return true;
        }
        return false;
    }
    seen = {answer, 1};
    return false;
}

void Pc::stillPolling(int poll, std::uint8_t answer, int readsOfALoop) {
    // After a wait the loop is known: its next equal read waits again.
    state_->pollsSinceProgress[static_cast<Poll>(poll)] = {answer, readsOfALoop - 1};
}

void Pc::progress() { state_->pollsSinceProgress.clear(); }

// --- ports ---------------------------------------------------------------

std::uint8_t Pc::in(std::uint16_t port) {
    State& s = *state_;
    CallScope scope(s.depth);
    const bool top = scope.outermost();
    if (top) safePoint();
    switch (port) {
        case 0x60:
            if (top) progress();
            return s.keyboardController.readData();
        case 0x61:
            if (top) progress();
            return s.portB.read();
        case 0x3DA: {
            std::uint8_t v = VgaStatus::read(s.now);
            if (top && pollAgain(static_cast<int>(Poll::retrace), v, kReadsOfALoop)) {
                advance(VgaStatus::nextEdge(s.now) - s.now);
                safePoint();
                v = VgaStatus::read(s.now);
                stillPolling(static_cast<int>(Poll::retrace), v, kReadsOfALoop);
            }
            return v;
        }
        case 0x201: {
            std::uint8_t v = s.gamePort.read();
            // The axis timing loop runs with interrupts off and counts reads,
            // not time; only button polls with interrupts on can be waits.
            // Games recorded before a frame's two button reads were told
            // from a loop replay with the wait they had then.
            if (!top || !s.interruptsOn) return v;
            const int readsOfALoop =
                s.host.stickFramesWait() ? kReadsOfALoop : kGamePortReadsOfALoop;
            if (pollAgain(static_cast<int>(Poll::gamePort), v, readsOfALoop)) {
                waitForInput(kPollWaitMicros);
                s.gamePort.updateButtons(s.host.joystick(s.now));
                v = s.gamePort.read();
                stillPolling(static_cast<int>(Poll::gamePort), v, readsOfALoop);
            }
            return v;
        }
        default:
            if (top) progress();
            return 0xFF;  // nothing on the bus
    }
}

void Pc::out(std::uint16_t port, std::uint8_t value) {
    State& s = *state_;
    CallScope scope(s.depth);
    const bool top = scope.outermost();
    if (top) safePoint();
    switch (port) {
        case 0x20:
            s.pic.write(value);
            break;
        case 0x61:
            s.portB.write(value);
            speakerChanged(false);
            break;
        case 0x42:
            if (s.timer2.writeData(value)) speakerChanged(true);
            break;
        case 0x43:
            s.timer2.writeMode(value);
            break;
        case 0x201:
            // Starting the timers is part of polling the game port.
            s.gamePort.startTimers(s.host.joystick(s.now));
            return;
        default:
            break;
    }
    if (top && port != 0x20) progress();
}

void Pc::speakerChanged(bool divisorLoaded) {
    State& s = *state_;
    const bool on = s.portB.speakerOn();
    const std::uint16_t divisor = s.timer2.divisor();
    // Every divisor loaded while the speaker sounds goes to the host, even a
    // repeat: the first one after the gate opens replaces the stale divisor
    // at that instant, and the host must see which load that is.
    const bool repeat =
        !(on && divisorLoaded) && on == s.speakerWasOn && (divisor == s.speakerDivisor || !on);
    if (repeat) {
        s.speakerDivisor = divisor;
        return;
    }
    s.speakerWasOn = on;
    s.speakerDivisor = divisor;
    s.host.speaker(s.now, on, divisor);
}

// --- video BIOS ----------------------------------------------------------

void Pc::setVideoMode(std::uint8_t mode) {
    State& s = *state_;
    CallScope scope(s.depth);
    if (scope.outermost()) safePoint();
    s.mode = mode;
    s.video.fill(0);  // the BIOS clears the screen on a mode set
    progress();
    presentDisplay();
}

std::uint8_t Pc::videoMode() const { return state_->mode; }

void Pc::setDacBlock(int first, int count, const std::uint8_t* triples) {
    State& s = *state_;
    CallScope scope(s.depth);
    if (scope.outermost()) safePoint();
    if (first < 0 || count <= 0 || first >= 256) return;
    count = std::min(count, 256 - first);
    for (int i = 0; i < count * 3; ++i)
        s.dac[static_cast<std::size_t>(first * 3 + i)] = triples[i] & 0x3F;
    progress();
    presentDisplay();
}

const DacTable& Pc::dac() const { return state_->dac; }
VideoMemory& Pc::videoMemory() { return state_->video; }

void Pc::writeVideoMemory(std::size_t offset, const std::uint8_t* source, std::size_t count) {
    State& s = *state_;
    CallScope scope(s.depth);
    if (scope.outermost()) safePoint();
    if (offset < kVideoMemoryBytes) {
        count = std::min(count, kVideoMemoryBytes - offset);
        if (source != s.video.data() + offset)
            std::copy(source, source + count, s.video.data() + offset);
        advance(kMicrosPerScreenCopy * count / kVideoMemoryBytes);
    }
    progress();
    presentDisplay();
}

void Pc::presentDisplay() {
    State& s = *state_;
    const std::uint8_t* shown = s.mode == 0x13 ? s.video.data() : s.blank.data();
    s.host.present(s.now, shown, s.dac.data());
}

// --- interrupts ----------------------------------------------------------

Pc::InterruptHandler Pc::getVector(std::uint8_t number) const {
    auto it = state_->vectors.find(number);
    return it == state_->vectors.end() ? InterruptHandler{} : it->second;
}

void Pc::setVector(std::uint8_t number, InterruptHandler handler) {
    State& s = *state_;
    if (number == 0x09) {
        const bool wasHooked = s.vectors[0x09].target<BiosKeyboardVector>() == nullptr;
        const bool hooked = handler.target<BiosKeyboardVector>() == nullptr;
        if (hooked != wasHooked) s.host.keyboardHooked(hooked);
    }
    s.vectors[number] = std::move(handler);
}

void Pc::disableInterrupts() { state_->interruptsOn = false; }

void Pc::enableInterrupts() {
    State& s = *state_;
    s.interruptsOn = true;
    CallScope scope(s.depth);
    if (scope.outermost()) safePoint();  // a pending keyboard interrupt is served now
}

bool Pc::interruptsEnabled() const { return state_->interruptsOn; }

std::uint8_t& Pc::biosKeyboardFlags() { return state_->bios.flags(); }
std::uint8_t Pc::layoutCharacter() const { return state_->layoutCharacter; }
unsigned Pc::keyboardAcknowledgePulses() const { return state_->portB.acknowledgePulses(); }
unsigned Pc::endOfInterrupts() const { return state_->pic.endOfInterrupts(); }

// --- DOS and C library ---------------------------------------------------

std::int32_t Pc::time() {
    State& s = *state_;
    CallScope scope(s.depth);
    if (scope.outermost()) safePoint();
    // DOS's time_t is 32 bits: the low 32 bits of the sum, which wraps
    // rather than overflows whatever start the clock was given.
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(s.host.epochSeconds()) +
                                     s.now / 1000000);
}

void Pc::delay(unsigned milliseconds) {
    State& s = *state_;
    CallScope scope(s.depth);
    if (!scope.outermost()) return;
    safePoint();
    progress();
    std::uint64_t left = static_cast<std::uint64_t>(milliseconds) * 1000;
    while (left > 0) {
        const std::uint64_t step = std::min(left, kWaitSliceMicros);
        advance(step);
        left -= step;
        safePoint();
    }
}

void Pc::sleep(unsigned seconds) { delay(seconds * 1000u); }

bool Pc::kbhit() {
    State& s = *state_;
    CallScope scope(s.depth);
    if (!scope.outermost()) return s.pendingExtendedScan.has_value() || !s.bios.empty();
    safePoint();
    bool waiting = s.pendingExtendedScan.has_value() || !s.bios.empty();
    if (!waiting && pollAgain(static_cast<int>(Poll::keyWaiting), 0, kReadsOfALoop)) {
        waitForInput(kPollWaitMicros);
        waiting = s.pendingExtendedScan.has_value() || !s.bios.empty();
        if (!waiting) stillPolling(static_cast<int>(Poll::keyWaiting), 0, kReadsOfALoop);
    }
    if (waiting) progress();
    return waiting;
}

int Pc::getch() {
    State& s = *state_;
    CallScope scope(s.depth);
    safePoint();
    progress();
    if (s.pendingExtendedScan) {
        const int scan = *s.pendingExtendedScan;
        s.pendingExtendedScan.reset();
        return scan;
    }
    while (s.bios.empty()) waitForInput(kPollWaitMicros);
    const std::uint16_t w = s.bios.pop();
    const std::uint8_t ch = w & 0xFF;
    if (ch == 0 || ch == 0xE0) {
        s.pendingExtendedScan = static_cast<std::uint8_t>(w >> 8);
        return 0;
    }
    return ch;
}

void Pc::srand(unsigned seed) { state_->randState = seed; }

int Pc::rand() {
    // The classic C library generator: 15 bits from a 32-bit linear
    // congruential sequence.
    std::uint32_t& r = state_->randState;
    r = r * 1103515245u + 12345u;
    return static_cast<int>((r / 65536u) % 32768u);
}

}  // namespace zarkon
