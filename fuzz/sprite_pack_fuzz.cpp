// zarkon.dat as it may be found: any length, any bytes, read from the game
// directory as the game reads it. The file's bytes arrive in a heap block of
// exactly their size, so a read past the end of a short or cut file is a
// sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "session/sprite_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarkon;
    static auto* files = new fuzzing::MemoryDirectory;
    files->clear();
    files->put("zarkon.dat", std::span<const std::uint8_t>(data, size));

    SpritePack pack;
    std::memset(&pack, 0xA5, sizeof pack);
    const SpritePack before = pack;
    std::string error;
    const bool loaded = loadSpritePack(*files, pack, error);

    if (size < kSpritePackFileBytes) {
        // Refused with a message that names the file, and the pack in use stays.
        FUZZ_CHECK(!loaded);
        FUZZ_CHECK(error.find("zarkon.dat") != std::string::npos);
        FUZZ_CHECK(error.find(std::to_string(size)) != std::string::npos);
        FUZZ_CHECK(std::memcmp(&pack, &before, sizeof pack) == 0);
        return 0;
    }
    if (size > kSpritePackFileLimit) {
        // Far too large to be the game's pack: refused as the directory
        // found it, naming the file, and the pack in use stays.
        FUZZ_CHECK(!loaded);
        FUZZ_CHECK(error.starts_with("zarkon.dat "));
        FUZZ_CHECK(std::memcmp(&pack, &before, sizeof pack) == 0);
        return 0;
    }
    FUZZ_CHECK(loaded);
    // Corners of the layout: the first words are the ship headings in turn,
    // the last word is the Star's last pixel, and only low bytes count.
    FUZZ_CHECK(pack.shipImages[0][0] == data[0]);
    FUZZ_CHECK(pack.shipImages[7][0] == data[14]);
    FUZZ_CHECK(pack.bigRockImages[0][0] == data[1296]);
    FUZZ_CHECK(pack.shieldFlashImage[0] == data[6000]);
    FUZZ_CHECK(pack.bigRockBurstImages[0][0] == data[6242]);
    FUZZ_CHECK(pack.batteryImage[0] == data[11042]);
    FUZZ_CHECK(pack.starImage[24] == data[kSpritePackFileBytes - 2]);
    return 0;
}
