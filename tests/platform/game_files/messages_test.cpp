/*
 * Checks that what is streamed into a PlayerMessage temporary comes out as one whole line, headed
 * "zarkon: ", on stderr by default and on stdout when asked; both streams are captured before the
 * first message is made.
 */
#include "platform/game_files/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace zarkon {
namespace {

TEST(PlayerMessage, OneWholeLineNamedForTheGameOnTheStreamAsked) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    PlayerMessage() << "speed.dat holds " << 1 << " bytes, " << 2.5f << " ms";
    PlayerMessage(PlayerMessage::Stream::output) << "screenshot saved as " << std::string("a.png");
    PlayerMessage() << "second";
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "zarkon: speed.dat holds 1 bytes, 2.5 ms\nzarkon: second\n");
    EXPECT_EQ(out, "zarkon: screenshot saved as a.png\n");
}

}  // namespace
}  // namespace zarkon
