/*
 * Turns a key into the set-1 bytes for its press or release, appended to the caller's vector
 * behind what it already holds.
 */
#include "platform/host_common/key_table.h"

namespace zarkon {

void appendMake(Set1Key key, std::vector<std::uint8_t>& out) {
    if (key.extended) out.push_back(kExtendedPrefix);
    out.push_back(key.make);
}

void appendBreak(Set1Key key, std::vector<std::uint8_t>& out) {
    if (key.extended) out.push_back(kExtendedPrefix);
    // ArrowUp, 0x48 and extended, goes out as 0xE0 0xC8.
    out.push_back(static_cast<std::uint8_t>(key.make | kBreakBit));
}

void appendScanCodes(Set1Key key, bool release, std::vector<std::uint8_t>& out) {
    if (release) {
        appendBreak(key, out);
    } else {
        appendMake(key, out);
    }
}

}  // namespace zarkon
