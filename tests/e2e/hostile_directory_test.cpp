// The real program as an ordinary player whose save directory another user
// can write to: that user has planted links under every temporary name the
// saves use and under one game file's name. Nothing outside the directory
// changes, no secret of the player's is shown or copied, and the high-score
// pair is never mixed. In the player's own directory links keep working.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/compiler_warnings.h"
#include "tests/support/game_data.h"
#include "tests/support/screenshot_checks.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::fileBytes;
using testing::writeBytes;

// As root the player and the attacker are two made-up users. As anyone else
// both are the tester: the links are then the player's own, which a
// directory others can write to passes over all the same, and what a
// sticky directory keeps another user from replacing is replaced.
const bool kTwoUsers = ::geteuid() == 0;
const uid_t kPlayer = kTwoUsers ? 64001 : ::geteuid();
const uid_t kAttacker = kTwoUsers ? 64002 : ::geteuid();
const std::string kSecret = "SECRET-OF-THE-PLAYER-0123456789";

// START NEW GAME, Escape at once: a score of 0 enters a table of zeros
// (names.dat and score.dat, a pair).
constexpr const char* kScript =
    "wait 4500\n"
    "tap Enter\nwait 6000\ntap Escape\nwait 1500\n"
    "type abc\nwait 1500\ntap Space\nwait 1500\n"
    "tap Up\nwait 50\ntap Enter\nwait 2000\n";

const char* const kSavedNames[] = {"speed.dat", "score.dat", "names.dat", "config.dat",
                                   "pair-save.commit"};

std::string text(const fs::path& file) {
    const Bytes b = fileBytes(file);
    return std::string(b.begin(), b.end());
}

struct Case {
    const char* what;
    mode_t mode;       // of the save directory
    bool attacked;     // the save directory and the links in it are the attacker's
    const char* link;  // the game file planted as a link to the secret
    bool pairIsSaved;  // the table qualifies (its two files are the player's)
    // Saved when the links are the player's own (a sticky directory keeps
    // only another user's entries from being replaced).
    bool pairIsSavedAsOneUser = pairIsSaved;
};

class HostileDirectory : public ::testing::TestWithParam<Case> {};

TEST_P(HostileDirectory, NothingOutsideChangesNoSecretIsReadAndThePairNeverMixes) {
    ASSERT_TRUE(testing::gameDataBuilt());
    const Case c = GetParam();
    const uid_t owner = c.attacked ? kAttacker : kPlayer;
    const bool pairIsSaved = kTwoUsers ? c.pairIsSaved : c.pairIsSavedAsOneUser;
    const fs::path base =
        fs::temp_directory_path() / ("zarkon-hostile-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(c.mode) + "-" + c.link);
    fs::remove_all(base);
    fs::create_directories(base / "data");
    fs::create_directories(base / "home");
    for (const auto& entry : fs::directory_iterator(ZARKON_GAME_DIR)) {
        const auto file = entry.path().filename().string();
        if (file.ends_with(".zkn") || file == "zarkon.dat")
            fs::copy_file(entry.path(), base / "data" / file);
    }
    ::chmod(base.c_str(), 0755);
    // The player's files elsewhere: a secret, and one the links aim writes at.
    const fs::path secret = base / "home" / "secret", victim = base / "home" / "victim";
    std::ofstream(secret) << kSecret;
    std::ofstream(victim) << "the player's own file";
    ::chown((base / "home").c_str(), kPlayer, kPlayer);
    ::chmod((base / "home").c_str(), 0700);
    for (const fs::path& f : {secret, victim}) {
        ::chown(f.c_str(), kPlayer, kPlayer);
        ::chmod(f.c_str(), 0600);
    }
    const fs::path save = base / "save";
    fs::create_directories(save);
    ::chown(save.c_str(), owner, owner);
    ::chmod(save.c_str(), c.mode);
    // The player's own table of zeros, unless its name is the planted one.
    for (const char* name : {"score.dat", "names.dat"}) {
        if (std::string(name) == c.link) continue;
        writeBytes(save / name, std::string(name) == "score.dat" ? Bytes(10, 0) : Bytes(15, 'A'));
        ::chown((save / name).c_str(), kPlayer, kPlayer);
    }
    auto plant = [&](const fs::path& target, const fs::path& name) {
        ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0) << name;
        ::lchown(name.c_str(), owner, owner);
    };

    std::ofstream(base / "script.txt") << kScript;
    // The player's run waits for the links, planted for its pid and others.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const fs::path out = base / "out.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        char byte;
        if (::read(go[0], &byte, 1) != 1) ::_exit(120);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (kTwoUsers &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kPlayer, kPlayer, kPlayer) != 0 ||
             ::setresuid(kPlayer, kPlayer, kPlayer) != 0))
            ::_exit(121);
        const std::string script = (base / "script.txt").string();
        const std::string data = (base / "data").string(), saveDir = save.string();
        ::setenv("HOME", (base / "home").c_str(), 1);
        ::execl(ZARKON_PROGRAM, ZARKON_PROGRAM, "--headless", "--script", script.c_str(), "--dir",
                data.c_str(), "--savedir", saveDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(122);
    }
    ::close(go[0]);
    for (long pid = child - 20; pid <= child + 20; ++pid)
        for (const char* name : kSavedNames)
            for (const char* kind : {".tmp", ".old"})
                ZARKON_GCC12_FALSE_POSITIVE_BEGIN(ZARKON_RESTRICT_WARNING)
    plant(victim, save / ("." + std::string(name) + kind + std::to_string(pid)));
    ZARKON_GCC12_FALSE_POSITIVE_END
    plant(secret, save / c.link);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string said = text(out);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;

    // Nothing outside the directory changed, and the secret went nowhere.
    EXPECT_EQ(text(secret), kSecret);
    EXPECT_EQ(text(victim), "the player's own file");
    EXPECT_EQ(said.find(kSecret), std::string::npos) << said;
    const bool shared = c.attacked;
    for (const auto& entry : fs::directory_iterator(save)) {
        if (fs::is_symlink(entry.symlink_status())) continue;
        EXPECT_EQ(text(entry.path()).find(kSecret), std::string::npos) << entry.path();
        struct stat info {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kPlayer) << entry.path();
        EXPECT_EQ(info.st_nlink, 1u) << entry.path();
    }
    if (shared) {
        // One line names the link that was passed over, and why.
        EXPECT_NE(said.find((save / c.link).string() +
                            " is a link, not followed in a directory other users can write to"),
                  std::string::npos)
            << said;
    }

    // The pair: both new or (when it could not be saved) both as they were,
    // and no save of it left half done.
    const fs::path names = save / "names.dat", scores = save / "score.dat";
    const bool namesNew =
        fs::is_regular_file(fs::symlink_status(names)) && fileBytes(names) != Bytes(15, 'A');
    EXPECT_EQ(namesNew, pairIsSaved) << said;
    if (pairIsSaved) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scores)));
        EXPECT_EQ(fileBytes(scores).size(), 10u);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(save / ".pair-save.commit")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(save / ".pair-save.undo")));
    fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(
    PlantedLinks, HostileDirectory,
    ::testing::Values(
        // A shared directory such as /tmp (the kernel's own link protection
        // may be off, as it is on many machines).
        Case{"sticky", 01777, true, "speed.dat", true},
        Case{"sticky", 01777, true, "names.dat", false, true},
        Case{"sticky", 01777, true, "score.dat", false},
        Case{"sticky", 01777, true, "config.dat", true},
        Case{"sticky", 01777, true, "zarkon.dat", true}, Case{"sticky", 01777, true, "1.zkn", true},
        // A directory every user may write to, without the sticky bit.
        Case{"open", 0777, true, "speed.dat", true},
        // Without it the planted link gives way to the new pair.
        Case{"open", 0777, true, "names.dat", true}, Case{"open", 0777, true, "score.dat", false},
        Case{"open", 0777, true, "zarkon.dat", true},
        // The player's own directory: their links are followed.
        Case{"own", 0700, false, "speed.dat", true}, Case{"own", 0700, false, "config.dat", true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = std::string(info.param.what) + "_" + info.param.link;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

}  // namespace
}  // namespace zarkon
