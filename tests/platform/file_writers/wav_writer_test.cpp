/*
 * Writes short runs of samples as WAV files in a scratch directory and checks the bytes against
 * the RIFF layout, a 44-byte header followed by 16-bit little-endian samples. fileBytes loads the
 * file, and u32, u16 and tag pick out fields at fixed offsets, so no WAV reader is involved.
 * Failure tests expect false and an error text, with whatever stood at the path left alone. The
 * last test drives WavStream itself, in the order open, append, finish, to see where a file ends
 * once it reaches its size limit.
 */
#include "platform/file_writers/wav_writer.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zarkon {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    // A file that cannot be opened gives an empty vector. The field readers below do not check
    // bounds, so tests assert the size first.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is made unsigned before the shift, because as an int a value of 128 or more
    // would not fit when moved up 24 bits.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

class WavWriterTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"wav-writer"};
    fs::path dir = scratch.path();
};

TEST_F(WavWriterTest, WritesA16BitMonoPcmFile) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 6000, -6000, 32767, -32768};
    std::string error;
    ASSERT_TRUE(writeWav(dir / "a.wav", samples, 44100, error)) << error;
    auto b = fileBytes(dir / "a.wav");
    ASSERT_EQ(b.size(), 44 + samples.size() * 2);
    EXPECT_EQ(tag(b, 0), "RIFF");
    // The RIFF length leaves out its own tag and length field: 58 bytes of file give 50.
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(u16(b, 20), 1);       // PCM
    EXPECT_EQ(u16(b, 22), 1);       // mono
    EXPECT_EQ(u32(b, 24), 44100u);  // samples a second
    EXPECT_EQ(u32(b, 28), 88200u);  // bytes a second
    EXPECT_EQ(u16(b, 32), 2);       // bytes a frame
    EXPECT_EQ(u16(b, 34), 16);      // bits a sample
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(u32(b, 40), samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The cast brings the sign back: the bytes FF FF read as 65535 and become -1.
        EXPECT_EQ(static_cast<std::int16_t>(u16(b, 44 + i * 2)), samples[i]) << i;
    }
}

TEST_F(WavWriterTest, NoSoundIsAnEmptyDataChunk) {
    std::string error;
    ASSERT_TRUE(writeWav(dir / "e.wav", {}, 22050, error)) << error;
    auto b = fileBytes(dir / "e.wav");
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(u32(b, 4), 36u);
    EXPECT_EQ(u32(b, 24), 22050u);
    EXPECT_EQ(u32(b, 40), 0u);
}

TEST_F(WavWriterTest, FailuresNameTheFile) {
    std::string error;
    fs::path missing = dir / "none" / "x.wav";
    EXPECT_FALSE(writeWav(missing, {1, 2}, 44100, error));
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));

    error.clear();
    EXPECT_FALSE(writeWav(dir, {1, 2}, 44100, error));  // a directory
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir));

    error.clear();
    // A rate of zero is refused, and no file may be left at the path.
    EXPECT_FALSE(writeWav(dir / "r.wav", {1}, 0, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "r.wav"));
}

TEST_F(WavWriterTest, ADeviceAtThePathIsRefusedUntouched) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/full";
#endif
    ASSERT_TRUE(fs::exists("/dev/full")) << "every Linux system has /dev/full";
    std::vector<std::int16_t> samples(1 << 20, 100);
    std::string error;
    // The exact words show that the path was turned down for being a device, not that a write to
    // it failed.
    EXPECT_FALSE(writeWav("/dev/full", samples, 44100, error));
    EXPECT_NE(error.find("/dev/full: is a device, not a file to write"), std::string::npos)
        << error;
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(WavWriterTest, SoundPastWhatTheFileCanHoldEndsItWholeAtItsLastSample) {
    // A limit of 11 bytes holds five samples: the half sample is dropped too.
    WavStream stream(11);
    std::string error;
    ASSERT_TRUE(stream.open(dir / "full.wav", 10, error)) << error;
    const std::int16_t samples[] = {1, 2, 3, 4};
    // Four samples take 8 of the 11 bytes, so there is still room for one more.
    stream.append(samples, 4);
    EXPECT_FALSE(stream.full());
    // Only the first sample of this piece fits: 8 + 2 = 10 bytes, and another would make 12.
    stream.append(samples, 4);
    EXPECT_TRUE(stream.full());
    // Appending to a full stream must change nothing: five samples at 10 a second stay 0.5
    // seconds.
    stream.append(samples, 4);
    EXPECT_DOUBLE_EQ(stream.seconds(), 0.5);
    ASSERT_TRUE(stream.finish(error)) << error;
    const auto b = fileBytes(dir / "full.wav");
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(u32(b, 40), 10u);
    EXPECT_EQ(u16(b, 44 + 8), 1u) << "the fifth sample is the first of the second piece";
}

}  // namespace
}  // namespace zarkon
