/*
 * Checks which directory the game reads its data from and which one it writes to. The fixture lays
 * out a small computer in a scratch directory, and search() describes a program run on it; the
 * tests change single fields of that description and pass it to findFileRoots. What comes back is
 * either a pair of roots or the list of places searched, which the describe functions turn into
 * messages for the player. The last two tests need no files, as they work on path text alone.
 */
#include "platform/game_files/file_roots.h"

#include "platform/os/posix/user_root.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zarkon {
namespace {

namespace fs = std::filesystem;

// A computer with a build tree, an installed copy and a directory of
// pictures, each holding the game's data.
class FileRootsTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"roots"};
    void SetUp() override {
        tree = scratch.path();
        // These names must stay relative: joining an absolute path to tree would drop tree, and
        // the files would be made outside the scratch directory.
        for (const fs::path& dir :
             {build / "game", prefix / "share/games/zarkon", here(), elsewhere / "games/zarkon"}) {
            fs::create_directories(tree / dir);
            // One byte is enough, since these tests only need a zarkon.dat to be there and never
            // load it.
            std::ofstream(tree / dir / "zarkon.dat") << "x";
        }
        fs::create_directories(tree / "empty");
    }

    fs::path here() const { return "cwd"; }

    // The program installed under `prefix`, or built in `build`; run from an
    // empty working directory by a player whose home is /home/p.
    RootSearch search(const fs::path& programDir) const {
        RootSearch s;
        // Holding no data, the working directory lets the search go on to the later places.
        s.currentDir = tree / "empty";
        s.programDir = tree / programDir;
        s.buildGameDirWritable = true;
        // Taken from the program's directory: prefix/games leads to prefix/share/games/zarkon.
        // prefix/games itself is never created, so the \"..\" has to be folded away before the
        // directory is looked up.
        s.besideProgramData = "../share/games/zarkon";
        s.installedDataDir = tree / elsewhere / "games/zarkon";
        s.defaultUserRoot = "/home/p/.local/share/zarkon";
        return s;
    }

    fs::path tree;
    const fs::path build = "build";
    const fs::path prefix = "prefix";
    const fs::path elsewhere = "usr/share";
};

TEST_F(FileRootsTest, WhereTheDataIsFoundAndWhereTheGameWrites) {
    const fs::path xdgPlayer = "/home/p/.local/share/zarkon";
    struct Case {
        const char* what;
        RootSearch search;
        fs::path data;
        fs::path user;
        // True in just those rows where user and data are the same directory.
        bool portable;
    };
    RootSearch givenDir = search(prefix / "games");
    // A given directory is taken as it is, even with no data in it. Whether it holds any is the
    // business of describeGivenDataDir, tested further down.
    givenDir.dataDir = tree / "empty";
    RootSearch givenBoth = givenDir;
    // Naming a place for saves splits the two roots, so the game no longer plays in place.
    givenBoth.saveDir = "/tmp/saves";
    RootSearch inCwd = search(prefix / "games");
    inCwd.currentDir = tree / here();
    RootSearch buildWithSavedir = search(build);
    buildWithSavedir.saveDir = "/tmp/saves";
    // Neither bin/game nor share/games/zarkon exists in the tree, so a program in bin falls
    // through to the compiled-in directory.
    RootSearch compiledIn = search("bin");
    RootSearch xdg = search(prefix / "games");
    xdg.defaultUserRoot = "/data/p/zarkon";
    RootSearch marked = search(prefix / "games");
    marked.portableMark = true;
    // The mark counts only for data found beside the program. Here the data comes from the
    // compiled-in directory, so writing must still go to the player's own place.
    RootSearch markedButElsewhere = search("bin");
    markedButElsewhere.portableMark = true;

    const Case cases[] = {
        {"--dir plays in place", givenDir, tree / "empty", tree / "empty", true},
        {"--savedir beside --dir", givenBoth, tree / "empty", "/tmp/saves", false},
        {"a directory of data is read, not written", inCwd, tree / here(), xdgPlayer, false},
        {"the build tree plays in place", search(build), tree / build / "game",
         tree / build / "game", true},
        {"--savedir in the build tree", buildWithSavedir, tree / build / "game", "/tmp/saves",
         false},
        {"an installed copy, found beside the program", search(prefix / "games"),
         tree / prefix / "share/games/zarkon", xdgPlayer, false},
        {"an installed copy, compiled in", compiledIn, tree / elsewhere / "games/zarkon", xdgPlayer,
         false},
        {"the system's place for the player", xdg, tree / prefix / "share/games/zarkon",
         "/data/p/zarkon", false},
        {"portable.txt plays the data beside the program in place", marked,
         tree / prefix / "share/games/zarkon", tree / prefix / "share/games/zarkon", true},
        {"portable.txt leaves data found elsewhere shared", markedButElsewhere,
         tree / elsewhere / "games/zarkon", xdgPlayer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RootsFound found = findFileRoots(c.search);
        ASSERT_TRUE(found.roots.has_value());
        EXPECT_EQ(found.roots->dataRoot, c.data);
        EXPECT_EQ(found.roots->userRoot, c.user);
        EXPECT_EQ(found.roots->portable, c.portable);
    }
}

TEST_F(FileRootsTest, AReadOnlyBuildTreeSavesForThePlayer) {
    RootSearch readOnly = search(build);
    // Only the writing side may change: the data is still read from the build tree, while saves
    // move to the player's default directory.
    readOnly.buildGameDirWritable = false;
    const RootsFound found = findFileRoots(readOnly);
    ASSERT_TRUE(found.roots.has_value());
    EXPECT_EQ(found.roots->dataRoot, tree / build / "game");
    EXPECT_EQ(found.roots->userRoot, "/home/p/.local/share/zarkon");
    EXPECT_FALSE(found.roots->portable);
}

TEST_F(FileRootsTest, TheBuildsGameDirectoryIsWritableOnlyWhenItIs) {
    // Root may write anywhere, so the check runs as an ordinary user who owns
    // the build tree's game directory.
    const fs::path game = tree / build / "game";
    if (::geteuid() == 0) {
        // The owner's permission bits decide the answers below, so the ordinary user has to own
        // the directory.
        ASSERT_EQ(::chown(game.c_str(), testing::kNobody, testing::kNobody), 0);
    }
    const std::string seen = testing::asUnprivilegedUser([&] {
        std::string answer;
        // No such file is made; the path only says which directory the program runs from, and game
        // is looked for beside it.
        const fs::path program = tree / build / "zarkon";
        fs::permissions(game, fs::perms::owner_read | fs::perms::owner_exec);
        answer +=
            rootSearchHere(std::nullopt, std::nullopt, program).buildGameDirWritable ? 'w' : '-';
        // Besides giving the second answer, this leaves the directory's contents deletable again.
        fs::permissions(game, fs::perms::owner_all);
        answer +=
            rootSearchHere(std::nullopt, std::nullopt, program).buildGameDirWritable ? 'w' : '-';
        return answer;
    });
    EXPECT_EQ(seen, "-w") << "read-only, then writable";
}

TEST_F(FileRootsTest, DataFoundNowhereListsEveryPlaceSearched) {
    RootSearch s = search("bin");
    // With the compiled-in place gone too, no directory in the search holds the data.
    s.installedDataDir = tree / "nothing-installed";
    const RootsFound found = findFileRoots(s);
    EXPECT_FALSE(found.roots.has_value());
    // In search order: the working directory, game beside the program, the shared directory
    // reached from bin through \"..\", and the compiled-in one. Comparing whole vectors also
    // catches a changed order or a place listed twice.
    const std::vector<fs::path> expected = {
        tree / "empty", tree / "bin/game", tree / "share/games/zarkon", tree / "nothing-installed"};
    EXPECT_EQ(found.searched, expected);
    const std::string message = describeMissingData(found.searched);
    for (const fs::path& dir : expected)
        EXPECT_NE(message.find(dir.string()), std::string::npos) << dir;
    EXPECT_NE(message.find("zarkon.dat"), std::string::npos);
    EXPECT_NE(message.find("--dir"), std::string::npos);
    // The message has to stay on one line, however many places it lists.
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

TEST_F(FileRootsTest, AGivenDirectoryWithoutTheDataSaysWhatItIs) {
    fs::create_symlink(tree / build / "game", tree / "link-to-game");
    std::ofstream(tree / "a-file") << "x";
    // Here zarkon.dat is a directory. The name exists, which is all this check asks for, so the
    // expected answer is empty.
    fs::create_directories(tree / "odd/zarkon.dat");
    struct Case {
        fs::path dir;
        std::string said;  // empty: it holds the data
    };
    const Case cases[] = {
        {tree / build / "game", ""},
        {tree / "link-to-game", ""},
        {tree / "odd", ""},  // the game's reader says what is wrong with that zarkon.dat
        {tree / "no-such-dir", "--dir " + (tree / "no-such-dir").string() + ": no such directory"},
        {tree / "a-file", "--dir " + (tree / "a-file").string() + ": not a directory"},
        {tree / "empty", "--dir " + (tree / "empty").string() +
                             ": the directory holds no game data (no zarkon.dat); give the "
                             "directory that holds it"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeGivenDataDir(c.dir), c.said) << c.dir;
}

TEST(PlayerDataDir, FollowsTheBaseDirectoryRules) {
    using S = std::optional<std::string>;
    struct Case {
        // nullopt stands for a variable that is not set and \"\" for one set to nothing; both must
        // lead to the same fallback.
        S xdg, home;
        fs::path expected;
    };
    // An absolute xdg wins and gets zarkon appended. An empty or relative one is passed over for
    // .local/share under home, and when home is not absolute either, the answer is an empty path.
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/zarkon"},
        {std::nullopt, "/home/p", "/home/p/.local/share/zarkon"},
        {"", "/home/p", "/home/p/.local/share/zarkon"},
        {"relative/data", "/home/p", "/home/p/.local/share/zarkon"},
        // Never a directory at the file-system root or under the working directory.
        {"", "", ""},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "relative", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        EXPECT_EQ(os::playerDataDir(c.xdg, c.home), c.expected);
    }
}

TEST(DescribeRoots, OneLineOnlyWhenTheRootsDiffer) {
    EXPECT_EQ(describeRoots({"/g", "/g", true, {}}), "");
    const std::string line = describeRoots({"/usr/share/games/zarkon", "/home/p/z", false, {}});
    EXPECT_NE(line.find("/usr/share/games/zarkon"), std::string::npos);
    EXPECT_NE(line.find("/home/p/z"), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // An empty user root means there is nowhere to save, so the line must point the player to the
    // option that names a place.
    EXPECT_NE(describeRoots({"/g", "", false, {}}).find("--savedir"), std::string::npos);
}

}  // namespace
}  // namespace zarkon
