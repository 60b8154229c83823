#include "platform/game_files/game_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/game_files/messages.h"
#include "platform/os/os.h"
#include "tests/support/faulty_directory.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/unprivileged.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;

class GameDirectoryTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"dir"};
    void SetUp() override { root = scratch.path(); }
    void TearDown() override { ::chmod(root.c_str(), 0755); }
    fs::path root;
};

TEST_F(GameDirectoryTest, WritesAndReadsWholeFiles) {
    GameDirectory dir(root);
    // The 0 and 255 would show a reader or writer that treats the bytes as text.
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_TRUE(dir.writeFile("score.dat", bytes));
    EXPECT_EQ(dir.readFile("score.dat", kSmallFileLimit).bytes, bytes);
    EXPECT_EQ(dir.readFile("missing.dat", kSmallFileLimit).outcome, FileRead::Outcome::missing);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator{}), 1);
}

// In a directory other users can write to, only a file with one name is
// read: a second name (a hard link) or a link to a file may have been put
// there by someone else, to make the game read or show what is not its own.
// In the player's own directory both are followed.
TEST_F(GameDirectoryTest, ASharedDirectoryReadsOnlyFilesWithOneName) {
    const fs::path elsewhere = root / "elsewhere";
    const fs::path dir = root / "game";
    fs::create_directories(elsewhere);
    fs::create_directories(dir);
    std::ofstream(elsewhere / "original") << "7";
    std::ofstream(dir / "plain.dat") << "7";
    fs::create_hard_link(elsewhere / "original", dir / "second-name.dat");
    fs::create_symlink(elsewhere / "original", dir / "link.dat");
    const std::vector<std::uint8_t> seven = {'7'};
    struct Case {
        mode_t mode;
        const char* name;
        bool read;
    };
    const Case cases[] = {
        {0777, "plain.dat", true},         {0777, "second-name.dat", false},
        {0777, "link.dat", false},         {01777, "plain.dat", true},
        {01777, "second-name.dat", false}, {0755, "plain.dat", true},
        {0755, "second-name.dat", true},   {0755, "link.dat", true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        const FileRead got = GameDirectory(dir).readFile(c.name, kSmallFileLimit);
        EXPECT_EQ(got.outcome == FileRead::Outcome::read, c.read)
            << c.name << " in a directory of mode " << std::oct << c.mode << ": " << got.reason;
        EXPECT_EQ(got.bytes, c.read ? seven : std::vector<std::uint8_t>{}) << c.name;
        if (!c.read) {
            EXPECT_TRUE(got.unusable()) << c.name;
        }
    }
    ::chmod(dir.c_str(), 0755);
}

TEST_F(GameDirectoryTest, RefusesNamesThatLeaveTheDirectory) {
    GameDirectory dir(root / "inner");
    fs::create_directories(root / "inner");
    // The file outside really exists, so the failed read below comes from the name being refused
    // and not from a missing file.
    std::ofstream(root / "outside.dat") << "x";
    EXPECT_FALSE(dir.readFile("../outside.dat", kSmallFileLimit));
    EXPECT_FALSE(dir.writeFile("../outside.dat", std::vector<std::uint8_t>{1}));
    // An empty name would join to the directory itself.
    EXPECT_FALSE(dir.writeFile("", std::vector<std::uint8_t>{1}));
    std::ifstream check(root / "outside.dat");
    std::string s;
    check >> s;
    EXPECT_EQ(s, "x");
}

TEST_F(GameDirectoryTest, FailedWriteKeepsThePreviousFile) {
    GameDirectory dir(root);
    const std::vector<std::uint8_t> old = {9, 9};
    // This save runs while the directory is still writable, so there is an old file to keep.
    ASSERT_TRUE(dir.writeFile("names.dat", old));
    ::chmod(root.c_str(), 0555);
    // Root writes anywhere: the save is tried by an ordinary user.
    const std::string said = testing::asUnprivilegedUser([&] {
        ::testing::internal::CaptureStderr();
        const bool saved = dir.writeFile("names.dat", std::vector<std::uint8_t>{1, 2, 3});
        // A save that went through puts "saved" in front, and the check on the start of the text
        // below then fails as well.
        return std::string(saved ? "saved\n" : "") + ::testing::internal::GetCapturedStderr();
    });
    // rfind with position 0 looks only at the start, so this tests that the text begins with the
    // message.
    EXPECT_EQ(said.rfind("zarkon: could not save " + (root / "names.dat").string(), 0), 0u) << said;
    EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
    EXPECT_EQ(dir.readFile("names.dat", kSmallFileLimit).bytes, old);
}

TEST_F(GameDirectoryTest, ThePlayersFileWinsAndSavesGoOnlyToTheUserRoot) {
    const fs::path data = root / "data";
    // None of these four levels exists yet, so the first save has to create the whole chain.
    const fs::path user = root / "home" / ".local" / "share" / "zarkon";
    fs::create_directories(data);
    std::ofstream(data / "4.zkn") << "shared";
    std::ofstream(data / "speed.dat") << "ab";
    ::chmod(data.c_str(), 0555);
    GameDirectory dir(data, user);
    EXPECT_EQ(dir.dataRoot(), data);
    EXPECT_EQ(dir.root(), user);

    // Nothing of the player's yet: every read comes from the data root.
    const std::vector<std::uint8_t> shared = {'s', 'h', 'a', 'r', 'e', 'd'};
    EXPECT_EQ(dir.readFile("4.zkn", kSmallFileLimit).bytes, shared);
    // Reading alone must not create the player's directory.
    EXPECT_FALSE(fs::exists(user));

    // The first save makes the player's directory, private to them.
    const std::vector<std::uint8_t> speed = {20, 0};
    ASSERT_TRUE(dir.writeFile("speed.dat", speed));
    // Masking with perms::all leaves the nine permission bits, which must be 0700. The parent made
    // on the way is held to the same rule.
    EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(root / "home" / ".local").permissions() & fs::perms::all,
              fs::perms::owner_all);
    // The data root still holds "ab" under this name, so getting 20, 0 back shows that the
    // player's copy wins.
    EXPECT_EQ(dir.readFile("speed.dat", kSmallFileLimit).bytes, speed);
    const std::vector<std::uint8_t> names = {'a', 'b', 'c'}, scores = {1, 0};
    ASSERT_TRUE(dir.writeFilePair("names.dat", names, "score.dat", scores));
    EXPECT_EQ(dir.readFile("names.dat", kSmallFileLimit).bytes, names);
    EXPECT_TRUE(fs::exists(user / "score.dat"));

    // A picture of the player's own replaces the shared one.
    std::ofstream(user / "4.zkn") << "mine";
    EXPECT_EQ(dir.readFile("4.zkn", kSmallFileLimit).bytes,
              (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    // A file of the player's that cannot be used gives way to the shared
    // copy, and they hear of it once.
    fs::remove(user / "4.zkn");
    // A directory under the file's name stands for a file that exists but cannot be read, which is
    // not the same as a missing one.
    fs::create_directory(user / "4.zkn");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dir.readFile("4.zkn", kSmallFileLimit).bytes, shared);
    // The second read gives the same bytes but must add no second message; the captured text is
    // compared whole.
    EXPECT_EQ(dir.readFile("4.zkn", kSmallFileLimit).bytes, shared);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zarkon: " + (user / "4.zkn").string() +
                                                            " is a directory; the copy in " +
                                                            data.string() + " is used instead\n");
    // With no copy to give way to, the player's unusable file is the answer.
    fs::create_directory(user / "speed.dat.d");
    fs::rename(user / "speed.dat.d", user / "7.zkn");
    // The data root has no 7.zkn, so the outcome must say unusable rather than missing.
    EXPECT_TRUE(dir.readFile("7.zkn", kSmallFileLimit).unusable());

    // The data root is as it was.
    std::ifstream old(data / "speed.dat");
    std::string s;
    old >> s;
    EXPECT_EQ(s, "ab");
    // The two entries are 4.zkn and speed.dat, so no save or temporary file landed here.
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator{}), 2);
    ::chmod(data.c_str(), 0755);
}

TEST_F(GameDirectoryTest, AnUnusableUserRootIsSaidOnceAndEachSaveSaysOnceThatItIsOff) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    std::ofstream(data / "zarkon.dat") << "x";
    // A plain file in the middle of the path makes the user root impossible to create or open, for
    // root as well as for an ordinary user.
    std::ofstream(root / "plain") << "not a directory";
    GameDirectory dir(data, root / "plain" / "zarkon");
    const std::string_view saved[] = {"speed.dat"};
    ::testing::internal::CaptureStderr();
    dir.finishInterruptedSaves(saved);
    EXPECT_TRUE(dir.readFile("zarkon.dat", kSmallFileLimit));  // from the data root
    EXPECT_FALSE(dir.writeFile("speed.dat", std::vector<std::uint8_t>{1, 0}));
    // The repeated save of speed.dat fails like the first but prints nothing new, while the pair
    // below is reported under its own names.
    EXPECT_FALSE(dir.writeFile("speed.dat", std::vector<std::uint8_t>{2, 0}));
    EXPECT_FALSE(dir.writeFilePair("names.dat", std::vector<std::uint8_t>{1}, "score.dat",
                                   std::vector<std::uint8_t>{1}));
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string user = (root / "plain" / "zarkon").string();
    // Three messages for five calls: one for the root, one for speed.dat and one for the pair. The
    // exact comparison also fixes their order.
    EXPECT_EQ(said, "zarkon: the player's directory " + user +
                        " cannot be used: Not a directory; playing with the game's files in " +
                        data.string() + ", without saving\n" +
                        "zarkon: not saving speed.dat: the player's directory " + user +
                        " cannot be used: Not a directory\n" +
                        "zarkon: not saving names.dat and score.dat: the player's directory " +
                        user + " cannot be used: Not a directory\n");
    // The failed saves leave the user root marked as unusable.
    EXPECT_FALSE(dir.userRootUsable());
}

TEST_F(GameDirectoryTest, NowhereToSaveIsSaidAndReadsStillWork) {
    std::ofstream(root / "zarkon.dat") << "x";
    // An explicit empty user root means no place to save. This differs from the constructor with
    // one path, which saves into that path.
    GameDirectory dir(root, "");
    EXPECT_TRUE(dir.readFile("zarkon.dat", kSmallFileLimit));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(dir.writeFile("score.dat", std::vector<std::uint8_t>{1}));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("score.dat"), std::string::npos);
    EXPECT_NE(err.find("--savedir"), std::string::npos);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(dir.writeFilePair("names.dat", std::vector<std::uint8_t>{1}, "score.dat",
                                   std::vector<std::uint8_t>{1}));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("--savedir"), std::string::npos);
    // The save must not fall back to the data root, although that directory is writable here.
    EXPECT_FALSE(fs::exists(root / "score.dat"));
}

TEST_F(GameDirectoryTest, AUserRootThatIsAFileFailsTheSave) {
    std::ofstream(root / "taken") << "x";
    GameDirectory dir(root, root / "taken");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(dir.writeFile("score.dat", std::vector<std::uint8_t>{1}));
    // The save is the first call on this object, and its failure is reported as "could not save",
    // not with the "not saving" text of the earlier test.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not save"), std::string::npos);
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

using testing::FaultyDirectory;

// What a window shows over the picture for a failed save.
struct Notes final : MessageListener {
    std::vector<std::string> heardNotes;
    void heard(PlayerMessage::Stream, std::string_view, std::string_view note) override {
        heardNotes.emplace_back(note);
    }
};

TEST_F(GameDirectoryTest, EveryFailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    Notes notes;
    const ListeningToMessages hearing(notes);
    for (auto fault : {FaultyDirectory::Fault::diskFull, FaultyDirectory::Fault::beforeRename,
                       FaultyDirectory::Fault::readOnly}) {
        notes.heardNotes.clear();
        FaultyDirectory dir(root);
        const std::vector<std::uint8_t> old = {0xF4, 0x01, 0x90, 0x01};
        ASSERT_TRUE(dir.writeFile("score.dat", old));
        dir.fault = fault;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(dir.writeFile("score.dat", std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("score.dat"), std::string::npos) << err;
        EXPECT_EQ(notes.heardNotes, std::vector<std::string>{"SCORE.DAT NOT SAVED"});
        EXPECT_EQ(dir.readFile("score.dat", kSmallFileLimit).bytes, old);
        EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator{}), 1);
        // The next save goes through again.
        dir.fault = FaultyDirectory::Fault::none;
        EXPECT_TRUE(dir.writeFile("score.dat", std::vector<std::uint8_t>{7}));
    }
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// Who "the player" and "another user" are in the shared-directory cases: as
// root, files are given to two made-up users; as anyone else, the player is
// a made-up user and the tester's own files are another user's.
struct Users {
    bool root = ::geteuid() == 0;
    long player = 64001;
    long other = root ? 64002 : static_cast<long>(::geteuid());
    gid_t otherGroup = root ? 0 : ::getegid();  // a group the other user is in

    // Makes `path` the player's (as root), or leaves it the tester's.
    void givePlayer(const std::filesystem::path& path) const {
        if (root) {
            ASSERT_EQ(::lchown(path.c_str(), 64001, 64001), 0) << path;
        }
    }
    void giveOther(const std::filesystem::path& path) const {
        if (root) {
            ASSERT_EQ(::lchown(path.c_str(), 64002, 64002), 0) << path;
        }
    }
};

// Sets an access list on `path` that lets user `uid` write (owner rwx,
// group ---, the user rwx, mask rwx, others ---).
bool letUserWrite(const std::filesystem::path& path, long uid) {
    std::vector<std::uint8_t> acl = {2, 0, 0, 0};
    auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        for (const auto v : {std::uint32_t{tag}, std::uint32_t{perm}})
            for (int i = 0; i < 2; ++i) acl.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        for (int i = 0; i < 4; ++i) acl.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
    };
    entry(0x01, 7, 0xFFFFFFFF);
    entry(0x02, 7, static_cast<std::uint32_t>(uid));
    entry(0x04, 0, 0xFFFFFFFF);
    entry(0x10, 7, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    return ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

TEST(SharedDirectory, AnyoneElseWhoCanChangeItsEntriesMakesItShared) {
    const Users users;
    struct Case {
        const char* what;
        bool shared;
        const char* why;
    };
    const Case cases[] = {
        {"the player's own 0700 directory", false, ""},
        {"another user's 0755 directory", true, "belongs to another user"},
        {"a 0770 directory whose group has another member", true, "has other members"},
        {"a 0770 directory whose group has no other member", false, ""},
        {"a 0700 directory with an access list for another user", true, "access list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchDirectory scratch("shared");
        const fs::path dir = scratch.path() / "dir";
        fs::create_directory(dir);
        const std::string what = c.what;
        os::Player player{users.player, {users.player}};
        if (what.starts_with("another user's")) {
            ::chmod(dir.c_str(), 0755);
            users.giveOther(dir);
        } else {
            users.givePlayer(dir);
            ::chmod(dir.c_str(), what.find("0770") != std::string::npos ? 0770 : 0700);
        }
        if (!users.root && !what.starts_with("another user's")) {
            // Without root the directory is the tester's: the tester is the player.
            player = os::currentPlayer();
        }
        if (what.find("has another member") != std::string::npos) {
            if (users.root) {
                ASSERT_EQ(::chown(dir.c_str(), 64001, users.otherGroup), 0);
                player.groups.push_back(users.otherGroup);
            } else {
                // The tester alone is in their groups: only the player's
                // name (a made-up user in the tester's group) shows it.
                player = os::Player{users.player, {static_cast<long>(::getegid())}};
            }
        }
        if (what.find("access list") != std::string::npos && !letUserWrite(dir, users.player + 1)) {
            ADD_FAILURE() << "the file system takes no access lists: " << std::strerror(errno);
            continue;
        }
        std::string why;
        const bool shared = os::isSharedDirectory(dir, player, why);
        if (!users.root && what.find("no other member") != std::string::npos && shared) {
            // Without root the group is the tester's own, and on this system
            // others are in it too: the case cannot be made here.
            std::cout << "[ NOTE ] " << c.what << ": the tester's group has other members (" << why
                      << "); this row is shown only as root or with a group of one\n";
            continue;
        }
        EXPECT_EQ(shared, c.shared) << why;
        // As root every case is made alone; otherwise an earlier rule may
        // answer first (the tester's group bits show an access list's mask).
        if (c.shared && users.root) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }

        // What stands in it: the player's link to their own file, and a
        // file of another user's.
        const fs::path outside = scratch.path() / "notes";
        std::ofstream(outside) << "the player's notes";
        users.givePlayer(outside);
        fs::create_symlink(outside, dir / "speed.dat");
        users.givePlayer(dir / "speed.dat");
        std::ofstream(dir / "config.dat") << "xx";
        users.giveOther(dir / "config.dat");
        GameDirectory files(dir);
        files.setPlayer(player);
        const FileRead link = files.readFile("speed.dat", kSmallFileLimit);
        EXPECT_EQ(link.outcome, c.shared ? FileRead::Outcome::unusable : FileRead::Outcome::read)
            << link.reason;
        if (c.shared) {
            EXPECT_TRUE(link.passedOver) << link.reason;
        }
        if (c.shared && player.uid != static_cast<long>(::geteuid())) {
            const FileRead foreign = files.readFile("config.dat", kSmallFileLimit);
            // Another user's file is read only where the player is alone.
            EXPECT_TRUE(foreign.unusable() && foreign.passedOver) << foreign.reason;
        }
    }
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// A save is made in the one directory it began in: the user root's path
// flipped to another directory halfway through changes nothing of it.
TEST(SaveInTheOpenedDirectory, APathFlippedHalfwayLeavesTheSaveWholeWhereItBegan) {
    testing::ScratchDirectory scratch("flipped");
    const fs::path root = scratch.path() / "saves", moved = scratch.path() / "moved",
                   other = scratch.path() / "other";
    fs::create_directory(root);
    fs::create_directory(other);
    fs::permissions(other, fs::perms::all);
    const std::vector<std::uint8_t> names(15, 'n'), scores(10, 2);
    testing::SteppingDirectory files(root);
    files.beforeStep = [&](int step) {
        if (step != 2) return;
        fs::rename(root, moved);
        fs::create_directory_symlink(other, root);
    };
    ::testing::internal::CaptureStderr();
    const bool saved = files.writeFilePair("names.dat", names, "score.dat", scores);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved) << said;
    EXPECT_EQ(testing::readBytes(moved / "names.dat"), names);
    EXPECT_EQ(testing::readBytes(moved / "score.dat"), scores);
    EXPECT_TRUE(fs::is_empty(other)) << "nothing of the save went to the other directory";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(moved))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"names.dat", "score.dat"}));
}

}  // namespace
}  // namespace zarkon
