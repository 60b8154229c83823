#include "platform/web/canvas_video.h"

#include <emscripten.h>

#include "platform/host_common/display.h"

namespace zarkon {
namespace {

// The page's canvas holds one ImageData that every frame is copied into.
// clang-format off
EM_JS(void, zk_canvas_put, (const std::uint8_t* rgba, int width, int height), {
    const canvas = Module["canvas"];
    if (!canvas) return;
    if (!Module.zkImage) {
        Module.zkContext = canvas.getContext("2d", {alpha : false});
        Module.zkImage = Module.zkContext.createImageData(width, height);
    }
    Module.zkImage.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    Module.zkContext.putImageData(Module.zkImage, 0, 0);
    Module["framesDrawn"] = (Module["framesDrawn"] || 0) + 1;
    Module["lastDrawAt"] = performance.now();
});
// clang-format on

}  // namespace

CanvasVideo::CanvasVideo() : rgba_(kDisplayPixels * 4, 0) {}

void CanvasVideo::draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    // Widened as the screenshots are, so page and screenshot show the very
    // same colours.
    displayToRgba(videoMemory, dac, rgba_.data());
    zk_canvas_put(rgba_.data(), kDisplayWidth, kDisplayHeight);
}

}  // namespace zarkon
