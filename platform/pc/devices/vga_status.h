// The VGA input status register (0x3DA). Bit 3 is high during the vertical
// retrace, which comes 70 times a second of emulated time.
#pragma once

#include <cstdint>

namespace zarkon {

class VgaStatus {
public:
    static constexpr std::uint64_t kRefreshHz = 70;
    // Share of each refresh spent in vertical retrace, in millionths.
    static constexpr std::uint64_t kRetraceShare = 45000;

    static bool inRetrace(std::uint64_t micros) { return phase(micros) < kRetraceShare; }
    static std::uint8_t read(std::uint64_t micros) { return inRetrace(micros) ? 0x09 : 0x01; }

    // The first emulated time after `micros` at which bit 3 changes.
    static std::uint64_t nextEdge(std::uint64_t micros) {
        const std::uint64_t p = phase(micros);
        const std::uint64_t boundary = p < kRetraceShare ? kRetraceShare : 1000000;
        return micros + (boundary - p + kRefreshHz - 1) / kRefreshHz;
    }

private:
    // Position within the current refresh, in millionths of a refresh.
    static std::uint64_t phase(std::uint64_t micros) { return (micros * kRefreshHz) % 1000000; }
};

}  // namespace zarkon
