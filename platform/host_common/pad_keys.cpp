/*
 * Turns controller readings into scan codes. update() merges the stick into the direction buttons,
 * lists the keys the pad should hold under the use in force, and has setHeld() send only what
 * differs from held_. While the letters are open no key is held, and presses step through kLetters
 * or type instead. last_ holds the previous reading, from which new presses are told, and spent_
 * marks buttons that must be let go before they count; holdWhilePaused() keeps both current
 * without sending anything.
 */
#include "platform/host_common/pad_keys.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zarkon {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// The stick counts as a direction past half way and lets go below a quarter.
constexpr int kStickPress = 16384;
constexpr int kStickLetGo = 8192;

// The result is not checked, so name must be one that kPcKeys lists.
Set1Key key(std::string_view name) { return *pcKey(name); }

void followAxis(std::int16_t value, bool& negative, bool& positive) {
    // The limit depends on the state before: at -12000 a stick already held left stays left, but
    // one coming from the middle is not left yet. This keeps a stick near one limit from
    // flickering.
    negative = negative ? value < -kStickLetGo : value <= -kStickPress;
    positive = positive ? value > kStickLetGo : value >= kStickPress;
}

constexpr bool StickReading::*kButtons[] = {
    &StickReading::up,      &StickReading::down,         &StickReading::left,
    &StickReading::right,   &StickReading::button1,      &StickReading::button2,
    &StickReading::buttonX, &StickReading::buttonY,      &StickReading::start,
    &StickReading::back,    &StickReading::shoulderLeft, &StickReading::shoulderRight};

}  // namespace

PadUse padUse(bool stickReadLately, bool keyboardHooked) {
    if (stickReadLately) return PadUse::stick;
    return keyboardHooked ? PadUse::play : PadUse::menus;
}

void PadKeys::setHeld(const std::vector<Set1Key>& wanted, std::vector<std::uint8_t>& out) {
    // Breaks go out before makes. Both loops compare with the old held_, so it is replaced only
    // after them.
    for (const Set1Key& k : held_)
        if (std::find(wanted.begin(), wanted.end(), k) == wanted.end()) appendBreak(k, out);
    for (const Set1Key& k : wanted)
        if (std::find(held_.begin(), held_.end(), k) == held_.end()) appendMake(k, out);
    held_ = wanted;
}

void PadKeys::releaseAll(std::vector<std::uint8_t>& out) { setHeld({}, out); }

void PadKeys::typeLetter(std::vector<std::uint8_t>& out) const {
    const char c = kLetters[static_cast<std::size_t>(letter_)];
    const bool digit = c >= '0' && c <= '9';
    const std::string name = digit ? std::string("Digit") + c : std::string("Key") + c;
    const Set1Key k = key(name);
    // Capitals, as the letters show them: with Shift held, as a player types them.
    if (!digit) appendMake(key("ShiftLeft"), out);
    // Make and break go out together, so a typed letter never enters held_.
    appendMake(k, out);
    appendBreak(k, out);
    if (!digit) appendBreak(key("ShiftLeft"), out);
}

StickReading PadKeys::withStick(const std::optional<StickReading>& reading) {
    // Without a pad a default reading goes through the same steps.
    const StickReading r = reading.value_or(StickReading{});
    followAxis(r.x, stickLeft_, stickRight_);
    followAxis(r.y, stickUp_, stickDown_);
    StickReading now = r;
    now.up = r.up || stickUp_;
    now.down = r.down || stickDown_;
    now.left = r.left || stickLeft_;
    now.right = r.right || stickRight_;
    return now;
}

void PadKeys::update(const std::optional<StickReading>& reading, PadUse use,
                     std::vector<std::uint8_t>& out) {
    const StickReading now = withStick(reading);
    auto wentDown = [&](bool StickReading::*b) { return now.*b && !(last_.*b); };
    for (auto b : kButtons) {
        // On the first update lastUse_ is empty, so nothing is marked spent.
        if (lastUse_ && *lastUse_ != use && now.*b) spent_.*b = true;
        if (!(now.*b)) spent_.*b = false;
    }
    lastUse_ = use;

    if (use != PadUse::menus) lettersOpen_ = false;
    std::vector<Set1Key> wanted;
    auto want = [&](bool StickReading::*b, std::string_view name) {
        if (!(now.*b) || spent_.*b) return;
        const Set1Key k = key(name);
        // In the menus button1 and start both ask for Enter. Listed once, it gets one make, and
        // its break only when neither asks for it any more.
        if (std::find(wanted.begin(), wanted.end(), k) == wanted.end()) wanted.push_back(k);
    };
    if (lettersOpen_) {
        const int count = static_cast<int>(kLetters.size());
        // Adding count - 1 steps back without going negative: from A, (0 + 35) % 36 = 35, the 9.
        if (wentDown(&StickReading::up) || wentDown(&StickReading::left))
            letter_ = (letter_ + count - 1) % count;
        if (wentDown(&StickReading::down) || wentDown(&StickReading::right))
            letter_ = (letter_ + 1) % count;
        // Keys still down from the update that opened the letters are released here, ahead of any
        // typed bytes.
        setHeld({}, out);
        if (wentDown(&StickReading::button1)) typeLetter(out);
        if (wentDown(&StickReading::button2) || wentDown(&StickReading::buttonY))
            lettersOpen_ = false;
        // Needed before this early return too, or a held button would count as a new press on
        // every update.
        last_ = now;
        return;
    }
    if (use != PadUse::stick) {
        want(&StickReading::up, "ArrowUp");
        want(&StickReading::down, "ArrowDown");
        want(&StickReading::left, "ArrowLeft");
        want(&StickReading::right, "ArrowRight");
    }
    if (use == PadUse::menus) {
        want(&StickReading::button1, "Enter");
        want(&StickReading::button2, "Escape");
        want(&StickReading::shoulderLeft, "F9");
        want(&StickReading::shoulderRight, "F10");
    } else if (use == PadUse::play) {
        want(&StickReading::button1, "Space");
        want(&StickReading::button2, "ControlLeft");
    }
    want(&StickReading::start, "Enter");
    want(&StickReading::back, "Escape");
    setHeld(wanted, out);
    // Comes after the letters branch, so the press that opens them cannot close them in the same
    // update.
    if (use == PadUse::menus && wentDown(&StickReading::buttonY)) lettersOpen_ = true;
    last_ = now;
}

std::optional<char> PadKeys::letter() const {
    if (!lettersOpen_) return std::nullopt;
    return kLetters[static_cast<std::size_t>(letter_)];
}

bool PadKeys::holdWhilePaused(const std::optional<StickReading>& reading) {
    const StickReading now = withStick(reading);
    bool any = false;
    for (auto b : kButtons) {
        if (now.*b && !(last_.*b)) any = true;
        // held_ is left alone: keys down at the pause get their breaks from the next update() or
        // releaseAll().
        spent_.*b = now.*b;
    }
    last_ = now;
    return any;
}

}  // namespace zarkon
