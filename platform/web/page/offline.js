// Registers the service worker (sw.js) that keeps the page for offline play.
// A new build's worker takes over as soon as it has the build whole: before
// a game starts the page reloads once, on the new build's files; once a
// game is under way the game plays on and the next load is the new build,
// with a notice that says so.
(function () {
  "use strict";
  if (!("serviceWorker" in navigator)) return;
  var reloading = false;
  window.zarkonOffline = { ready: false };

  function gameStarted() {
    return !!(window.zarkonPage && window.zarkonPage.started);
  }
  function offer(worker) {
    if (!gameStarted()) {
      worker.postMessage("take-over");
    } else {
      tellNextLoad();
    }
  }
  function tellNextLoad() {
    var notice = document.getElementById("notice");
    if (notice && !notice.textContent)
      notice.textContent = "A new version of ZARKON is ready: it starts the next time the page is loaded; " +
                           "this game plays on as it is.";
  }
  navigator.serviceWorker.addEventListener("controllerchange", function () {
    // The first worker takes this page over as it is; a newer one reloads
    // it before a game, and with a game in play waits for the next load.
    if (!window.zarkonOffline.hadController || reloading) {
      window.zarkonOffline.hadController = true;
      return;
    }
    if (gameStarted()) {
      tellNextLoad();
      return;
    }
    reloading = true;
    location.reload();
  });
  window.zarkonOffline.hadController = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.register("sw.js").then(function (registration) {
    if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);

    registration.addEventListener("updatefound", function () {
      var worker = registration.installing;
      if (!worker) return;
      worker.addEventListener("statechange", function () {
        if (worker.state === "installed" && navigator.serviceWorker.controller) offer(worker);
      });
    });
    return navigator.serviceWorker.ready;
  }).then(function () {
    window.zarkonOffline.ready = true;
  }).catch(function (error) {
    console.warn("zarkon: the page cannot be kept for offline play: " + error);
  });
})();
