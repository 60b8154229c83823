#include "platform/host_common/window_options.h"

#include <optional>
#include <string>

#include "platform/host_common/parse_number.h"

namespace zarkon {

const std::string_view kWindowOptionsHelp =
    "      --fullscreen            start on the whole screen (remembered)\n"
    "      --window                start in a window (remembered)\n"
    "      --scale N               a window of N times 320x240, N = 1..16\n"
    "                              (remembered)\n"
    "      --scaling MODE          sharp (the default): whole-pixel blocks, smoothed\n"
    "                              the last bit to fill 4:3; integer: whole-pixel\n"
    "                              blocks only, centred; nearest: fills 4:3 with\n"
    "                              pixels of uneven size\n"
    "      --renderer WHICH        auto (the default), gpu or framebuffer: through\n"
    "                              the GPU, or straight into the window where\n"
    "                              OpenGL would run on the CPU\n"
    "      --vsync                 wait for the monitor's refresh (GPU only)\n"
    "      --volume 0..100         the speaker's loudness (remembered)\n"
    "      --mute-unfocused        silence while another window has the keyboard;\n"
    "                              --no-mute-unfocused to hear it (remembered)\n"
    "      --no-pause-unfocused    play on while another window has the keyboard;\n"
    "                              --pause-unfocused to pause then, the default\n"
    "                              (remembered)\n"
    "      --nosound               no sound device at all\n"
    "      --verbose               say how the picture is drawn\n";

OptionMatch parseWindowOption(int argc, char** argv, int& i, WindowOptions& o, std::string& error) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        return std::string_view(argv[++i]);
    };
    auto bad = [&](std::string_view v, std::string_view want) {
        error = std::string(arg) + ": " + std::string(want) + ", not \"" + std::string(v) + "\"";
        return OptionMatch::bad;
    };

    if (arg == "--fullscreen" || arg == "--window") {
        o.fullScreen = arg == "--fullscreen";
    } else if (arg == "--vsync") {
        o.vsync = true;
    } else if (arg == "--nosound") {
        o.noSound = true;
    } else if (arg == "--verbose") {
        o.verbose = true;
    } else if (arg == "--mute-unfocused" || arg == "--no-mute-unfocused") {
        o.muteUnfocused = arg == "--mute-unfocused";
    } else if (arg == "--pause-unfocused" || arg == "--no-pause-unfocused") {
        o.pauseUnfocused = arg == "--pause-unfocused";
    } else if (arg == "--scale" || arg == "--volume") {
        const auto v = value();
        if (!v) return OptionMatch::bad;
        int n = 0;
        if (arg == "--scale") {
            if (!parseIntInRange(*v, 1, kLargestWindowScale, n))
                return bad(*v, "a whole number 1..16");
            o.scale = n;
        } else {
            if (!parseIntInRange(*v, 0, 100, n)) return bad(*v, "a whole number 0..100");
            o.volume = n;
        }
    } else if (arg == "--scaling") {
        const auto v = value();
        if (!v) return OptionMatch::bad;
        if (*v == "sharp")
            o.scaling = ScalingMode::sharp;
        else if (*v == "integer")
            o.scaling = ScalingMode::integer;
        else if (*v == "nearest")
            o.scaling = ScalingMode::nearest;
        else
            return bad(*v, "sharp, integer or nearest");
    } else if (arg == "--renderer") {
        const auto v = value();
        if (!v) return OptionMatch::bad;
        if (*v == "auto")
            o.renderer = RendererChoice::automatic;
        else if (*v == "gpu")
            o.renderer = RendererChoice::gpu;
        else if (*v == "framebuffer")
            o.renderer = RendererChoice::framebuffer;
        else
            return bad(*v, "auto, gpu or framebuffer");
    } else {
        return OptionMatch::notMine;
    }
    return OptionMatch::taken;
}

const char* scalingName(ScalingMode mode) {
    switch (mode) {
        case ScalingMode::integer:
            return "integer";
        case ScalingMode::nearest:
            return "nearest";
        case ScalingMode::sharp:
            break;
    }
    return "sharp";
}

}  // namespace zarkon
