// The picture on the page's canvas, drawn as the window draws it: each of
// the game's pixels a block of whole device pixels, as large as the 4:3 area
// allows (the window's own rule, asked of the program), then the browser's
// smoothing stretches the block image the last fraction to fill that area
// ("sharp"). "Whole pixels only" shows the blocks alone, centred.
(function () {
  "use strict";
  var STORED = "zarkon-scaling";
  var mode = "sharp";
  try {
    if (localStorage.getItem(STORED) === "integer") mode = "integer";
  } catch (e) {
    // storage blocked: the choice lasts for this page only
  }
  var canvas = null;
  var area = { w: 320, h: 240 };  // CSS pixels
  var source = null;               // the 320x200 picture, as the game shows it
  var sourceContext = null;
  var context = null;
  var shown = null;                // the last frame, drawn again after a resize

  // The window's block rule; until the program runs, one pixel a pixel.
  function blocks(width, height) {
    if (window.Module && typeof Module._zk_display_blocks === "function") {
      var packed = Module._zk_display_blocks(width, height);
      return { x: packed & 0xffff, y: packed >>> 16 };
    }
    return { x: 1, y: 1 };
  }

  function layout() {
    if (!canvas) return;
    var ratio = window.devicePixelRatio || 1;
    var b = blocks(Math.round(area.w * ratio), Math.round(area.h * ratio));
    var width = 320 * b.x, height = 200 * b.y;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;  // clears it, and its context's settings
      canvas.height = height;
      context = null;
    }
    var whole = mode === "integer";
    canvas.style.width = (whole ? width / ratio : area.w) + "px";
    canvas.style.height = (whole ? height / ratio : area.h) + "px";
    canvas.style.imageRendering = whole ? "pixelated" : "auto";
    if (shown) draw(shown, null);
  }

  // Draws the boxes of the frame (all of it when null).
  function draw(image, boxes) {
    if (!source) {
      source = document.createElement("canvas");
      source.width = image.width;
      source.height = image.height;
      sourceContext = source.getContext("2d", { alpha: false });
    }
    if (!context) {
      context = canvas.getContext("2d", { alpha: false });
      context.imageSmoothingEnabled = false;  // whole blocks
    }
    var list = (boxes || [{ x: 0, y: 0, w: image.width, h: image.height }]).filter(function (b) {
      return b.w > 0 && b.h > 0;
    });
    if (!list.length) return;
    // One copy into the source picture (each putImageData costs about the
    // whole image, whatever its box), then each box scaled on its own.
    var x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
    list.forEach(function (b) {
      x0 = Math.min(x0, b.x); y0 = Math.min(y0, b.y);
      x1 = Math.max(x1, b.x + b.w); y1 = Math.max(y1, b.y + b.h);
    });
    sourceContext.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    var bx = canvas.width / image.width, by = canvas.height / image.height;
    list.forEach(function (b) {
      context.drawImage(source, b.x, b.y, b.w, b.h, b.x * bx, b.y * by, b.w * bx, b.h * by);
    });
  }

  window.zarkonPicture = {
    // The 4:3 area the page gives the picture, in CSS pixels.
    fit: function (target, width, height) {
      canvas = target;
      area = { w: width, h: height };
      layout();
    },
    // A frame of the game: 320x200 ImageData, and the boxes of it that
    // changed since the last ([{x, y, w, h}, ...]; all of it when missing).
    show: function (image, boxes) {
      if (!canvas) return;
      var first = shown === null;
      shown = image;
      if (first) layout();  // the program's block rule is there now
      else draw(image, boxes || null);
    },
    mode: function () { return mode; },
    setMode: function (next) {
      mode = next === "integer" ? "integer" : "sharp";
      try {
        localStorage.setItem(STORED, mode);
      } catch (e) {
        // kept for this page only
      }
      layout();
    }
  };

  // A window moved to a display of another pixel density (or a zoom) gets
  // blocks of that display's real pixels.
  function watchRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    var changed = function () {
      query.removeEventListener("change", changed);
      layout();
      watchRatio();
    };
    query.addEventListener("change", changed);
  }
  watchRatio();

  // The choice on the page: a checkbox beside the other buttons.
  document.addEventListener("DOMContentLoaded", function () {
    var box = document.getElementById("whole-pixels");
    if (!box) return;
    box.checked = mode === "integer";
    box.addEventListener("change", function () {
      window.zarkonPicture.setMode(box.checked ? "integer" : "sharp");
      if (canvas) canvas.focus();
    });
  });
})();
