/*
 * Checks a save directory that reads from two folders, a data folder and a user folder, and writes
 * only to the second. Each test builds its object through the fixture, whose callback records the
 * names handed over for storing. The tests then compare three things: the bytes read back, the
 * files on disk and the recorded store calls. Failed writes must leave all three as they were.
 */
#include "platform/web/save_directory.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zarkon {
namespace {

namespace fs = std::filesystem;

class SaveDirectoryTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"saves"};
    void SetUp() override {
        base = scratch.path();
        fs::create_directories(base / "data");
        fs::create_directories(base / "user");
        put(base / "data" / "zarkon.dat", "sprites");
        put(base / "data" / "speed.dat", "\x14");
    }
    // Runs before the fixture's members are destroyed, so a folder made read-only by a test is
    // writable again by then, even if an assertion failed.
    void TearDown() override { ::chmod((base / "user").c_str(), 0755); }
    static void put(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    static std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
    static std::vector<std::uint8_t> read(const SaveDirectory& files, std::string_view name) {
        // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function
        // that returns a value.
        const FileRead r = files.readFile(name, kSmallFileLimit * 100);
        EXPECT_TRUE(r) << name;
        return r.bytes;
    }
    fs::path base;
    // Each store the page was asked for: the names it stores together.
    std::vector<std::vector<std::string>> stores;
    // The callback holds this fixture's address, so the object must not outlive the test. One call
    // adds one inner list, which keeps files stored together distinguishable from files stored one
    // by one.
    SaveDirectory dir() {
        return SaveDirectory(base / "data", base / "user",
                             [this](std::span<const std::string_view> names) {
                                 stores.emplace_back(names.begin(), names.end());
                             });
    }
};

TEST_F(SaveDirectoryTest, ThePlayersFilesWinOverTheDataFiles) {
    auto files = dir();
    EXPECT_EQ(read(files, "zarkon.dat"), bytes("sprites"));
    EXPECT_EQ(read(files, "speed.dat"), bytes("\x14"));
    ASSERT_TRUE(files.writeFile("speed.dat", bytes("\x0A")));
    EXPECT_EQ(read(files, "speed.dat"), bytes("\x0A"));
    EXPECT_TRUE(fs::exists(base / "user" / "speed.dat"));
    // The data files are never written.
    std::ifstream data(base / "data" / "speed.dat");
    // get() gives -1 at the end of a file or when it could not be opened, so an emptied or lost
    // data file fails here too.
    EXPECT_EQ(data.get(), 0x14);
    EXPECT_EQ(files.readFile("names.dat", kSmallFileLimit).outcome, FileRead::Outcome::missing);
}

TEST_F(SaveDirectoryTest, EverySaveIsStoredAndAFailedOneIsNot) {
    auto files = dir();
    ASSERT_TRUE(files.writeFile("score.dat", bytes("ab")));
    ASSERT_TRUE(files.writeFilePair("names.dat", bytes("cde"), "score.dat", bytes("fg")));
    // The pair is stored once, both files together.
    const std::vector<std::vector<std::string>> expected = {{"score.dat"},
                                                            {"names.dat", "score.dat"}};
    EXPECT_EQ(stores, expected);
    EXPECT_EQ(read(files, "names.dat"), bytes("cde"));
    // From user, this name would lead to base / "escape.dat", the path checked at the end.
    EXPECT_FALSE(files.writeFile("../escape.dat", bytes("x")));
    if (::geteuid() != 0) {  // root writes into a read-only directory anyway
        ::chmod((base / "user").c_str(), 0555);
        // The mode of score.dat itself is unchanged, so overwriting it in place would succeed; the
        // expected failure means a write needs to change the folder. The old "fg" must remain.
        EXPECT_FALSE(files.writeFile("score.dat", bytes("new")));
        EXPECT_EQ(read(files, "score.dat"), bytes("fg"));
    }
    EXPECT_EQ(stores, expected);
    EXPECT_FALSE(fs::exists(base / "escape.dat"));
}

}  // namespace
}  // namespace zarkon
