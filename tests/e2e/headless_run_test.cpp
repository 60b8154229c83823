// How a headless run ends when something outside goes wrong: a recording or
// final shot that cannot be written, a recording cut short, a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_data.h"
#include "tests/support/program_runner.h"
#include "tests/support/screenshot_checks.h"
#include "tests/support/wait_for.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::ProgramRun;

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::gameDataBuilt()); }
};

std::string quotedPath(const fs::path& p) {
    std::string out(1, '\'');
    out += p.string();
    out += '\'';
    return out;
}

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::uint32_t le32(const testing::Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

// Into the menu, then out through EXIT TO DOS.
constexpr const char* kMenuAndOut = "wait 4500\ntap Up\nwait 100\ntap Enter\nwait 2000\n";

TEST_F(HeadlessRunTest, AnOutputAtADeviceOrADirectoryIsRefusedBeforeTheGame) {
    // A recording that cannot be written while the game goes on is the
    // recording tests' (a full disk); here the path itself cannot take a file.
    ASSERT_TRUE(fs::exists("/dev/full")) << "every Linux system has /dev/full";
    for (const std::string option : {"--record", "--audio-out", "--final-shot"}) {
        for (const std::string path : {"/dev/full", "/tmp"}) {
            ProgramRun run("output-unfit");
            EXPECT_EQ(run.run(kMenuAndOut, option + " " + path), 2) << option << " " << path;
            const std::string out = run.output();
            EXPECT_NE(out.find(path + ": is a " + (path == "/tmp" ? "directory" : "device") +
                               ", not a file to write"),
                      std::string::npos)
                << option << " " << path << ": " << out;
        }
    }
}

TEST_F(HeadlessRunTest, FinalShotThatCannotBeWrittenFailsTheRun) {
    ProgramRun run("final-shot-nowhere");
    const int code =
        run.run(kMenuAndOut, "--final-shot " + quotedPath(run.root() / "no" / "such" / "last.png"));
    EXPECT_EQ(code, 1) << run.output();
    EXPECT_NE(run.output().find("last.png"), std::string::npos) << run.output();
}

TEST_F(HeadlessRunTest, ReplayOfACutRecordingSaysWhereItEndsAndFails) {
    ProgramRun run("cut-recording");
    const fs::path recording = run.root() / "game.rec";
    ASSERT_EQ(run.run(kMenuAndOut, "--record " + quotedPath(recording)), 0) << run.output();
    auto all = lines(recording);
    ASSERT_GT(all.size(), 10u);
    EXPECT_NE(all.back().find(" end"), std::string::npos);
    all.resize(all.size() / 2);  // what a full disk might have left
    {
        std::ofstream out(recording, std::ios::trunc);
        for (const auto& line : all) out << line << "\n";
    }
    const std::string command = std::string("'") + ZARKON_PROGRAM + "' --headless --replay " +
                                quotedPath(recording) + " --dir " + quotedPath(run.gameDir()) +
                                " > " + quotedPath(run.root() / "replay.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(run.root() / "replay.txt");
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("the recording ends early, at line " + std::to_string(all.size())),
              std::string::npos)
        << said;
}

// Starts the program without waiting for it; its output goes to `log`.
pid_t start(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// The status of `pid` once it has ended, or nothing if it still runs after
// `deadline`; then it is killed.
std::optional<int> endsWithin(pid_t pid, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

class HeadlessSignalTest : public HeadlessRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeadlessSignalTest, EndsCleanlyWithEveryFileWhole) {
    const int signal = GetParam();
    ProgramRun run("signal-" + std::to_string(signal));
    const fs::path script = run.root() / "long.txt";
    const fs::path recording = run.root() / "game.rec";
    const fs::path wav = run.root() / "run.wav";
    const fs::path lastShot = run.root() / "last.png";
    // Into a game, then a day of play: minutes of real time even headless,
    // far longer than the test waits for the run to stop.
    std::ofstream(script) << "wait 4500\ntap Enter\nwait 86400000\n";
    const pid_t pid =
        start({ZARKON_PROGRAM, "--headless", "--script", script.string(), "--dir",
               run.gameDir().string(), "--max-seconds", "100000", "--record", recording.string(),
               "--audio-out", wav.string(), "--final-shot", lastShot.string()},
              run.root() / "out.txt");
    ASSERT_GT(pid, 0);
    // The signal once the run has made its first second and more of sound
    // (the WAV is written as it is made), however slowly it gets there.
    // Until the end each output grows under a temporary name beside its path.
    auto size = [&](const fs::path& file) {
        std::error_code ec;
        std::string temporary = ".";
        temporary += file.filename().string();
        temporary += ".tmp";
        for (const auto& entry : fs::directory_iterator(file.parent_path(), ec))
            if (entry.path().filename().string().starts_with(temporary)) return entry.file_size(ec);
        const auto n = fs::file_size(file, ec);
        return ec ? std::uintmax_t{0} : n;
    };
    const std::uintmax_t firstSeconds = 44 + 44100u * 2u * 2u;
    ASSERT_TRUE(testing::waitFor([&] { return size(wav) > firstSeconds && size(recording) > 0; }))
        << "waited " << testing::kPatience.count() << " s for two seconds of sound, and saw "
        << size(wav) << " bytes of WAV and " << size(recording) << " of recording";
    ASSERT_EQ(::kill(pid, signal), 0);
    // It stops at its next safe point; the files it closes take well under
    // the deadline.
    const std::optional<int> ended = endsWithin(pid, testing::kPatience);
    ASSERT_TRUE(ended) << "still running " << testing::kPatience.count()
                       << " s after the signal: " << run.output();
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "killed instead of ending: " << run.output();
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << run.output();

    // The sound of the run up to the signal, as a whole WAV file.
    const auto w = fileBytes(wav);
    ASSERT_GT(w.size(), 44u + 44100u * 2u) << "at least the first second";
    EXPECT_EQ(le32(w, 4), w.size() - 8);
    EXPECT_EQ(le32(w, 40), w.size() - 44);

    // The recording ends with its end line and plays back as the same game.
    auto all = lines(recording);
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.back().find(" end"), std::string::npos) << all.back();
    ProgramRun replay("signal-replay-" + std::to_string(signal));
    const fs::path replayShot = replay.root() / "last.png";
    const std::string command = std::string("'") + ZARKON_PROGRAM + "' --headless --replay " +
                                quotedPath(recording) + " --dir " + quotedPath(replay.gameDir()) +
                                " --final-shot " + quotedPath(replayShot) + " > " +
                                quotedPath(replay.root() / "out.txt") + " 2>&1";
    const int replayed = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(replayed));
    EXPECT_EQ(WEXITSTATUS(replayed), 0) << replay.output();
    EXPECT_EQ(fileBytes(replayShot), fileBytes(lastShot));
}

INSTANTIATE_TEST_SUITE_P(EveryStopSignal, HeadlessSignalTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM));

// A FIFO with no writer yet, as --replay or --script: the run waits for it,
// and a stop signal ends the wait at once.
TEST_F(HeadlessRunTest, AStopSignalEndsTheWaitForAFifo) {
    for (const char* option : {"--replay", "--script"}) {
        SCOPED_TRACE(option);
        ProgramRun run(std::string("fifo") + option);
        const fs::path fifo = run.root() / "input";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const pid_t pid = start(
            {ZARKON_PROGRAM, "--headless", option, fifo.string(), "--dir", run.gameDir().string()},
            run.root() / "out.txt");
        // The signal once the run waits in the FIFO's open for a writer.
        const fs::path waitsIn = "/proc/" + std::to_string(pid) + "/wchan";
        std::string waiting;
        const bool blocked = testing::waitFor([&] {
            std::ifstream in(waitsIn);
            std::getline(in, waiting);
            return waiting == "wait_for_partner";
        });
        if (!blocked) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            FAIL() << "waited " << testing::kPatience.count()
                   << " s for the run to wait for the FIFO's writer, and it waited in \"" << waiting
                   << "\"";
        }
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        // At once, in a player's time; a busy computer may take longer.
        const std::optional<int> ended = endsWithin(pid, testing::kPatience);
        ASSERT_TRUE(ended) << "still waiting " << testing::kPatience.count() << " s after SIGTERM";
        const int status = *ended;
        ASSERT_TRUE(WIFEXITED(status)) << run.output();
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << run.output();
    }
}

// The output piped into a reader that leaves at once (as `| head -1` does
// after its line): the run goes on to its end with its files whole, and the
// recording replays.
TEST_F(HeadlessRunTest, AReaderThatLeavesEarlyCostsNoFile) {
    ProgramRun run("pipe");
    const fs::path recording = run.root() / "r.rec", wav = run.root() / "a.wav";
    const std::string command = std::string("'") + ZARKON_PROGRAM + "' --headless --script " +
                                quotedPath(fs::path(ZARKON_SOURCE_DIR) / "tests/scripts/tour.txt") +
                                " --dir " + quotedPath(run.gameDir()) + " --audio-out " +
                                quotedPath(wav) + " --record " + quotedPath(recording) +
                                " 2>&1 | true; exit ${PIPESTATUS[0]}";
    const int status = std::system(("bash -c " + quotedPath(command)).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto w = fileBytes(wav);
    ASSERT_GT(w.size(), 44u);
    EXPECT_EQ(le32(w, 40), w.size() - 44);
    auto all = lines(recording);
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.back().find(" end"), std::string::npos) << all.back();
    ProgramRun replay("pipe-replay");
    const int replayed = std::system((std::string("'") + ZARKON_PROGRAM + "' --headless --replay " +
                                      quotedPath(recording) + " --dir " +
                                      quotedPath(replay.gameDir()) + " > /dev/null 2>&1")
                                         .c_str());
    ASSERT_TRUE(WIFEXITED(replayed));
    EXPECT_EQ(WEXITSTATUS(replayed), 0);
}

}  // namespace
}  // namespace zarkon
