/*
 * Runs palette fades and rotations on a PC with virtual time and compares the DAC bytes with
 * worked values. A fade scales each byte as (level * value) >> 5, with levels 0 to 31. The
 * recording host collects the images shown on the way, so a test can check the single steps as
 * well as the final table.
 */
#include "gfx/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/pc/devices/vga_status.h"
#include "tests/gfx/gfx_test_support.h"

namespace zarkon {
namespace {

// Keeps every DAC image the PC showed, one per palette load.
class DacRecordingHost : public testing::TestHost {
public:
    std::vector<DacTable> dacs;
    // An image equal to the one before it is not stored, so the list counts changes and not calls.
    // Tests that count levels therefore need a palette in which neighbouring levels differ.
    void present(std::uint64_t now, const std::uint8_t* video, const std::uint8_t* dac) override {
        TestHost::present(now, video, dac);
        DacTable d{};
        std::copy(dac, dac + kDacBytes, d.begin());
        if (dacs.empty() || dacs.back() != d) dacs.push_back(d);
    }
};

// Members are built in this order and destroyed in reverse. The PC is given the host and files,
// the kit the PC and the fader the kit, so keep each one below what it uses.
struct FaderRig {
    DacRecordingHost host;
    testing::MemoryDirectory files;
    Pc pc{host, files};
    FrameBufferKit kit{pc};
    PaletteFader fader{kit};
};

Palette rampPalette() {
    Palette p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i % 64);
    p[30] = 63;
    p[31] = 32;
    p[32] = 1;
    return p;
}

bool allBlack(const DacTable& d) {
    return std::all_of(d.begin(), d.end(), [](std::uint8_t v) { return v == 0; });
}

// Level 31 is the last step, so the screen ends slightly darker than the palette: 63 gives 31 * 63
// >> 5 = 61, 32 gives 31, and 1 gives 0.
TEST(Fades, FadeInEndsAtLevel31AndLeavesThePaletteAlone) {
    FaderRig rig;
    const Palette p = rampPalette();
    const Palette copy = p;
    rig.fader.fadeIn(p);
    EXPECT_EQ(p, copy);
    EXPECT_EQ(rig.pc.dac()[30], 61);
    EXPECT_EQ(rig.pc.dac()[31], 31);
    EXPECT_EQ(rig.pc.dac()[32], 0);
    for (std::size_t i = 0; i < p.size(); ++i) ASSERT_EQ(rig.pc.dac()[i], (31 * p[i]) >> 5) << i;
}

TEST(Fades, EachStepIsOneLevelFromBlackUpOrDownToBlack) {
    FaderRig rig;
    const Palette p = rampPalette();
    rig.fader.fadeIn(p);
    ASSERT_EQ(rig.host.dacs.size(), 32u) << "each level is a different DAC image here";
    EXPECT_TRUE(allBlack(rig.host.dacs.front())) << "k = 0 loads black";
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(rig.host.dacs[static_cast<std::size_t>(k)][30], (k * 63) >> 5);

    rig.fader.fadeOut();
    // The fade out begins with level 31, which is already showing and so is not recorded again.
    // That leaves levels 30 to 0, 31 new images.
    ASSERT_EQ(rig.host.dacs.size(), 32u + 31u)
        << "the fade out starts at the level the fade in ended at";
    EXPECT_EQ(rig.host.dacs[32][30], (30 * 63) >> 5);
    EXPECT_TRUE(allBlack(rig.pc.dac()));
}

// A fade takes its full time even when black stays black. The bounds allow one frame either way
// around 32, because a fade may start partway through a frame, plus a microsecond for rounding.
TEST(Fades, AFadeLastsThirtyTwoRetraces) {
    FaderRig rig;
    const double frame = 1e6 / VgaStatus::kRefreshHz;
    const Palette black{};
    for (int fade = 0; fade < 2; ++fade) {
        const auto t0 = rig.pc.nowMicros();
        if (fade == 0)
            rig.fader.fadeOut();  // nothing faded in yet: black to black
        else
            rig.fader.fadeIn(black);
        const auto took = static_cast<double>(rig.pc.nowMicros() - t0);
        EXPECT_GE(took, 31 * frame - 1);
        EXPECT_LE(took, 33 * frame + 1);
    }
    EXPECT_TRUE(allBlack(rig.pc.dac()));
}

TEST(Fades, AFadeOutFadesThePaletteLastFadedIn) {
    // A new picture's palette loaded over the one on the screen does not
    // show before its own fade-in.
    FaderRig rig;
    const Palette onScreen = rampPalette();
    Palette loaded = onScreen;
    rig.fader.fadeIn(loaded);
    // Changing the caller's array after fadeIn must not matter, so the fader cannot simply hold on
    // to a pointer to it.
    std::reverse(loaded.begin(), loaded.end());
    rig.fader.fadeOut();
    ASSERT_EQ(rig.host.dacs.size(), 32u + 31u);
    for (int k = 30; k >= 0; --k) {
        const auto& dac = rig.host.dacs[static_cast<std::size_t>(32 + 30 - k)];
        for (std::size_t i = 0; i < onScreen.size(); ++i)
            ASSERT_EQ(dac[i], (k * onScreen[i]) >> 5) << "level " << k << " byte " << i;
    }
    // Once out, the screen is black: another fade-out stays black.
    rig.fader.fadeOut();
    EXPECT_TRUE(allBlack(rig.pc.dac()));
    // Black after black is not recorded, so this loop has nothing to visit unless the second fade
    // showed something else.
    for (std::size_t n = 32 + 31; n < rig.host.dacs.size(); ++n)
        EXPECT_TRUE(allBlack(rig.host.dacs[n]));
}

TEST(Fades, RangeFadesTouchOnlyTheirEntries) {
    FaderRig rig;
    Palette base{};
    base.fill(20);
    rig.fader.setPalette(base);
    const std::vector<std::uint8_t> triples = {63, 32, 1, 40, 40, 40};

    // Entries 10 and 11 are DAC bytes 30 to 35, three per entry, so bytes 29 and 36 are the
    // neighbours that must keep their 20. The value 40 ends at 31 * 40 >> 5 = 38.
    rig.fader.fadeInRange(10, 2, triples.data());
    const DacTable& dac = rig.pc.dac();
    EXPECT_EQ(dac[29], 20);
    EXPECT_EQ(dac[30], 61);
    EXPECT_EQ(dac[31], 31);
    EXPECT_EQ(dac[32], 0);
    EXPECT_EQ(dac[35], 38);
    EXPECT_EQ(dac[36], 20);

    rig.fader.fadeOutRange(10, 2, triples.data());
    EXPECT_EQ(dac[30], 0);
    EXPECT_EQ(dac[35], 0);
    EXPECT_EQ(dac[36], 20);

    rig.fader.blackOut();
    EXPECT_TRUE(allBlack(dac));
}

// Down moves the first entry to the end, up moves the last to the front. Three entries from number
// 5 fill DAC bytes 15 to 23, and bytes 14 and 24 show that nothing spills over.
TEST(Fades, RotationsTurnTheEntriesInPlaceAndLoadThem) {
    FaderRig rig;
    // Entries A, B, C.
    std::vector<std::uint8_t> data = {1, 2, 3, 11, 12, 13, 21, 22, 23};
    rig.fader.rotatePaletteDown(5, 3, data.data());
    const std::vector<std::uint8_t> bca = {11, 12, 13, 21, 22, 23, 1, 2, 3};
    EXPECT_EQ(data, bca);
    EXPECT_TRUE(std::equal(bca.begin(), bca.end(), rig.pc.dac().begin() + 15));

    data = {1, 2, 3, 11, 12, 13, 21, 22, 23};
    rig.fader.rotatePaletteUp(5, 3, data.data());
    const std::vector<std::uint8_t> cab = {21, 22, 23, 1, 2, 3, 11, 12, 13};
    EXPECT_EQ(data, cab);
    EXPECT_TRUE(std::equal(cab.begin(), cab.end(), rig.pc.dac().begin() + 15));
    EXPECT_EQ(rig.pc.dac()[14], 0);
    EXPECT_EQ(rig.pc.dac()[24], 0);
}

}  // namespace
}  // namespace zarkon
