// The page around the game: the button that starts it (and lets the
// browser play sound), the canvas's size, full screen, mute (remembered),
// the notices, and "Play again" when the program has ended. Loading is
// loader.js's, the messages failures.js's, the saves storage.js's.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var stage = document.getElementById("stage");
  var notice = document.getElementById("notice");
  var muteButton = document.getElementById("mute");
  var page = window.zarkonPage;

  // The largest 4:3 area of the stage, in whole CSS pixels.
  function fitCanvas() {
    // The touch controls (touch.js) keep part of the stage for themselves.
    var area = window.zarkonTouch && window.zarkonTouch.pictureArea();
    var w = area ? area.width : stage.clientWidth, h = area ? area.height : stage.clientHeight;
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
  function setMuted(value) {
    muted = value;
    muteButton.textContent = muted ? "Sound: off" : "Sound: on";
    muteButton.setAttribute("aria-pressed", String(muted));
    if (window.Module && Module.speakerOut) Module.speakerOut.setMuted(muted);
    try {
      localStorage.setItem("zarkon-muted", muted ? "1" : "0");
    } catch (e) {
      // no local storage: the choice lasts until the page is closed
    }
  }
  try {
    muted = localStorage.getItem("zarkon-muted") === "1";
  } catch (e) {
    muted = false;
  }
  setMuted(muted);
  muteButton.addEventListener("click", function () {
    setMuted(!muted);
    canvas.focus();
  });

  canvas.addEventListener("blur", function () {
    var touching = window.zarkonTouch && window.zarkonTouch.shown();  // its controls send the keys
    if (started && !ended && !touching) notice.textContent = "Click the picture to give the keys back to the game.";
  });
  canvas.addEventListener("focus", function () {
    if (notice.dataset.sticky !== "1") notice.textContent = "";
  });
  canvas.addEventListener("mousedown", function () { canvas.focus(); });

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    page.fail("This browser cannot run ZARKON.", "It needs WebAssembly, which is missing or turned off.");
    return;
  }

  var started = false;
  var ended = false;
  var waitingForClick = false;

  function start() {
    if (!waitingForClick || started) return;
    started = true;
    page.started = true;
    page.hide();
    canvas.focus();
    if (Module.speakerOut) Module.speakerOut.resume();
    Module.removeRunDependency("zarkon-click");
    // A browser with no sound device (or one that keeps this page quiet)
    // leaves the sound suspended: say so, rather than play mute unexplained.
    setTimeout(function () {
      var out = Module.speakerOut;
      if (out && out.context.state === "running") return;
      if (!notice.textContent)
        notice.textContent = "The browser gives this page no sound (no sound device, or sound blocked): the game plays silently.";
    }, 2000);
  }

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
        page.show("ZARKON is ready", "Sound starts with the game.", { button: { label: "Start", action: start } });
        Module.readyAt = performance.now();
      }
    },
    onStorage: function (state, detail) {
      var texts = {
        missing: "This browser has no IndexedDB: the speed and the high scores last only until the page is closed.",
        blocked: "This browser keeps the page from storing data (its settings for this site): " +
                 "the game plays, and the speed and high scores last only until the page is closed.",
        unreadable: "The saved speed and high scores could not be read from the browser's storage: " +
                    "the game plays, and they last only until the page is closed.",
        failed: "Saving to the browser's storage failed; trying again (see the console).",
        full: "The browser's storage for this page is full: the last save is kept in this page only. " +
              "Free some space (the browser's site settings), and it is stored with the next try.",
        dropped: "A stored file was damaged and has been left out (see the console); the game uses its default."
      };
      if (state === "taken") {
        ended = true;
        // The game here goes silent and deaf; its saves are no longer stored.
        if (Module.speakerOut) Module.speakerOut.setMuted(true);
        canvas.blur();
        page.fail("ZARKON is now played in another tab of this browser.",
                  "This tab has stopped, so that the two cannot mix up the saves. Reload it to play here again.");
        return;
      }
      if (texts[state]) {
        notice.textContent = texts[state];
        notice.dataset.sticky = "1";
      } else if (state === "stored" && notice.dataset.sticky === "1") {
        notice.textContent = "";
        notice.dataset.sticky = "";
      }
    },
    onProgramEnd: function (code) {
      if (code !== 0) {
        ended = true;
        page.fail("ZARKON could not read its data files and has stopped.",
                  "Reload the page; the console says which file.");
        return;
      }
      Module.programEnds = (Module.programEnds || 0) + 1;
      ended = true;
      page.show("ZARKON has ended.", "", { button: { label: "Play again", action: function () {
        ended = false;
        page.hide();
        canvas.focus();
        if (Module.playAgain) Module.playAgain();
      } } });
    },
    onAbort: function (what) {
      ended = true;
      page.fail("ZARKON stopped because of an error.",
                "Reload the page to play again. If it happens again, the console has the details.", what);
    }
  };

  // Another tab plays: this one waits until the player takes the game over.
  Module.savedFiles = window.zarkonStorage.open(Module.onStorage, function (takeOver) {
    page.show("ZARKON is open in another tab of this browser.",
              "Only one tab plays at a time, so that the saves stay whole. Playing here stops the other tab.",
              { button: { label: "Play here", action: function () {
                page.show("Loading…");
                takeOver();
              } } });
  });
  window.zarkonLoader.load(Module);
})();
