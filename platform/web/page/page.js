// The page around the game: loading, the click that starts it (and lets the
// browser play sound), the canvas's size, full screen, mute, and the notices.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var stage = document.getElementById("stage");
  var overlay = document.getElementById("overlay");
  var overlayText = document.getElementById("overlay-text");
  var overlayDetail = document.getElementById("overlay-detail");
  var notice = document.getElementById("notice");
  var muteButton = document.getElementById("mute");

  function showOverlay(text, detail, fatal) {
    overlayText.textContent = text;
    overlayDetail.textContent = detail || "";
    overlay.classList.toggle("fatal", !!fatal);
    overlay.classList.remove("hidden");
  }

  // The largest 4:3 area of the stage, in whole CSS pixels.
  function fitCanvas() {
    var w = stage.clientWidth, h = stage.clientHeight;
    var width = Math.min(w, Math.floor(h * 4 / 3));
    zarkonPicture.fit(canvas, width, Math.floor(width * 3 / 4));  // scaling.js
  }
  window.addEventListener("resize", fitCanvas);
  document.addEventListener("fullscreenchange", function () {
    fitCanvas();
    canvas.focus();
  });
  fitCanvas();

  document.getElementById("fullscreen").addEventListener("click", function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
    canvas.focus();
  });

  var muted = false;
  muteButton.addEventListener("click", function () {
    muted = !muted;
    muteButton.textContent = muted ? "Sound: off" : "Sound: on";
    muteButton.setAttribute("aria-pressed", String(muted));
    if (window.Module && Module.speakerOut) Module.speakerOut.setMuted(muted);
    canvas.focus();
  });

  canvas.addEventListener("blur", function () {
    if (started && !ended) notice.textContent = "Click the picture to give the keys back to the game.";
  });
  canvas.addEventListener("focus", function () {
    if (notice.dataset.sticky !== "1") notice.textContent = "";
  });
  canvas.addEventListener("mousedown", function () { canvas.focus(); });

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    showOverlay("This browser cannot run ZARKON.", "It needs WebAssembly, which is missing or turned off.", true);
    return;
  }

  var started = false;
  var ended = false;
  var waitingForClick = false;

  function start() {
    if (!waitingForClick || started) return;
    started = true;
    overlay.classList.add("hidden");
    canvas.focus();
    if (Module.speakerOut) Module.speakerOut.resume();
    Module.removeRunDependency("zarkon-click");
  }
  overlay.addEventListener("click", start);

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    preRun: [function waitForClick() {
      // The game starts with the player there to see it and hear it.
      waitingForClick = true;
      Module.addRunDependency("zarkon-click");
    }],
    monitorRunDependencies: function (left) {
      if (!started && waitingForClick && left === 1) {
        showOverlay("Click to start", "Sound starts with the click.");
        Module.readyAt = performance.now();
      }
    },
    onStorage: function (state) {
      var texts = {
        missing: "This browser has no IndexedDB: the speed and the high scores last only until the page is closed.",
        unreadable: "The saved speed and high scores could not be read from the browser's storage.",
        failed: "Saving to the browser's storage failed; trying again (see the console)."
      };
      if (texts[state]) {
        notice.textContent = texts[state];
        notice.dataset.sticky = "1";
      } else if (state === "stored" && notice.dataset.sticky === "1") {
        notice.textContent = "";
        notice.dataset.sticky = "";
      }
    },
    onProgramEnd: function () {
      ended = true;
      showOverlay("ZARKON has ended.", "Reload the page to play again.", true);
    },
    onAbort: function (what) {
      ended = true;
      showOverlay("ZARKON stopped with an error.", String(what), true);
    }
  };

  var script = document.createElement("script");
  script.src = "zarkon.js";
  script.onerror = function () {
    showOverlay("The game could not be loaded.", "zarkon.js is missing next to this page.", true);
  };
  document.body.appendChild(script);
})();
