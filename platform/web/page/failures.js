// What the page says over the picture: loading progress, the start button,
// and every failure as a plain message (what happened, what to do), with
// the details on the console. An exception in the game's code stops the
// game (picture, sound and keys) with a message instead of a frozen picture;
// another script's error on the page is only logged.
(function () {
  "use strict";
  var overlay = document.getElementById("overlay");
  var overlayText = document.getElementById("overlay-text");
  var overlayDetail = document.getElementById("overlay-detail");
  var overlayButton = document.getElementById("overlay-button");
  var buttonAction = null;
  var stopped = false;

  overlayButton.addEventListener("click", function () {
    if (buttonAction) buttonAction();
  });

  // `options`: fatal (red, stays), button {label, action} (focused, so
  // Enter or Space takes it).
  var lastQuarter = -1;
  function show(text, detail, options) {
    options = options || {};
    if (stopped && !options.fatal) return;  // a failure stays on the page
    if (text !== "Loading\u2026") {
      overlay.setAttribute("role", options.fatal ? "alert" : "status");
      overlay.removeAttribute("aria-busy");
    }
    overlayText.textContent = text;
    overlayDetail.textContent = detail || "";
    overlay.classList.toggle("fatal", !!options.fatal);
    overlay.classList.remove("hidden");
    buttonAction = options.button ? options.button.action : null;
    overlayButton.hidden = !options.button;
    if (options.button) {
      overlayButton.textContent = options.button.label;
      overlayButton.focus();
    }
  }

  function hide() {
    if (stopped) return;
    overlay.classList.add("hidden");
    overlayButton.hidden = true;
    buttonAction = null;
  }

  // A failure the page cannot go on from. `what` for the page, `todo` what
  // the player can do, `details` for the console.
  function fail(what, todo, details) {
    if (stopped) return;
    console.error("zarkon: " + what + (details ? "\n" + (details.stack || details) : ""));
    show(what, todo, { fatal: true });
    stopped = true;
    window.zarkonPage.failure = what;
    // The game stops with the message: no more frames, sound or keys.
    if (window.Module) {
      Module.zkStopped = true;
      if (Module.speakerOut) {
        Module.speakerOut.setMuted(true);
        try {
          Module.speakerOut.context.suspend();
        } catch (e) {
          // already closed
        }
      }
    }
  }

  function errorText(error) {
    if (!error) return "unknown error";
    return error.stack || error.message || String(error);
  }

  // The page's own scripts and the program, by their names beside the page.
  var OWN_SCRIPTS = ["scaling.js", "failures.js", "storage.js", "loader.js", "touch.js",
                     "offline.js", "page.js", "keys_panel.js", "pause.js", "zarkon.js",
                     "zarkon.wasm"];
  var pageDirectory = new URL(".", location.href).href;

  function ownFile(file) {
    if (!file) return false;
    return OWN_SCRIPTS.some(function (name) { return file === pageDirectory + name; });
  }
  // What went wrong in the game's code: thrown by one of its scripts, or by
  // its program. An extension's error, or a host page's script's, is theirs.
  function thrownByTheGame(error, file) {
    if (typeof WebAssembly === "object" && WebAssembly.RuntimeError &&
        error instanceof WebAssembly.RuntimeError)
      return true;
    if (ownFile(file)) return true;
    var stack = error && typeof error.stack === "string" ? error.stack : "";
    return OWN_SCRIPTS.some(function (name) { return stack.indexOf(pageDirectory + name) >= 0; });
  }

  function stopForError(details) {
    fail("ZARKON stopped because of an error.",
         "Reload the page to play again. If it happens again, the console has the details.",
         details);
  }
  window.addEventListener("error", function (event) {
    if (!thrownByTheGame(event.error, event.filename)) {
      console.warn("zarkon: another script on the page failed; the game plays on: " +
                   errorText(event.error || event.message));
      return;
    }
    stopForError(errorText(event.error || event.message));
  });
  window.addEventListener("unhandledrejection", function (event) {
    if (!thrownByTheGame(event.reason, "")) {
      console.warn("zarkon: another script on the page failed; the game plays on: " +
                   errorText(event.reason));
      return;
    }
    stopForError(errorText(event.reason));
  });

  function kilobytes(bytes) {
    return Math.round(bytes / 1024) + " KB";
  }

  window.zarkonPage = {
    show: show,
    hide: hide,
    fail: fail,
    stopped: function () { return stopped; },
    failure: "",
    // The overlay speaks up for failures; loading is said politely, and only
    // at each further quarter, so a slow load is not read out thirty times.
    progress: function (loaded, total) {
      var quarter = total ? Math.floor(4 * loaded / total) : 0;
      overlay.setAttribute("role", "status");
      overlay.setAttribute("aria-live", "polite");
      overlay.setAttribute("aria-busy", String(quarter !== lastQuarter && quarter < 4 ? "false" : "true"));
      lastQuarter = quarter;
      show("Loading\u2026", total ? kilobytes(loaded) + " of " + kilobytes(total)
                                  : kilobytes(loaded));
    },
  };
})();
