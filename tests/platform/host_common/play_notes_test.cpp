/*
 * Checks the notes that appear over the picture during play: how long each one shows, and which
 * pixels it may touch. In the first test PlayerMessage is never handed the PlayNotes object, so
 * the two meet in state outside the test, and the time is an argument, so nothing waits. The
 * second test draws with addNote into copies of the video memory and palette, then checks both the
 * converted RGB and the raw colour indexes.
 */
#include "platform/host_common/play_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_common/display.h"
#include "platform/host_common/overlay_picture.h"

namespace zarkon {
namespace {

TEST(PlayNotes, ANoteShowsForItsTimeFromWhenItIsFirstAskedFor) {
    PlayNotes notes;
    bool changed = true;
    EXPECT_EQ(notes.shownAt(1'000, changed), "");
    EXPECT_FALSE(changed);
    ::testing::internal::CaptureStderr();
    PlayerMessage() << "a line with no note";
    EXPECT_EQ(notes.shownAt(1'500, changed), "");
    EXPECT_FALSE(changed);
    PlayerMessage(PlayNote{"SCREENSHOT NOT SAVED"}) << "screenshot not saved: disk full";
    // The message carries no time of its own, so its span starts at this query: 90'000 is its
    // first millisecond and 90'000 + kPlayNoteMillis - 1 its last.
    EXPECT_EQ(notes.shownAt(90'000, changed), "SCREENSHOT NOT SAVED");
    EXPECT_TRUE(changed);
    EXPECT_EQ(notes.shownAt(90'000 + kPlayNoteMillis - 1, changed), "SCREENSHOT NOT SAVED");
    EXPECT_FALSE(changed);
    // A second failure while the first shows: the newer note, for its whole time.
    PlayerMessage(notSavedNote("speed.dat")) << "could not save speed.dat";
    EXPECT_EQ(notes.shownAt(91'000, changed), "SPEED.DAT NOT SAVED");
    EXPECT_TRUE(changed);
    EXPECT_EQ(notes.shownAt(91'000 + kPlayNoteMillis - 1, changed), "SPEED.DAT NOT SAVED");
    EXPECT_EQ(notes.shownAt(91'000 + kPlayNoteMillis, changed), "");
    EXPECT_TRUE(changed);
    EXPECT_EQ(notes.shownAt(200'000, changed), "");
    EXPECT_FALSE(changed);
    ::testing::internal::GetCapturedStderr();
}

TEST(PlayNotes, TheNoteCoversOnlyTheTopOfACopyOfThePicture) {
    VideoMemory video{};
    video.fill(7);
    DacTable dac{};
    // Colour 7 becomes a mid grey, so the background counts neither as white letters nor as the
    // black box.
    for (int c = 0; c < 3; ++c) dac[7 * 3 + c] = 40;
    const auto whiteIn = [](const std::vector<std::uint8_t>& rgb, int y0, int y1) {
        int white = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kDisplayWidth; ++x)
                white += rgb[(static_cast<std::size_t>(y) * kDisplayWidth + x) * 3] == 255;
        return white;
    };
    struct Case {
        std::string note, detail;
        int boxRows;  // the box's height: the large letters, or the small ones for a long note
    };
    // The sums give 32 rows for large letters with a detail line, and 15 for a long note in small
    // letters.
    const Case cases[] = {
        {"SPEED.DAT NOT SAVED", "THE WHOLE MESSAGE IS IN ZARKON.LOG", 4 + 14 + 10 + 4},
        {"SCORE.DAT AND NAMES.DAT NOT SAVED", "", 4 + 7 + 4},
        // Far too long for the picture: cut off at its edge, nothing drawn past it.
        {std::string(200, 'W'), "", 4 + 7 + 4},
    };
    for (const Case& c : cases) {
        VideoMemory shown = video;
        DacTable shownDac = dac;
        addNote(c.note, c.detail, shown, shownDac);
        const auto rgb = displayToRgb(shown.data(), shownDac.data());
        EXPECT_GT(whiteIn(rgb, 0, c.boxRows), 40) << c.note;
        EXPECT_EQ(rgb[(static_cast<std::size_t>(c.boxRows - 1) * kDisplayWidth + 1) * 3], 0)
            << c.note << ": the box";
        // Compares colour indexes, not RGB, because addNote is given the palette as well.
        for (int y = c.boxRows; y < kDisplayHeight; ++y)
            for (int x = 0; x < kDisplayWidth; ++x)
                ASSERT_EQ(shown[static_cast<std::size_t>(y) * kDisplayWidth + x], 7)
                    << c.note << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace zarkon
