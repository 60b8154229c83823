// The game's LZW decoder, step for step (prefix/suffix tables of 4097
// entries, a new entry for every code after the first following a clear, the
// width growing as soon as the next slot reaches 2^width, no entry once the
// table is full), to check that the encoder's width switching agrees with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zarkon::testing {

// The pixels of a packed code stream, or nothing when the stream ends
// before its end code or holds more than `limit` pixels.
inline std::optional<std::vector<std::uint8_t>> decodeLikeTheGame(std::span<const std::uint8_t> codes,
                                                                   int minimumCodeSize,
                                                                   std::size_t limit = 1 << 20) {
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    std::vector<std::uint8_t> suffix(4097, 0);
    std::vector<std::uint16_t> prefix(4097, 0);
    std::vector<std::uint8_t> stack;
    std::vector<std::uint8_t> out;
    int codeSize = minimumCodeSize + 1;
    int topSlot = 1 << codeSize;
    int slot = firstFree;
    int oldCode = 0, firstChar = 0;

    std::size_t bitAt = 0;
    auto readCode = [&]() -> std::optional<int> {
        if (bitAt + codeSize > codes.size() * 8) return std::nullopt;
        int code = 0;
        for (int b = 0; b < codeSize; ++b, ++bitAt) {
            code |= ((codes[bitAt / 8] >> (bitAt % 8)) & 1) << b;
        }
        return code;
    };

    for (;;) {
        auto read = readCode();
        if (!read) return std::nullopt;
        int code = *read;
        if (code == endCode) break;
        if (code == clearCode) {
            codeSize = minimumCodeSize + 1;
            slot = firstFree;
            topSlot = 1 << codeSize;
            do {
                read = readCode();
                if (!read) return std::nullopt;
                code = *read;
            } while (code == clearCode);
            if (code == endCode) break;
            if (code >= slot) code = 0;
            oldCode = firstChar = code;
            out.push_back(static_cast<std::uint8_t>(code));
            continue;
        }
        int cur = code;
        if (code >= slot) {
            cur = oldCode;
            stack.push_back(static_cast<std::uint8_t>(firstChar));
        }
        while (cur >= firstFree) {
            stack.push_back(suffix[cur]);
            cur = prefix[cur];
        }
        stack.push_back(static_cast<std::uint8_t>(cur));
        if (slot < topSlot) {
            firstChar = cur;
            suffix[slot] = static_cast<std::uint8_t>(cur);
            prefix[slot] = static_cast<std::uint16_t>(oldCode);
            ++slot;
            oldCode = code;
        }
        if (slot >= topSlot && codeSize < 12) {
            topSlot *= 2;
            ++codeSize;
        }
        while (!stack.empty()) {
            out.push_back(stack.back());
            stack.pop_back();
        }
        if (out.size() > limit) return std::nullopt;
    }
    return out;
}

}  // namespace zarkon::testing
