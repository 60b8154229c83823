/*
 * Two threads share one mutex and one condition variable here. runFrame, on the front end's
 * thread, merges the input, raises the granted time and sleeps; takeInput, on the program's
 * thread, stops once its clock reaches that time, copies the screen and wakes runFrame. The
 * picture is then drawn from the copies, not from video memory the program writes to.
 */
#include "platform/libretro/core_host.h"

#include <algorithm>
#include <cstring>

#include "platform/host_common/display.h"
#include "platform/host_common/overlay_picture.h"

namespace zarkon {

CoreHost::CoreHost(std::int64_t epochSeconds, KeyBindings keys)
    : epoch_(epochSeconds), keyboard_(std::move(keys)), picture_(kDisplayPixels, 0) {}

void CoreHost::keyEvent(bool down, unsigned retroKey, std::uint32_t character, bool shift) {
    std::lock_guard lock(mutex_);
    if (down)
        keyboard_.keyDown(retroKey, layoutCharacter(character, shift), keyCodes_, keyCharacters_);
    else
        keyboard_.keyUp(retroKey, keyCodes_);
    // keyUp adds codes without characters; the padding keeps both lists equally long for merge,
    // which pairs them by index.
    keyCharacters_.resize(keyCodes_.size(), 0);
}

void CoreHost::runFrame(const StickReading& pad) {
    std::unique_lock lock(mutex_);
    if (ended_) {
        sound_.fill(0);
        return;
    }
    // The frame's input is the program's at its first safe point from the
    // frame's start on.
    const bool stickReadLately =
        stickReadAt_ && programNow_ - *stickReadAt_ < kStickReadLatelyMicros;
    pads_.update(pad, padUse(stickReadLately, keyboardHooked_), padCodes_);
    pad_ = pad;
    merge(fromKeyboard, keyCodes_, keyCharacters_);
    merge(fromPad, padCodes_, {});
    keyCodes_.clear();
    keyCharacters_.clear();
    padCodes_.clear();

    granted_ = coreFrameEndMicros(++frame_);
    // Cleared before the wait, or the flag left from the last frame would satisfy it at once.
    // ended_ is in the condition too, because a finished program no longer sets waiting_.
    waiting_ = false;
    turn_.notify_all();
    turn_.wait(lock, [&] { return waiting_ || ended_; });

    makePicture();
    std::array<std::int16_t, kCoreSamplesPerFrame> mono{};
    synth_.render(mono.data(), mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) sound_[2 * i] = sound_[2 * i + 1] = mono[i];
}

void CoreHost::merge(Source source, const std::vector<std::uint8_t>& codes,
                     const std::vector<std::uint8_t>& characters) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const bool extended = codes[i] == kExtendedPrefix;
        if (extended && ++i == codes.size()) break;
        const std::uint8_t code = codes[i];
        const bool release = (code & kBreakBit) != 0;
        // Prefixed keys have slots of their own: make code 0x48 is slot 72, or 328 with the
        // prefix. If the keyboard holds a key (1) and the pad joins (3), nothing is sent, nor when
        // the keyboard lets go (2); the pad's release leaves 0 and sends the break code. A sole
        // holder's repeats still pass.
        std::uint8_t& held = heldBy_[(code & ~kBreakBit) + (extended ? 256 : 0)];
        const std::uint8_t others = held & ~source;
        held = release ? held & ~source : held | source;
        if (others != 0) continue;  // the other holds it: no change the PC would see
        if (extended) {
            dueCodes_.push_back(kExtendedPrefix);
            dueCharacters_.push_back(0);
        }
        dueCodes_.push_back(code);
        dueCharacters_.push_back(i < characters.size() ? characters[i] : 0);
    }
}

bool CoreHost::ended() {
    std::lock_guard lock(mutex_);
    return ended_;
}

void CoreHost::close() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    turn_.notify_all();
}

void CoreHost::programEnded() {
    std::lock_guard lock(mutex_);
    // The last copy is made while the pointers from present are still valid; ended_ then frees a
    // runFrame waiting for this frame.
    keepPicture();
    ended_ = true;
    turn_.notify_all();
}

void CoreHost::takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                         std::vector<std::uint8_t>& characters) {
    std::unique_lock lock(mutex_);
    programNow_ = nowMicros;
    // At or past the frame's end the frame is done: the front end shows it
    // and comes back with the next (a program that ran past several frames
    // waits through each of them here, taking their input at once).
    while (nowMicros >= granted_ && !closing_) {
        // Copied before the turn is handed back, since runFrame draws as soon as it wakes.
        keepPicture();
        waiting_ = true;
        turn_.notify_all();
        turn_.wait(lock, [&] { return !waiting_ || closing_; });
    }
    // After close the program leaves by this exception even if its granted time has not run out;
    // unwinding releases the lock.
    if (closing_) throw ProgramExit{};
    characters.resize(scanCodes.size(), 0);
    scanCodes.insert(scanCodes.end(), dueCodes_.begin(), dueCodes_.end());
    characters.insert(characters.end(), dueCharacters_.begin(), dueCharacters_.end());
    dueCodes_.clear();
    dueCharacters_.clear();
}

std::uint64_t CoreHost::nextInputMicros(std::uint64_t nowMicros) {
    // The division can land on a frame that is already over, so the loop steps on: 14286 gives
    // frame 1, which ends at exactly 14286, hence frame 2 and 28572. The result is later than
    // nowMicros.
    std::uint64_t frame = nowMicros * kCoreFramesPerSecond / 1'000'000;
    while (coreFrameEndMicros(frame) <= nowMicros) ++frame;
    return coreFrameEndMicros(frame);
}

void CoreHost::present(std::uint64_t, const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    std::lock_guard lock(mutex_);
    videoMemory_ = videoMemory;
    dac_ = dac;
}

void CoreHost::speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) {
    synth_.change(nowMicros, on, divisor);
}

JoystickState CoreHost::joystick(std::uint64_t nowMicros) {
    std::lock_guard lock(mutex_);
    stickReadAt_ = nowMicros;
    return stickFromReading(pad_);
}

void CoreHost::keyboardHooked(bool hooked) {
    std::lock_guard lock(mutex_);
    keyboardHooked_ = hooked;
}

void CoreHost::keepPicture() {
    if (!videoMemory_ || !dac_) return;  // black until the PC first shows something
    std::memcpy(keptVideo_.data(), videoMemory_, keptVideo_.size());
    std::memcpy(keptDac_.data(), dac_, keptDac_.size());
}

void CoreHost::makePicture() {
    const std::uint8_t* video = keptVideo_.data();
    const std::uint8_t* dac = keptDac_.data();
    VideoMemory captionVideo;
    DacTable captionDac;
    // The pad's letters, while they are open, over the picture.
    if (const auto letter = pads_.letter()) {
        const char text[] = {'<', ' ', *letter, ' ', '>', '\0'};
        composeCaption(video, dac, text, captionVideo, captionDac);
        video = captionVideo.data();
        dac = captionDac.data();
    }
    for (std::size_t i = 0; i < kDisplayPixels; ++i) {
        // Each colour takes three DAC bytes, red first: pixel value 5 reads bytes 15 to 17.
        const std::uint8_t* rgb = dac + 3 * video[i];
        picture_[i] = static_cast<std::uint32_t>(dacTo8Bits(rgb[0])) << 16 |
                      static_cast<std::uint32_t>(dacTo8Bits(rgb[1])) << 8 | dacTo8Bits(rgb[2]);
    }
}

}  // namespace zarkon
