// The machine rig (tests/support/machine_rig.h) for driving the menus and
// screens with scheduled keys. Each rig has its own game directory with two small
// fonts made here, so that every glyph's pixels are known to the tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_common/key_table.h"
#include "tests/support/faulty_directory.h"
#include "tests/support/file_bytes.h"
#include "tests/support/machine_rig.h"

namespace zarkon::testing {

inline constexpr std::uint64_t kMs = 1000;

// Set-1 make codes, by their names in the key table.
constexpr std::uint8_t makeCode(std::string_view name) { return pcKey(name)->make; }
inline constexpr std::uint8_t kScanEscape = makeCode("Escape");
inline constexpr std::uint8_t kScanBackspace = makeCode("Backspace");
inline constexpr std::uint8_t kScanEnter = makeCode("Enter");
inline constexpr std::uint8_t kScanCtrl = makeCode("ControlLeft");
inline constexpr std::uint8_t kScanLeftShift = makeCode("ShiftLeft");
inline constexpr std::uint8_t kScanF9 = makeCode("F9");
inline constexpr std::uint8_t kScanF10 = makeCode("F10");
inline constexpr std::uint8_t kScanUp = makeCode("ArrowUp");      // grey key, after 0xE0
inline constexpr std::uint8_t kScanDown = makeCode("ArrowDown");  // grey key, after 0xE0
inline constexpr std::uint8_t kBreak = kBreakBit;

inline std::uint8_t letterScanCode(char letter) {
    const char lower = static_cast<char>(letter | 0x20);
    if (lower >= 'a' && lower <= 'z') {
        const char name[] = {'K', 'e', 'y', static_cast<char>(lower - 'a' + 'A'), 0};
        if (const auto key = pcKey(name)) return key->make;
    }
    ADD_FAILURE() << "no scan code for " << letter;
    return 0;
}

// Font metrics of the two test fonts: every glyph stands on the baseline,
// its top row fully inked, so glyph heights and widths are known.
struct TestFontShape {
    std::uint8_t height;
    std::uint8_t lineHeight;
};
inline constexpr TestFontShape kTitleFontShape{9, 12};  // 1.zkn
inline constexpr TestFontShape kBodyFontShape{7, 10};   // 2.zkn

inline std::vector<std::uint8_t> makeTestFont(TestFontShape shape) {
    std::vector<std::uint8_t> font(kFontHeaderBytes, 0);
    font[3] = 3;  // space width
    font[4] = shape.lineHeight;
    font[5] = 1;  // gap between glyphs
    std::vector<std::uint8_t> bitmap;
    for (int c = 33; c < 127; ++c) {
        const int width = 3 + c % 3;
        font[6 + c] = static_cast<std::uint8_t>(width);
        font[262 + c] = shape.height;
        font[518 + c] = shape.height;
        font[774 + 2 * c] = static_cast<std::uint8_t>(bitmap.size() & 0xFF);
        font[775 + 2 * c] = static_cast<std::uint8_t>(bitmap.size() >> 8);
        const int mask = (1 << width) - 1;
        bitmap.push_back(static_cast<std::uint8_t>(mask));
        // The other rows differ from code to code, so that two texts of the
        // same length do not look alike.
        for (int r = 1; r < shape.height; ++r)
            bitmap.push_back(static_cast<std::uint8_t>(((c * 37 + r * 11) ^ (c >> 2) ^ r) & mask));
    }
    font[1286] = static_cast<std::uint8_t>(bitmap.size() & 0xFF);
    font[1287] = static_cast<std::uint8_t>(bitmap.size() >> 8);
    font.insert(font.end(), bitmap.begin(), bitmap.end());
    return font;
}

class ScreenRig : public MachineRig<TestDirectory> {
public:
    ScreenRig() {
        writeBytes(scratch.path() / "1.zkn", makeTestFont(kTitleFontShape));
        writeBytes(scratch.path() / "2.zkn", makeTestFont(kBodyFontShape));
        machine.kit.setGraphicsMode();
        machine.kit.setDrawTarget(machine.drawBuffer);
        // A backdrop that is neither black nor any colour the screens draw in.
        machine.backgroundBuffer.fill(77);
        for (int i = 0; i < 768; ++i) machine.masterPalette[i] = static_cast<std::uint8_t>(i % 64);
        machine.sprites.shipImages[0].fill(40);
        machine.sprites.batteryImage.fill(41);
        machine.sprites.starImage.fill(42);
        // Past the screen's end: a stuck screen fails the test instead of
        // hanging it.
        host.quitAtMicros = 120'000 * kMs;
    }

    // --- keys ----------------------------------------------------------
    void tap(std::uint64_t atMs, std::uint8_t make) {
        host.pushKeys(atMs * kMs, {make});
        host.pushKeys((atMs + 30) * kMs, {static_cast<std::uint8_t>(make | kBreak)});
    }
    void tapGrey(std::uint64_t atMs, std::uint8_t make) {
        host.pushKeys(atMs * kMs, {0xE0, make});
        host.pushKeys((atMs + 30) * kMs, {0xE0, static_cast<std::uint8_t>(make | kBreak)});
    }
    // The keys of the menus, one every `stepMs` from `atMs`; returns the time
    // after the last.
    enum class Key { up, down, enter, escape, f9, f10 };
    std::uint64_t press(std::uint64_t atMs, const std::vector<Key>& keys, std::uint64_t stepMs) {
        for (Key key : keys) {
            switch (key) {
                case Key::up:
                    tapGrey(atMs, kScanUp);
                    break;
                case Key::down:
                    tapGrey(atMs, kScanDown);
                    break;
                case Key::enter:
                    tap(atMs, kScanEnter);
                    break;
                case Key::escape:
                    tap(atMs, kScanEscape);
                    break;
                case Key::f9:
                    tap(atMs, kScanF9);
                    break;
                case Key::f10:
                    tap(atMs, kScanF10);
                    break;
            }
            atMs += stepMs;
        }
        return atMs;
    }
    // Letters, capitals with Shift; one key every `stepMs`.
    void type(std::uint64_t atMs, std::string_view text, std::uint64_t stepMs = 100) {
        for (char ch : text) {
            const std::uint8_t make = letterScanCode(ch);
            const bool capital = ch >= 'A' && ch <= 'Z';
            if (capital) host.pushKeys(atMs * kMs, {kScanLeftShift});
            tap(atMs + 5, make);
            if (capital) host.pushKeys((atMs + 40) * kMs, {kScanLeftShift | kBreak});
            atMs += stepMs;
        }
    }
    void ctrlEnter(std::uint64_t atMs) {
        host.pushKeys(atMs * kMs, {kScanCtrl});
        tap(atMs + 5, kScanEnter);
        host.pushKeys((atMs + 40) * kMs, {kScanCtrl | kBreak});
    }
    // Ends the run (ProgramExit) at this time.
    void quitAt(std::uint64_t atMs) { host.quitAtMicros = atMs * kMs; }
    std::uint64_t nowMs() { return pc.nowMicros() / kMs; }

    // --- files ---------------------------------------------------------
    void putFile(std::string_view name, const std::vector<std::uint8_t>& bytes) {
        writeBytes(scratch.path() / std::string(name), bytes);
    }
    std::optional<std::vector<std::uint8_t>> file(std::string_view name) {
        return readBytes(scratch.path() / std::string(name));
    }

    // --- pictures ------------------------------------------------------
    // What a text looks like on its own, drawn with a game font on black.
    ScreenBuffer textAlone(std::string_view fontFile, std::int16_t x, std::int16_t y,
                           std::string_view text, std::int16_t colour) {
        ScreenBuffer picture{};
        FrameBufferKit referenceKit(pc);
        referenceKit.setDrawTarget(picture);
        TextRenderer referenceText(referenceKit);
        referenceText.loadFont(files, fontFile);
        referenceText.setTextColour(colour);
        referenceText.setTextPosition(x, y);
        referenceText.drawText(text);
        return picture;
    }
};

inline std::uint8_t pixelAt(const ScreenBuffer& buffer, int x, int y) {
    return buffer[static_cast<std::size_t>(y * kScreenWidth + x)];
}

// Pixels in [x0, x1) x [y0, y1) where two pictures differ; the first few
// are named in the failure message.
inline ::testing::AssertionResult sameRegion(const ScreenBuffer& actual,
                                             const ScreenBuffer& expected, int x0, int y0, int x1,
                                             int y1) {
    int differing = 0;
    std::string first;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixelAt(actual, x, y) != pixelAt(expected, x, y)) {
                if (++differing <= 3)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                             std::to_string(pixelAt(actual, x, y)) + " not " +
                             std::to_string(pixelAt(expected, x, y)) + ";";
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ:" << first;
}

// `picture` laid over `into` wherever it is not 0.
inline void overlay(ScreenBuffer& into, const ScreenBuffer& picture) {
    for (std::size_t i = 0; i < into.size(); ++i)
        if (picture[i] != 0) into[i] = picture[i];
}

// Pixels of one colour in a row, from x0 to x1 inclusive.
inline int countInRow(const ScreenBuffer& buffer, int y, int x0, int x1, std::uint8_t colour) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += pixelAt(buffer, x, y) == colour;
    return n;
}

}  // namespace zarkon::testing
