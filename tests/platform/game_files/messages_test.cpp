/*
 * These tests check where a PlayerMessage ends up: on stderr or stdout with the game's name in
 * front, and with the listeners registered at that moment. A ListeningToMessages registers a
 * listener for as long as it lives, if one of four slots is free. Heard records what it is told,
 * so the tests can compare the printed text with the text passed on.
 */
#include "platform/game_files/messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zarkon {
namespace {

TEST(PlayerMessage, OneWholeLineNamedForTheGameOnTheStreamAsked) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // No newline is streamed in, yet the expected text has one per message: the unnamed object
    // ends with its statement, and so does its line.
    PlayerMessage() << "speed.dat holds " << 1 << " bytes, " << 2.5f << " ms";
    PlayerMessage(PlayerMessage::Stream::output) << "screenshot saved as " << std::string("a.png");
    PlayerMessage() << "second";
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "zarkon: speed.dat holds 1 bytes, 2.5 ms\nzarkon: second\n");
    EXPECT_EQ(out, "zarkon: screenshot saved as a.png\n");
}

struct Heard final : MessageListener {
    struct Line {
        PlayerMessage::Stream stream;
        std::string line, note;
    };
    std::vector<Line> lines;
    bool answerBack = false;
    void heard(PlayerMessage::Stream stream, std::string_view line,
               std::string_view note) override {
        // The views are copied into strings because the test reads them after the messages that
        // lent them are gone.
        lines.push_back({stream, std::string(line), std::string(note)});
        // A listener that fails to keep a line says so; that is not heard again.
        if (answerBack) PlayerMessage() << "could not keep it";
    }
};

TEST(PlayerMessage, ListenersHearEachLineWithItsNoteWhileTheyListen) {
    Heard log, window;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    {
        const ListeningToMessages a(log);
        {
            // Leaving the inner block ends the window's listening while the log's goes on, hence
            // two lines in the one and three in the other.
            const ListeningToMessages b(window);
            ASSERT_TRUE(a.listening() && b.listening());
            log.answerBack = true;
            PlayerMessage(notSavedNote("speed.dat")) << "could not save speed.dat";
            PlayerMessage(PlayerMessage::Stream::output) << "screenshot saved";
        }
        PlayerMessage() << "only the log";
    }
    PlayerMessage() << "nobody listens";
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    // The line comes before the listener's reply, so it is printed first and passed on afterwards.
    // The second reply answers the screenshot line, which itself went to stdout.
    EXPECT_EQ(err,
              "zarkon: could not save speed.dat\nzarkon: could not keep it\n"
              "zarkon: could not keep it\nzarkon: only the log\nzarkon: could not keep it\n"
              "zarkon: nobody listens\n");
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].line, "zarkon: could not save speed.dat");
    EXPECT_EQ(log.lines[0].note, "SPEED.DAT NOT SAVED");
    EXPECT_EQ(log.lines[1].stream, PlayerMessage::Stream::output);
    EXPECT_EQ(log.lines[1].note, "");
    EXPECT_EQ(log.lines[2].line, "zarkon: only the log");
    ASSERT_EQ(window.lines.size(), 2u);
    EXPECT_EQ(window.lines[0].note, "SPEED.DAT NOT SAVED");
}

TEST(PlayerMessage, BeyondTheLastSlotAListenerIsToldItDoesNotListen) {
    Heard listeners[5];
    std::vector<std::unique_ptr<ListeningToMessages>> hearing;
    for (Heard& h : listeners) hearing.push_back(std::make_unique<ListeningToMessages>(h));
    EXPECT_TRUE(hearing[3]->listening());
    EXPECT_FALSE(hearing[4]->listening());
    hearing.erase(hearing.begin());  // a free slot again
    const ListeningToMessages late(listeners[0]);
    EXPECT_TRUE(late.listening());
}

}  // namespace
}  // namespace zarkon
