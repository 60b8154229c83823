// The window's command-line options: each one, their values' bounds, and
// that every option is in the help.
#include "platform/host_common/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarkon {
namespace {

struct Parsed {
    OptionMatch match;
    WindowOptions options;
    std::string error;
    // Where the index stood after the call, which shows whether a value was consumed.
    int next;
};

// Runs the parser once, on the first argument only. The list is taken by value because argv needs
// writable strings that live until the call returns.
Parsed parse(std::vector<std::string> args) {
    // Must come before the pointers are gathered: inserting moves the strings, and pointers taken
    // earlier would dangle.
    args.insert(args.begin(), "zarkon");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p{};
    // Index 0 is the program's name, as in a real command line.
    int i = 1;
    p.match = parseWindowOption(static_cast<int>(argv.size()), argv.data(), i, p.options, p.error);
    p.next = i;
    return p;
}

TEST(WindowOptions, EachOptionSetsItsField) {
    EXPECT_EQ(parse({"--fullscreen"}).options.fullScreen, true);
    EXPECT_EQ(parse({"--window"}).options.fullScreen, false);
    EXPECT_TRUE(parse({"--vsync"}).options.vsync);
    EXPECT_TRUE(parse({"--nosound"}).options.noSound);
    EXPECT_TRUE(parse({"--verbose"}).options.verbose);
    EXPECT_EQ(parse({"--mute-unfocused"}).options.muteUnfocused, true);
    EXPECT_EQ(parse({"--no-mute-unfocused"}).options.muteUnfocused, false);
    EXPECT_EQ(parse({"--pause-unfocused"}).options.pauseUnfocused, true);
    EXPECT_EQ(parse({"--no-pause-unfocused"}).options.pauseUnfocused, false);
    // An option that was not given stays unset, which differs from false: only a set value counts
    // as the player's choice.
    EXPECT_FALSE(parse({"--verbose"}).options.pauseUnfocused.has_value());
    EXPECT_EQ(parse({"--scale", "4"}).options.scale, 4);
    EXPECT_EQ(parse({"--volume", "0"}).options.volume, 0);
    EXPECT_EQ(parse({"--volume", "100"}).options.volume, 100);
    EXPECT_EQ(parse({"--scaling", "integer"}).options.scaling, ScalingMode::integer);
    EXPECT_EQ(parse({"--scaling", "nearest"}).options.scaling, ScalingMode::nearest);
    EXPECT_EQ(parse({"--renderer", "framebuffer"}).options.renderer, RendererChoice::framebuffer);
    EXPECT_EQ(parse({"--renderer", "gpu"}).options.renderer, RendererChoice::gpu);
    // The parser takes "--scale" and its value and leaves "--window" for the next call.
    const Parsed p = parse({"--scale", "2", "--window"});
    EXPECT_EQ(p.match, OptionMatch::taken);
    EXPECT_EQ(p.next, 2);  // on the value; the caller's loop steps past it
    // Defaults: sharp, chosen by the machine, no vsync, nothing remembered overridden.
    const WindowOptions d;
    EXPECT_EQ(d.scaling, ScalingMode::sharp);
    EXPECT_EQ(d.renderer, RendererChoice::automatic);
    EXPECT_FALSE(d.vsync || d.fullScreen || d.volume || d.scale);
}

TEST(WindowOptions, BadValuesSayWhatIsWanted) {
    // Covers numbers just outside the bounds (0 and 17 for scale, 101 for volume), trailing
    // letters, an empty value, unknown words, and an option that ends the line without its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--scale", "0"},         {"--scale", "17"},  {"--scale", "2x"}, {"--scale"},
        {"--volume", "101"},      {"--volume", "-5"}, {"--volume", ""},  {"--scaling", "smooth"},
        {"--renderer", "vulkan"}, {"--renderer"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const Parsed p = parse(args);
        EXPECT_EQ(p.match, OptionMatch::bad);
        // The message has to name the option at fault, not merely be non-empty.
        EXPECT_NE(p.error.find(args[0]), std::string::npos);
    }
    // An unknown option is notMine rather than bad, so the caller can tell it from a wrong value.
    EXPECT_EQ(parse({"--headless"}).match, OptionMatch::notMine);
}

TEST(WindowOptions, EveryOptionIsInTheHelp) {
    // The search is for plain substrings. "--mute-unfocused" cannot be satisfied by
    // "--no-mute-unfocused", which has a single dash before "mute", so each name needs its own
    // mention.
    for (const char* name : {"--fullscreen", "--window", "--scale", "--scaling", "--renderer",
                             "--vsync", "--volume", "--mute-unfocused", "--no-mute-unfocused",
                             "--pause-unfocused", "--no-pause-unfocused", "--nosound", "--verbose"})
        EXPECT_NE(kWindowOptionsHelp.find(name), std::string_view::npos) << name;
}

}  // namespace
}  // namespace zarkon
