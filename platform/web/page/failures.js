// What the page says over the picture: loading progress, the start button,
// and every failure as a plain message (what happened, what to do), with
// the details on the console. An exception anywhere in the game stops it
// with a message instead of a frozen picture.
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
  function show(text, detail, options) {
    options = options || {};
    if (stopped && !options.fatal) return;  // a failure stays on the page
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
  }

  function errorText(error) {
    if (!error) return "unknown error";
    return error.stack || error.message || String(error);
  }

  // Anything thrown by the game's code or the page's own ends in a message.
  window.addEventListener("error", function (event) {
    fail("ZARKON stopped because of an error.",
         "Reload the page to play again. If it happens again, the console has the details.",
         errorText(event.error || event.message));
  });
  window.addEventListener("unhandledrejection", function (event) {
    fail("ZARKON stopped because of an error.",
         "Reload the page to play again. If it happens again, the console has the details.",
         errorText(event.reason));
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
    progress: function (loaded, total) {
      show("Loading\u2026", total ? kilobytes(loaded) + " of " + kilobytes(total)
                                  : kilobytes(loaded));
    },
  };
})();
