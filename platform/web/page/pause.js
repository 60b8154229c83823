// While the game is paused (the Pause key, or a hidden tab), the picture
// says PAUSED itself; the page says how to play on, and gives the keys back
// to the picture so that the key that ends the pause reaches it.
(function () {
  "use strict";
  var notice = document.getElementById("notice");
  var canvas = document.getElementById("canvas");
  var before = null;
  function onPause(paused) {
    if (paused) {
      before = notice.textContent;
      notice.textContent = "Paused: any key or gamepad button plays on.";
      if (document.activeElement !== canvas && !document.getElementById("keys-panel").contains(document.activeElement))
        canvas.focus();
    } else if (before !== null) {
      notice.textContent = before;
      before = null;
    }
    Module.paused = paused;
  }
  // page.js makes Module when it loads; this runs after it.
  if (window.Module) Module.onPause = onPause;
})();
