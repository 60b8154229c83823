#include "platform/web/web_video.h"

#include <emscripten.h>

#include <cstring>
#include <vector>

#include "platform/host_common/display.h"

namespace zarkon {
namespace {

// Each frame goes to the page as one 320x200 ImageData, with the boxes of
// what changed in it (x, y, w, h each, `count` of them); the page scales it
// (scaling.js), or, without that, shows it as it is.
// clang-format off
EM_JS(void, zk_canvas_put, (const std::uint8_t* rgba, int width, int height, const int* boxes, int count), {
    const canvas = Module["canvas"];
    if (!canvas) return;
    if (!Module.zkImage) Module.zkImage = new ImageData(width, height);
    // Only the rows that changed are copied, once.
    const changed = [];
    let top = height, bottom = 0;
    for (let i = 0; i < count; ++i) {
        const at = (boxes >> 2) + 4 * i;
        const box = {x : HEAP32[at], y : HEAP32[at + 1], w : HEAP32[at + 2], h : HEAP32[at + 3]};
        top = Math.min(top, box.y);
        bottom = Math.max(bottom, box.y + box.h);
        changed.push(box);
    }
    if (top < bottom) {
        const first = top * width * 4, end = bottom * width * 4;
        Module.zkImage.data.set(HEAPU8.subarray(rgba + first, rgba + end), first);
    }
    if (typeof zarkonPicture === "object") {
        zarkonPicture.show(Module.zkImage, changed);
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
    // Most of a frame in play is as it was: only the boxes around what
    // changed are widened (as the screenshots are, so that page and
    // screenshot show the very same colours) and drawn, unless the colours
    // changed (a fade).
    const bool whole = !drawn_ || !sameBytes(dac_.data(), dac, dac_.size());
    std::vector<DisplayRect> boxes;
    if (whole)
        boxes.push_back({0, 0, kDisplayWidth, kDisplayHeight});
    else
        boxes = DisplayChange::between(video_.data(), videoMemory).boxes();
    std::vector<int> put;
    for (const DisplayRect& b : boxes) {
        displayToRgba(videoMemory, dac, rgba_.data(), b.y, b.y + b.h - 1, b.x, b.x + b.w - 1);
        put.insert(put.end(), {b.x, b.y, b.w, b.h});
    }
    std::memcpy(video_.data(), videoMemory, video_.size());
    std::memcpy(dac_.data(), dac, dac_.size());
    drawn_ = true;
    zk_canvas_put(rgba_.data(), kDisplayWidth, kDisplayHeight, put.data(),
                  static_cast<int>(boxes.size()));
}

}  // namespace zarkon
