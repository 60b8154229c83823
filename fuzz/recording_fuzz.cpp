// Recordings as players pass them to each other: any bytes given to
// --replay. A recording is either refused with one line that names the file,
// or played back by the whole program, from its title picture on, until the
// recording ends, stops matching, runs out or twelve emulated seconds have
// passed, without a sanitizer report. Every scan code, wait and stick
// reading it holds reaches the game as a real back end's would.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_flow.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "platform/pc/pc.h"
#include "platform/recording/recording.h"
#include "tests/support/test_host.h"

namespace {

using namespace zarkon;

// Enough emulated time for the title picture, the menu and the pages behind
// it; the longest execution stays near a tenth of a second of work.
constexpr std::uint64_t kLongestReplayMicros = 12'000'000;

// The game's data files, read once; each input starts from them with no
// saved files.
const std::map<std::string, std::vector<std::uint8_t>, std::less<>>& gameData() {
    static const auto files = [] {
        std::map<std::string, std::vector<std::uint8_t>, std::less<>> read;
        for (const auto& entry : std::filesystem::directory_iterator(ZARKON_GAME_DIR)) {
            const std::string name = entry.path().filename().string();
            if (!name.ends_with(".zkn") && name != "zarkon.dat") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            read[name].assign(std::istreambuf_iterator<char>(in), {});
        }
        if (!read.contains("zarkon.dat")) {
            std::fprintf(stderr, "%s/zarkon.dat is missing: build the target game_data\n",
                         ZARKON_GAME_DIR);
            std::exit(1);
        }
        return read;
    }();
    return files;
}

// Where this process puts each input for the reader, which takes a file.
const std::filesystem::path& inputFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("zarkon-fuzz-recording-" + std::to_string(::getpid()) + ".txt");
    return file;
}

// A quiet back end: the pictures and tones of a replay are not looked at.
class QuietHost : public testing::TestHost {
public:
    void present(std::uint64_t, const std::uint8_t*, const std::uint8_t*) override {}
    void speaker(std::uint64_t, bool, std::uint16_t) override {}
};

// Ends the program at the first safe point past the bound, as closing the
// window would.
class BoundedTime : public HostOver {
public:
    explicit BoundedTime(Host& inner) : HostOver(inner) {}
    std::int64_t epochSeconds() const override { return inner_.epochSeconds(); }
    void takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                   std::vector<std::uint8_t>& characters) override {
        if (now >= kLongestReplayMicros) throw ProgramExit{};
        inner_.takeInput(now, codes, characters);
    }
    std::uint64_t nextInputMicros(std::uint64_t now) override {
        return inner_.nextInputMicros(now);
    }
    JoystickState joystick(std::uint64_t now) override { return inner_.joystick(now); }
};

// One line a terminal shows as it stands: no line break, no escape sequence.
bool oneCleanLine(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceGameMessages();
    gameData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = inputFile().string();
    {
        std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(static_cast<bool>(out.flush()));
    }

    QuietHost screen;
    std::string error;
    const auto replay = ReplayHost::open(inputFile(), screen, error);
    if (!replay) {
        FUZZ_CHECK(oneCleanLine(error));
        FUZZ_CHECK(error.find(name) != std::string::npos);
        return 0;
    }
    // The build it names is shown to the player beside this one.
    FUZZ_CHECK(replay->recordedBuild().empty() || oneCleanLine(replay->recordedBuild()));

    BoundedTime bounded(*replay);
    fuzzing::MemoryDirectory files;
    files.files = gameData();
    Pc pc(bounded, files);
    auto program = std::make_unique<ProgramFlow>(pc);
    try {
        const int code = program->run();
        FUZZ_CHECK(code == 0);  // the player chose EXIT TO DOS
    } catch (const ProgramExit&) {
        // The end line, or the bound.
    } catch (const ReplayMismatch& m) {
        FUZZ_CHECK(oneCleanLine(m.what));
    } catch (const ReplayEndsEarly& m) {
        FUZZ_CHECK(oneCleanLine(m.what));
        FUZZ_CHECK(m.what.find(name) != std::string::npos);
    }
    FUZZ_CHECK(pc.nowMicros() <= kLongestReplayMicros + 1'000'000);
    return 0;
}
