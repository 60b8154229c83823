// The Keys panel: each of the game's keys and the keyboard keys that press
// it. The program itself reads and writes settings.ini and says which keys
// may be bound (its zk_ functions); the game reads the keys again at once.
// "Change" takes the next key pressed; "Reset" puts every game key back on
// its own key. Whether a hidden tab pauses the game is kept there too.
(function () {
  "use strict";
  var panel = document.getElementById("keys-panel");
  var toggle = document.getElementById("keys");
  var canvas = document.getElementById("canvas");
  var listening = null;  // the game key waiting for its new key
  var message = "";

  // The program's answer to one of its zk_ functions, with these words.
  function ask(name, args) {
    Module.pageArguments = args;
    return Module.UTF8ToString(Module["_" + name]());
  }

  // The game keys in the program's order: name, what it does, its keys.
  function gameKeys() {
    return ask("zk_keys_in_force", []).split("\n").filter(Boolean).map(function (l) {
      var parts = l.split("\t");
      return {name: parts[0], what: parts[1], keys: parts[2] ? parts[2].split(",") : []};
    });
  }

  function changed() { Module.keysChanged = true; }

  function bind(name, code) {
    var why = ask("zk_bind_key", [name, code]);
    message = why ? why + "." : "";
    if (!why) changed();
  }

  function render() {
    if (!window.Module || !Module.settingsReady) return;
    panel.textContent = "";
    var table = document.createElement("table");
    gameKeys().forEach(function (k) {
      var row = table.insertRow();
      row.dataset.key = k.name;
      row.insertCell().textContent = k.what;
      var bound = row.insertCell();
      bound.className = "bound";
      bound.textContent = k.keys.length ? k.keys.join(", ") : "(no key)";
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
      ask("zk_reset_keys", []);
      changed();
      listening = null;
      message = "Every game key is on its own key again.";
      render();
    });
    panel.appendChild(reset);
    var label = document.createElement("label");
    var box = document.createElement("input");
    box.type = "checkbox";
    box.id = "pause-hidden";
    box.checked = ask("zk_setting", ["pause_unfocused"]) !== "0";
    box.addEventListener("change", function () {
      var why = ask("zk_set_setting", ["pause_unfocused", box.checked ? "1" : "0"]);
      message = why ? why + "." : "Takes effect the next time the page is loaded.";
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
