#include "input/key_codes.h"

namespace zarkon {

int readKeyCode(Pc& pc) {
    int code = pc.getch();
    if (code == 0) code = pc.getch() * 256;
    return code;
}

void waitForAnyKey(Pc& pc) {
    while (!pc.kbhit()) {
    }
    // The whole key, so that the scan code of an arrow or function key is
    // not left behind for the screen that comes next.
    readKeyCode(pc);
}

void discardWaitingKeys(Pc& pc) {
    while (pc.kbhit()) readKeyCode(pc);
}

}  // namespace zarkon
