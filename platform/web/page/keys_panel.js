// The Keys panel: each of the game's keys and the keyboard keys that press
// it, as key_ lines of settings.ini (the game reads them again at
// once). "Change" takes the next key pressed; "Reset" puts every game key
// back on its own key. Whether a hidden tab pauses the game is kept there too.
(function () {
  "use strict";
  var panel = document.getElementById("keys-panel");
  var toggle = document.getElementById("keys");
  var canvas = document.getElementById("canvas");
  // The window's own keys, never a game key's (as the game says itself).
  var windowKeys = ["F11", "F12", "Pause"];
  var listening = null;  // the game key waiting for its new key
  var message = "";

  function settingsLines() {
    var text = Module.readSettings ? Module.readSettings() : "";
    return text.split("\n").filter(function (l) { return l.trim() !== ""; });
  }

  // The key_ lines as a map name -> [codes].
  function chosen(lines) {
    var map = {};
    lines.forEach(function (l) {
      var m = /^\s*key_(\w+)\s*=(.*)$/.exec(l);
      if (m) map[m[1]] = m[2].split(",").map(function (c) { return c.trim(); }).filter(Boolean);
    });
    return map;
  }

  // What each game key is pressed by now: its line, or its default unless a
  // line took it.
  function inForce() {
    var lines = chosen(settingsLines());
    var taken = [];
    Object.keys(lines).forEach(function (n) { taken = taken.concat(lines[n]); });
    var result = {};
    Module.gameKeys.forEach(function (k) {
      result[k.name] = lines[k.name] || (taken.indexOf(k.code) < 0 ? [k.code] : []);
    });
    return result;
  }

  function write(change) {
    var lines = settingsLines();
    lines = change(lines);
    Module.writeSettings(lines.join("\n") + "\n");
    Module.keysChanged = true;
  }

  function bind(name, code) {
    var keys = inForce();
    if (windowKeys.indexOf(code) >= 0) {
      message = code + " belongs to the page's own keys.";
      return;
    }
    var owner = Module.gameKeys.filter(function (k) {
      return k.name !== name && keys[k.name].indexOf(code) >= 0;
    })[0];
    if (owner) {
      message = code + " already presses " + owner.what + ".";
      return;
    }
    write(function (lines) {
      return lines.filter(function (l) { return !new RegExp("^\\s*key_" + name + "\\s*=").test(l); })
                  .concat(["key_" + name + "=" + code]);
    });
    message = "";
  }

  function pauseHidden() {
    return !settingsLines().some(function (l) { return /^\s*pause_unfocused\s*=\s*0\s*$/.test(l); });
  }

  function render() {
    if (!window.Module || !Module.gameKeys || !Module.readSettings) return;
    var keys = inForce();
    panel.textContent = "";
    var table = document.createElement("table");
    Module.gameKeys.forEach(function (k) {
      var row = table.insertRow();
      row.dataset.key = k.name;
      row.insertCell().textContent = k.what;
      var bound = row.insertCell();
      bound.className = "bound";
      bound.textContent = keys[k.name].length ? keys[k.name].join(", ") : "(no key)";
      var button = document.createElement("button");
      button.type = "button";
      button.textContent = listening === k.name ? "Press a key\u2026" : "Change";
      // Read out as "Change Fire", not as ten buttons all called "Change".
      button.setAttribute("aria-label", (listening === k.name ? "Press a key for " : "Change ") + k.what);
      if (listening === k.name) button.className = "listening";
      button.addEventListener("click", function () {
        listening = k.name;
        message = "";
        render();
        panel.querySelector("button.listening").focus();
      });
      row.insertCell().appendChild(button);
    });
    panel.appendChild(table);
    var reset = document.createElement("button");
    reset.type = "button";
    reset.id = "keys-reset";
    reset.textContent = "Reset to defaults";
    reset.addEventListener("click", function () {
      write(function (lines) { return lines.filter(function (l) { return !/^\s*key_/.test(l); }); });
      listening = null;
      message = "Every game key is on its own key again.";
      render();
    });
    panel.appendChild(reset);
    var label = document.createElement("label");
    var box = document.createElement("input");
    box.type = "checkbox";
    box.id = "pause-hidden";
    box.checked = pauseHidden();
    box.addEventListener("change", function () {
      write(function (lines) {
        return lines.filter(function (l) { return !/^\s*pause_unfocused\s*=/.test(l); })
                    .concat(["pause_unfocused=" + (box.checked ? "1" : "0")]);
      });
      message = "Takes effect the next time the page is loaded.";
      render();
    });
    label.appendChild(box);
    label.appendChild(document.createTextNode(" Pause while the tab is hidden"));
    panel.appendChild(document.createTextNode(" "));
    panel.appendChild(label);
    var note = document.createElement("div");
    note.className = "message";
    note.textContent = message;
    panel.appendChild(note);
  }

  panel.addEventListener("keydown", function (e) {
    if (!listening) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.code === "Escape" && e.shiftKey) {
      listening = null;
    } else {
      var name = listening;
      listening = null;
      bind(name, e.code);
    }
    render();
  }, true);

  toggle.addEventListener("click", function () {
    panel.hidden = !panel.hidden;
    toggle.setAttribute("aria-expanded", String(!panel.hidden));
    listening = null;
    message = "";
    render();
    // The stage gave the panel its room: the picture fits it again.
    window.dispatchEvent(new Event("resize"));
    if (panel.hidden) canvas.focus();
  });
})();
