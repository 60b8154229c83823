#include "platform/web/web_video.h"

#include <emscripten.h>

#include <cstring>

#include "platform/host_common/display.h"

namespace zarkon {
namespace {

// Each frame goes to the page as one 320x200 ImageData, with the box of what
// changed in it; the page scales it (scaling.js), or, without that, shows it
// as it is.
// clang-format off
EM_JS(void, zk_canvas_put, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
    const canvas = Module["canvas"];
    if (!canvas) return;
    if (!Module.zkImage) Module.zkImage = new ImageData(width, height);
    // Only the rows that changed are copied.
    const first = (h > 0 ? y : 0) * width * 4, end = (h > 0 ? y + h : 0) * width * 4;
    Module.zkImage.data.set(HEAPU8.subarray(rgba + first, rgba + end), first);
    if (typeof zarkonPicture === "object") {
        zarkonPicture.show(Module.zkImage, {x : x, y : y, w : w, h : h});
    } else {
        Module.zkContext = Module.zkContext || canvas.getContext("2d", {alpha : false});
        Module.zkContext.putImageData(Module.zkImage, 0, 0);
    }
    Module["framesDrawn"] = (Module["framesDrawn"] || 0) + 1;
    Module["lastDrawAt"] = performance.now();
});
// clang-format on

}  // namespace

// The whole-pixel blocks of an area of `width` x `height` device pixels, by
// the window's rule, for the page's scaling: scaleX in the low 16 bits.
extern "C" EMSCRIPTEN_KEEPALIVE int zk_display_blocks(int width, int height) {
    const IntegerFit fit = integerFit(width, height);
    return fit.scaleX | fit.scaleY << 16;
}

WebVideo::WebVideo() : rgba_(kDisplayPixels * 4, 0) {}

void WebVideo::draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    // Most of a frame in play is as it was: only the box around what changed
    // is widened (as the screenshots are, so that page and screenshot show
    // the very same colours) and drawn, unless the colours changed (a fade).
    int x = 0, y = 0, w = kDisplayWidth, h = kDisplayHeight;
    if (drawn_ && sameBytes(dac_.data(), dac, dac_.size())) {
        const DisplayChange change = DisplayChange::between(video_.data(), videoMemory);
        int top = 0, bottom = kDisplayHeight - 1;
        while (top < kDisplayHeight && !change.rows[static_cast<std::size_t>(top)]) ++top;
        while (bottom > top && !change.rows[static_cast<std::size_t>(bottom)]) --bottom;
        x = change.x0;
        y = top;
        w = change.any() ? change.x1 - change.x0 + 1 : 0;
        h = change.any() ? bottom - top + 1 : 0;
    }
    if (w > 0 && h > 0) displayToRgba(videoMemory, dac, rgba_.data(), y, y + h - 1, x, x + w - 1);
    std::memcpy(video_.data(), videoMemory, video_.size());
    std::memcpy(dac_.data(), dac, dac_.size());
    drawn_ = true;
    zk_canvas_put(rgba_.data(), kDisplayWidth, kDisplayHeight, x, y, w, h);
}

}  // namespace zarkon
