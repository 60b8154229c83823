// Downloads the program (zarkon.js, zarkon.wasm) and its data (zarkon.data)
// with the bytes shown as they come, and hands them to the program's module:
// a missing, cut short or broken file, or WebAssembly the browser cannot
// compile, is said on the page instead of a "Loading..." that never ends.
(function () {
  "use strict";
  var FILES = ["zarkon.js", "zarkon.wasm", "zarkon.data"];
  var page = window.zarkonPage;
  var RELOAD_ADVICE = "Reload the page to try again; if that does not help, the copy of the game on this server is incomplete.";

  function fetchWithProgress(name, onBytes) {
    return fetch(name).then(function (response) {
      if (!response.ok) {
        var error = new Error(name + ": HTTP " + response.status + " " + response.statusText);
        error.missing = true;
        throw error;
      }
      // A compressed transfer gives the compressed length: no total then.
      var encoded = response.headers.get("Content-Encoding");
      var length = Number(response.headers.get("Content-Length")) || 0;
      var total = encoded && encoded !== "identity" ? 0 : length;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          onBytes(buffer.byteLength, total);
          return { bytes: new Uint8Array(buffer), total: total };
        });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var received = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var bytes = new Uint8Array(received);
            var at = 0;
            chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
            return { bytes: bytes, total: total };
          }
          chunks.push(step.value);
          received += step.value.length;
          onBytes(received, total);
          return pump();
        });
      }
      return pump();
    });
  }

  function load(Module) {
    var loaded = {}, totals = {};
    var shown = 0;
    function onBytes(name) {
      return function (bytes, total) {
        loaded[name] = bytes;
        totals[name] = total;
        var sum = 0, all = 0, known = true;
        FILES.forEach(function (f) {
          sum += loaded[f] || 0;
          if (totals[f]) all += totals[f];
          else known = false;
        });
        var now = performance.now();
        if (now - shown > 50) {
          shown = now;
          page.progress(sum, known ? all : 0);
        }
        window.zarkonPage.loadedBytes = sum;
      };
    }
    page.progress(0, 0);
    var downloads = FILES.map(function (name) {
      return fetchWithProgress(name, onBytes(name)).catch(function (error) {
        if (error.missing) {
          page.fail("A file of the game is missing on the server: " + name + ".", RELOAD_ADVICE, error);
        } else {
          page.fail("A file of the game could not be downloaded: " + name + ".",
                    "Check the connection to the network, then reload the page.", error);
        }
        throw error;
      });
    });
    return Promise.all(downloads).then(function (files) {
      var script = files[0].bytes, wasm = files[1].bytes, data = files[2].bytes;
      page.progress(script.length + wasm.length + data.length, script.length + wasm.length + data.length);
      Module.getPreloadedPackage = function (name, size) {
        if (data.byteLength !== size) {
          page.fail("A file of the game is damaged: zarkon.data has " + data.byteLength +
                    " bytes instead of " + size + ".", RELOAD_ADVICE);
          return new ArrayBuffer(0);
        }
        return data.buffer;
      };
      Module.instantiateWasm = function (imports, receive) {
        WebAssembly.instantiate(wasm, imports).then(function (result) {
          receive(result.instance, result.module);
        }, function (error) {
          page.fail("This browser could not start the game's program (zarkon.wasm).",
                    "The file may be damaged (reload the page), or the browser too old for it " +
                    "(update it).", error);
        });
        return {};
      };
      var element = document.createElement("script");
      element.textContent = new TextDecoder().decode(script);
      document.body.appendChild(element);
    }).catch(function () {
      // said on the page already
    });
  }

  window.zarkonLoader = { load: load, files: FILES };
})();
