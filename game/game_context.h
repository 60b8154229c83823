// What every step of the frame loop works on: the World, the Machine (the PC
// and everything built on it), and the source of random numbers.
#pragma once

#include "game/world.h"
#include "session/machine.h"

namespace zarkon {

// The game's own random numbers: the PC's C library rand.
class PcRandom : public RandomSource {
public:
    explicit PcRandom(Pc& pc) : pc_(pc) {}
    int rand() override { return pc_.rand(); }

private:
    Pc& pc_;
};

struct GameContext {
    World& world;
    Machine& machine;
    RandomSource& random;
};

}  // namespace zarkon
